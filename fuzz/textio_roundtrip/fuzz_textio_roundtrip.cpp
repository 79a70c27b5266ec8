// The file codes against the reference model of tests/textio/code_model.h.
// The input steers the making of a text of characters code page 932 holds
// (which characters, lines, breaks, which character of each shared code);
// the text then goes, in every code that holds it and every line-end style,
// through the reader (with the code given and with detection) and the
// writer, and every answer must be the model's: the rows, the line end, no
// lost character, the code wherever detection can find only one, the saved
// bytes equal to the file's, and a save into another code that holds the
// text equal to that code's file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "code_model.h"
#include "fuzz_check.h"

namespace {

// Steering numbers from the input: one byte for a choice of up to 256, two
// for more; 0 once the input is used up.
class InputSteer : public qv::test::Steer {
 public:
  InputSteer(const std::uint8_t* data, std::size_t size) : in_(data, size) {}
  unsigned Below(unsigned n) override {
    unsigned x = in_.Byte();
    if (n > 256) x = x << 8 | in_.Byte();
    return x % n;
  }

 private:
  qv::fuzz::Input in_;
};

// A folder of its own for the run's two files, in memory where the system
// has such a folder (the files are replaced for every input), removed at the
// end.
struct Folder {
  std::string path;
  Folder() {
    std::string tmpl = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/qv-fuzz-roundtrip-XXXXXX"
                                                       : "/tmp/qv-fuzz-roundtrip-XXXXXX";
    qv::fuzz::Check(::mkdtemp(tmpl.data()) != nullptr, "temporary folder");
    path = tmpl;
  }
  ~Folder() {
    ::unlink((path + "/in").c_str());
    ::unlink((path + "/out").c_str());
    ::rmdir(path.c_str());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Folder folder;
  static const qv::test::RoundTrip trip(folder.path);
  InputSteer steer(data, size);
  const qv::test::ModelText text = qv::test::TextMaker(steer).Make();
  qv::fuzz::Check(qv::test::WellFormed(text), "the text maker makes well-formed texts");
  for (const int code : qv::test::CodesHolding(qv::test::HoldersOf(text))) {
    for (const int style : {qv::leCrlf, qv::leCr, qv::leLf}) {
      const std::string why = trip.Check(text, code, style, false);
      if (!why.empty()) std::fprintf(stderr, "%s\ntext:\n%s", why.c_str(), qv::test::Describe(text).c_str());
      qv::fuzz::Check(why.empty(), "round trip agrees with the model");
    }
  }
  return 0;
}
