// The file reader in pieces against the reader over the whole text. The
// reader converts and cuts a file block by block; cutting the input at
// arbitrary places must give the same rows, the same count of lost
// characters and the same line end as converting it in one piece, and the
// same as reading it from a file:
//   - every piece-wise decoder (UTF-8, UTF-16 LE/BE, JIS, EUC) and encoder
//     (UTF-8, UTF-16, JIS, EUC) against its whole-text form;
//   - the row splitter fed in pieces against one feed;
//   - ReadTextFile of the bytes against ReadTextBytes, for detection and for
//     each code; the plain reader against the splitter;
//   - a text written with WriteText reads back as the rows written.
// The first input byte steers the cut points and the code; the rest is data.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "textio/file_ops.h"
#include "textio/jis.h"
#include "textio/row_splitter.h"
#include "textio/text_file.h"
#include "textio/unicode.h"

namespace {

using qv::fuzz::Check;

// Cut points derived from a seed: pieces of 1 to 16 bytes.
std::vector<std::size_t> Cuts(std::size_t size, unsigned seed) {
  std::vector<std::size_t> cuts;
  unsigned x = seed * 2654435761u + 1;
  for (std::size_t at = 0; at < size;) {
    x = x * 1103515245u + 12345u;
    at += 1 + (x >> 16) % 16;
    cuts.push_back(at < size ? at : size);
  }
  return cuts;
}

// Feeds `bytes` in pieces to a converter that may leave a tail unconsumed,
// the way the reader carries it into the next piece.
template <class Step>
std::string InPieces(std::string_view bytes, const std::vector<std::size_t>& cuts, Step step) {
  std::string out, carry;
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    carry.append(bytes.substr(from, cut - from));
    from = cut;
    const bool last = cut == bytes.size();
    const std::size_t used = step(std::string_view(carry), last, out);
    Check(used <= carry.size(), "consumed more than given");
    Check(!last || used == carry.size(), "the last piece is consumed whole");
    carry.erase(0, used);
  }
  return out;
}

void Decoders(std::string_view bytes, const std::vector<std::size_t>& cuts) {
  std::size_t wholeLost = 0, pieceLost = 0;
  std::string whole;
  wholeLost = qv::Utf8ToCp932(bytes, true, whole).replaced;
  const std::string pieces = InPieces(bytes, cuts, [&](std::string_view p, bool last, std::string& out) {
    const qv::PieceResult r = qv::Utf8ToCp932(p, last, out);
    pieceLost += r.replaced;
    return r.consumed;
  });
  Check(pieces == whole && pieceLost == wholeLost, "UTF-8 in pieces");
  for (const bool big : {false, true}) {
    std::string w;
    const qv::PieceResult wr = qv::Utf16ToCp932(bytes, big, true, w);
    bool stopped = false;
    const std::string p = InPieces(bytes, cuts, [&](std::string_view piece, bool last, std::string& out) {
      if (stopped) return piece.size();
      const qv::PieceResult r = qv::Utf16ToCp932(piece, big, last, out);
      stopped = r.sawNul;
      return stopped ? piece.size() : r.consumed;
    });
    Check(p == w && stopped == wr.sawNul, "UTF-16 in pieces");
    std::string e;
    qv::Cp932ToUtf16(bytes, big, true, e);
    const std::string ep = InPieces(bytes, cuts, [&](std::string_view piece, bool last, std::string& out) {
      return qv::Cp932ToUtf16(piece, big, last, out).consumed;
    });
    Check(ep == e, "UTF-16 encoding in pieces");
  }
  std::string e8;
  qv::Cp932ToUtf8(bytes, true, e8);
  Check(InPieces(bytes, cuts, [](std::string_view p, bool last, std::string& out) {
          return qv::Cp932ToUtf8(p, last, out).consumed;
        }) == e8,
        "UTF-8 encoding in pieces");
  static const int kPairs[][2] = {{qv::ccJis, qv::ccSjis}, {qv::ccEuc, qv::ccSjis},
                                  {qv::ccSjis, qv::ccJis}, {qv::ccSjis, qv::ccEuc}};
  for (const auto& pair : kPairs) {
    qv::ArithmeticConverter conv(pair[0], pair[1]);
    const std::string p = InPieces(bytes, cuts, [&](std::string_view piece, bool last, std::string& out) {
      return conv.Convert(piece, last, out);
    });
    Check(p == qv::ConvertCode(bytes, pair[0], pair[1]), "arithmetic conversion in pieces");
  }
}

