// Loads and saves files with the textio reader and writer into a compact row
// list (one text buffer and one offset per row, as a compact row store keeps
// them), so that compare_files.sh can measure time and peak memory per run.
//   textio_file_tool gen-sjis FILE MB | gen-utf8 FILE MB
//   textio_file_tool load FILE        (compact rows)
//   textio_file_tool load-vector FILE (VectorRows: one std::string per row)
//   textio_file_tool save FILE OUT
//   textio_file_tool detect FILE...   the detected code of each file ("name: CODE"),
//                                     as detect_compare.sh reads it
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sample_text.h"
#include "textio/codes.h"
#include "textio/text_file.h"
#include "textio/unicode.h"

namespace {

class CompactRows : public qv::RowSink, public qv::RowSource {
 public:
  void Clear() override {
    text_.clear();
    ends_.clear();
  }
  void Reserve(std::size_t rows, std::size_t bytes) override {
    ends_.reserve(rows);
    text_.reserve(bytes);
  }
  void AppendRow(std::string_view text, qv::RowEnd end) override {
    text_.append(text);
    ends_.push_back(text_.size() << 2 | end);
  }
  std::size_t RowCount() const override { return ends_.size(); }
  std::string_view RowText(std::size_t row) const override {
    const std::size_t start = row ? ends_[row - 1] >> 2 : 0;
    return std::string_view(text_).substr(start, (ends_[row] >> 2) - start);
  }
  qv::RowEnd RowAttribute(std::size_t row) const override {
    return static_cast<qv::RowEnd>(ends_[row] & 3);
  }

 private:
  std::string text_;
  std::vector<std::uint64_t> ends_;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int Generate(const char* file, double mb, bool utf8) {
  std::string text = qv::bench::SampleSjis(static_cast<std::size_t>(mb * 1048576));
  if (utf8) text = qv::Cp932ToUtf8(text);
  std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  return 0;
}

}  // namespace

// The code the editor's detection gives each file.
int Detect(int argc, char** argv) {
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char* name = "undecided";
    switch (qv::DetectTextCode(bytes)) {
      case qv::ccAscii: name = "ASCII"; break;
      case qv::ccBinary: name = "binary"; break;
      case qv::ccJis: name = "JIS"; break;
      case qv::ccEuc: name = "EUC"; break;
      case qv::ccSjis: name = "SJIS"; break;
      case qv::ccUtf16Le:
      case qv::ccUtf16Be: name = "UTF16"; break;
      case qv::ccUtf8:
      case qv::ccUtf8N: name = "UTF8"; break;
      default: break;
    }
    std::printf("%s: %s\n", argv[i], name);
  }
  return 0;
}

int main(int argc, char** argv) {
  const std::string cmd = argc > 2 ? argv[1] : "";
  if (cmd == "detect") return Detect(argc, argv);
  if ((cmd == "gen-sjis" || cmd == "gen-utf8") && argc == 4) {
    return Generate(argv[2], std::atof(argv[3]), cmd == "gen-utf8");
  }
  const bool load = (cmd == "load" || cmd == "load-vector") && argc == 3;
  if (!load && (cmd != "save" || argc != 4)) {
    std::fprintf(stderr, "usage: %s gen-sjis|gen-utf8 FILE MB | load[-vector] FILE | save FILE OUT\n", argv[0]);
    return 2;
  }
  try {
    if (cmd == "load-vector") {
      qv::VectorRows rows;
      const auto t0 = std::chrono::steady_clock::now();
      const qv::ReadResult r = qv::ReadTextFile(rows, argv[2]);
      std::printf("load %.3f s: %zu rows, code %d\n", Seconds(t0), rows.RowCount(), r.code);
      return 0;
    }
    CompactRows rows;
    auto t0 = std::chrono::steady_clock::now();
    const qv::ReadResult r = qv::ReadTextFile(rows, argv[2]);
    std::printf("load %.3f s: %zu rows, code %d, line end %d, replaced %zu\n", Seconds(t0),
                rows.RowCount(), r.code, r.lineEnd, r.replaced);
    if (cmd == "save") {
      t0 = std::chrono::steady_clock::now();
      qv::WriteTextFile(rows, argv[3], {.code = r.code, .lineEnd = r.RetCode()});
      std::printf("save %.3f s\n", Seconds(t0));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