qv::VectorRows Split(std::string_view text, const std::vector<std::size_t>& cuts, bool plain) {
  using Split = qv::detail::RowSplitter;
  qv::VectorRows rows;
  Split split(rows, plain ? Split::Nul::kDropped : Split::Nul::kEndsText, plain);
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    if (split.Ended()) break;
    split.Feed(text.substr(from, cut - from));
    from = cut;
  }
  split.Finish();
  return rows;
}

// A file of its own for each run, removed afterwards.
struct TempFile {
  std::string name;
  explicit TempFile(std::string_view bytes) {
    char tmpl[] = "/tmp/qv-fuzz-reader-XXXXXX";
    const int fd = ::mkstemp(tmpl);
    Check(fd >= 0, "temporary file");
    name = tmpl;
    Check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "write");
    ::close(fd);
  }
  ~TempFile() { ::unlink(name.c_str()); }
};

bool SameResult(const qv::ReadResult& a, const qv::ReadResult& b) {
  return a.code == b.code && a.lineEnd == b.lineEnd && a.replaced == b.replaced &&
         a.cutAtNul == b.cutAtNul && a.rows == b.rows;
}

void Reader(std::string_view bytes, const std::vector<std::size_t>& cuts, unsigned steer) {
  Check(Split(bytes, cuts, false).rows == Split(bytes, {bytes.size()}, false).rows, "rows in pieces");
  const TempFile file(bytes);
  static const int kCodes[] = {qv::ccDetect, qv::ccSjis, qv::ccEuc, qv::ccJis,
                               qv::ccUtf16Le, qv::ccUtf16Be, qv::ccUtf8, qv::ccUtf8N};
  const int code = kCodes[steer % 8];
  const qv::ReadOptions options{.code = code, .defaultCode = code == qv::ccDetect ? qv::ccSjis : code};
  qv::VectorRows fromMemory, fromFile;
  const qv::ReadResult m = qv::ReadTextBytes(fromMemory, bytes, options);
  const qv::ReadResult f = qv::ReadTextFile(fromFile, file.name, options);
  Check(fromMemory.rows == fromFile.rows && SameResult(m, f), "file against memory");
  for (const auto& row : fromMemory.rows) {
    Check(row.text.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos, "row bytes");
  }
  qv::VectorRows plain;
  const qv::PlainReadResult p = qv::ReadPlainFile(plain, file.name);
  Check(plain.rows == Split(bytes, cuts, true).rows && p.rows == plain.rows.size(), "plain reader");
  // What the writer writes reads back as the rows written (UTF-8 holds every
  // character code page 932 can; the rows hold no NUL).
  qv::VectorRows back;
  const qv::WriteOptions write{.code = qv::ccUtf8, .lineEnd = qv::leCrlf};
  const std::string encoded = qv::EncodeText(fromMemory, write);
  qv::ReadTextBytes(back, encoded, {.code = qv::ccUtf8, .defaultCode = qv::ccUtf8});
  qv::VectorRows expected;
  qv::ReadTextBytes(expected, qv::Cp932ToUtf8(fromMemory.Joined()),
                    {.code = qv::ccUtf8N, .defaultCode = qv::ccUtf8N});
  Check(back.rows == expected.rows, "written text reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qv::fuzz::Input in(data, size);
  const unsigned steer = in.Byte();
  const std::string_view bytes = in.Rest();
  const std::vector<std::size_t> cuts = Cuts(bytes.size(), steer);
  Decoders(bytes, cuts);
  Reader(bytes, cuts, steer);
  return 0;
}
