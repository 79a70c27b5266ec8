// A reference model of the seven file codes, too simple to be wrong, for the
// round-trip test and its fuzz target. A model text is a list of lines of
// characters, each a code-page-932 code together with the Unicode character
// a Unicode file holds for it. The model writes a text into file bytes by the
// textbook rule of each code (row and cell arithmetic for EUC-JP and
// ISO-2022-JP, plain UTF-8 and UTF-16 encoding), and takes its character
// table from the C library's iconv, not from the editor's own tables.
//
// RoundTrip then puts such a file through the real reader and writer, the
// way a document is opened and saved, and compares every answer with the
// model: the rows, the line end, the code found, the lost characters and the
// bytes saved, in the file's own code and in another.
#pragma once

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "textio/codes.h"
#include "textio/text_file.h"

namespace qv::test {

// Which codes can hold a character (and so a text) exactly.
enum Holder : unsigned { kHoldSjis = 1, kHoldEuc = 2, kHoldJis = 4, kHoldUnicode = 8, kHoldAll = 15 };

struct ModelChar {
  unsigned code = 0;         // a byte, or lead << 8 | trail
  std::uint32_t scalar = 0;  // what a Unicode file holds for it
  bool operator==(const ModelChar&) const = default;
};

// The break after a line: none (the last line only), the line-end style
// under test, or a fixed kind (leCrlf, leCr, leLf) in a text of mixed breaks.
inline constexpr int kNoBreak = 0;
inline constexpr int kStyleBreak = -1;

struct ModelLine {
  std::vector<ModelChar> chars;
  int lineBreak = kStyleBreak;
};

struct ModelText {
  std::vector<ModelLine> lines;
};

// ---------------------------------------------------------------------------
// The character table.

// Code page 932 gives these codes to two characters each: the one iconv
// reads the code as, and this other one.
struct SharedPair {
  unsigned code;
  std::uint32_t other;
};
inline constexpr std::array<SharedPair, 9> kSharedPairs = {{{0x5C, 0xA5},
                                                           {0x7E, 0x203E},
                                                           {0x815C, 0x2014},
                                                           {0x8160, 0x301C},
                                                           {0x8161, 0x2016},
                                                           {0x817C, 0x2212},
                                                           {0x8191, 0xA2},
                                                           {0x8192, 0xA3},
                                                           {0x81CA, 0xAC}}};

enum class Kind {
  kAscii, kControl, kHalfKana, kSymbol, kKanji, kNecRow13, kNecIbm, kIbm, kUserDefined, kShared,
};
inline constexpr int kKinds = 10;

struct TableEntry {
  unsigned code;
  std::uint32_t scalar;  // as iconv reads the code
  unsigned holders;
  int shared;            // index into kSharedPairs, or -1
};

class CharTable {
 public:
  static const CharTable& Get() {
    static const CharTable table;
    return table;
  }
  const std::vector<TableEntry>& Of(Kind kind) const { return kinds_[static_cast<int>(kind)]; }
  // The codes that hold the character of `code` (0 for none).
  unsigned HoldersOf(unsigned code) const { return code < holders_.size() ? holders_[code] : 0; }
  // The character iconv reads `code` as.
  std::uint32_t ScalarOf(unsigned code) const { return code < scalars_.size() ? scalars_[code] : 0; }

 private:
  CharTable() {
    const iconv_t in = iconv_open("UTF-32LE", "CP932");
    const iconv_t out = iconv_open("CP932", "UTF-32LE");
    for (unsigned code = 1; code <= 0xFCFC; ++code) {
      const long scalar = Convert(in, Bytes(code));
      if (scalar <= 0 || code == '\r' || code == '\n') continue;
      const long back = Convert(out, Utf32(static_cast<std::uint32_t>(scalar)));
      const int shared = SharedIndex(code);
      unsigned holders = kHoldSjis;
      if (back == static_cast<long>(code) || shared >= 0) holders |= kHoldUnicode;
      if (code < 0x80 || IsHalfKana(code) || (code > 0xFF && code >> 8 <= 0xEF)) holders |= kHoldEuc;
      if ((code < 0x80 && code != 0x1B) || (code > 0xFF && code >> 8 <= 0xEF)) holders |= kHoldJis;
      kinds_[static_cast<int>(KindOf(code, shared))].push_back(
          {code, static_cast<std::uint32_t>(scalar), holders, shared});
      holders_[code] = holders;
      scalars_[code] = static_cast<std::uint32_t>(scalar);
    }
    iconv_close(in);
    iconv_close(out);
  }

  static bool IsHalfKana(unsigned code) { return code >= 0xA1 && code <= 0xDF; }
  static int SharedIndex(unsigned code) {
    for (std::size_t k = 0; k < kSharedPairs.size(); ++k)
      if (kSharedPairs[k].code == code) return static_cast<int>(k);
    return -1;
  }
  static Kind KindOf(unsigned code, int shared) {
    if (shared >= 0) return Kind::kShared;
    if (code < 0x20 || code == 0x7F) return Kind::kControl;
    if (code < 0x80) return Kind::kAscii;
    if (code <= 0xFF) return Kind::kHalfKana;
    const unsigned lead = code >> 8;
    if (lead <= 0x84) return Kind::kSymbol;
    if (lead == 0x87) return Kind::kNecRow13;
    if (lead == 0xED || lead == 0xEE) return Kind::kNecIbm;
    if (lead >= 0xF0 && lead <= 0xF9) return Kind::kUserDefined;
    if (lead >= 0xFA) return Kind::kIbm;
    return Kind::kKanji;
  }
  static std::string Bytes(unsigned code) {
    return code > 0xFF ? std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)}
                       : std::string(1, static_cast<char>(code));
  }
  static std::string Utf32(std::uint32_t u) {
    return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8 & 0xFF), static_cast<char>(u >> 16), 0};
  }
  // One whole character through iconv: the UTF-32 scalar, or the
  // code-page-932 code; -1 when iconv refuses or leaves bytes over.
  static long Convert(iconv_t cd, std::string from) {
    char buf[8];
    char* src = from.data();
    char* dst = buf;
    std::size_t left = from.size(), room = sizeof buf;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &left, &dst, &room) == static_cast<std::size_t>(-1) || left != 0) return -1;
    const auto* b = reinterpret_cast<const unsigned char*>(buf);
    const std::size_t n = sizeof buf - room;
    if (n == 4) return static_cast<long>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<unsigned long>(b[3]) << 24);
    if (n == 2) return static_cast<long>(b[0] << 8 | b[1]);
    return n == 1 ? static_cast<long>(b[0]) : -1;
  }

  std::array<std::vector<TableEntry>, kKinds> kinds_;
  std::vector<unsigned> holders_ = std::vector<unsigned>(0xFD00, 0);
  std::vector<std::uint32_t> scalars_ = std::vector<std::uint32_t>(0xFD00, 0);
};

// ---------------------------------------------------------------------------
// Making texts.

// The choices a text is made from: random numbers in a test, the input's
// bytes in the fuzz target (which give 0 once they run out).
class Steer {
 public:
  virtual ~Steer() = default;
  virtual unsigned Below(unsigned n) = 0;  // 0 to n - 1
};

// True when a CR break followed by an empty line's LF break might read as
// one CR LF, in some style: a fixed CR or the style before a fixed LF or the
// style (two style breaks are alike, so they never form CR LF).
inline bool MayJoin(int before, const ModelLine& line) {
  if (!line.chars.empty()) return false;
  const bool cr = before == leCr || before == kStyleBreak;
  const bool lf = line.lineBreak == leLf || line.lineBreak == kStyleBreak;
  return cr && lf && !(before == kStyleBreak && line.lineBreak == kStyleBreak);
}

// True when the model's reading of the text is the only one: only the last
// line lacks a break and then holds characters, the first break is the style
// under test, and no two breaks can join into one CR LF.
inline bool WellFormed(const ModelText& t) {
  int before = kNoBreak;
  for (std::size_t k = 0; k < t.lines.size(); ++k) {
    const ModelLine& line = t.lines[k];
    if (line.lineBreak == kNoBreak) {
      if (k + 1 != t.lines.size() || line.chars.empty()) return false;
      continue;
    }
    if (before == kNoBreak && line.lineBreak != kStyleBreak) return false;
    if (MayJoin(before, line)) return false;
    before = line.lineBreak;
  }
  return true;
}

inline unsigned HoldersOf(const ModelText& t) {
  unsigned holders = kHoldAll;
  for (const ModelLine& line : t.lines)
    for (const ModelChar& c : line.chars) holders &= CharTable::Get().HoldersOf(c.code);
  return holders;
}

class TextMaker {
 public:
  explicit TextMaker(Steer& steer) : s_(steer) {}

  ModelText Make() {
    // Texts meant for one kind of code draw from all it holds; texts for
    // every code from what all of them hold.
    static const unsigned kAims[] = {kHoldAll, kHoldSjis, kHoldEuc, kHoldJis, kHoldUnicode};
    aim_ = kAims[s_.Below(5)];
    for (bool& other : other_) other = s_.Below(2) == 1;  // one character per shared code
    controls_ = s_.Below(2) == 1;  // control bytes make detection read a text as binary
    const bool mixed = s_.Below(4) == 0;
    const unsigned shape = s_.Below(8);
    const unsigned count = shape == 0 ? 0 : shape == 1 ? 1 : 1 + s_.Below(12);
    ModelText t;
    int before = kNoBreak;
    for (unsigned k = 0; k < count; ++k) {
      ModelLine line = RandomLine();
      const bool last = k + 1 == count;
      if (last && !line.chars.empty() && s_.Below(2) == 0) {
        line.lineBreak = kNoBreak;
      } else if (mixed && k > 0) {
        line.lineBreak = static_cast<int>(1 + s_.Below(3));
        if (MayJoin(before, line)) line.lineBreak = leCrlf;
      }
      before = line.lineBreak;
      t.lines.push_back(std::move(line));
    }
    return t;
  }

  // A line of `length` characters.
  ModelLine Line(std::size_t length) {
    ModelLine line;
    for (std::size_t k = 0; k < length; ++k) line.chars.push_back(Char());
    return line;
  }

 private:
  ModelLine RandomLine() {
    const unsigned shape = s_.Below(16);
    const std::size_t length = shape == 0 ? 200 + s_.Below(3000) : shape < 4 ? 0 : s_.Below(40);
    return Line(length);
  }

  ModelChar Char() {
    // Weights in percent, in the order of Kind.
    static const unsigned kWeights[kKinds] = {36, 6, 8, 12, 14, 5, 4, 5, 4, 6};
    unsigned roll = s_.Below(100);
    int kind = 0;
    while (roll >= kWeights[kind]) roll -= kWeights[kind++];
    if (static_cast<Kind>(kind) == Kind::kControl && !controls_) kind = 0;
    const std::vector<TableEntry>& all = CharTable::Get().Of(static_cast<Kind>(kind));
    // A few tries for a character the aim holds, then plain ASCII.
    for (int attempt = 0; attempt < 4 && !all.empty(); ++attempt) {
      const TableEntry& e = all[s_.Below(static_cast<unsigned>(all.size()))];
      if ((e.holders & aim_) == aim_)
        return {e.code, e.shared >= 0 && other_[e.shared] ? kSharedPairs[e.shared].other : e.scalar};
    }
    const unsigned letter = 'a' + s_.Below(26);
    return {letter, letter};
  }

  Steer& s_;
  unsigned aim_ = kHoldAll;
  bool controls_ = true;
  std::array<bool, kSharedPairs.size()> other_{};
};

// ---------------------------------------------------------------------------
// Encoding by the textbook rules.

// JIS X 0208 row and cell (1-94 each) of a Shift_JIS double-byte code.
inline std::pair<unsigned, unsigned> RowCell(unsigned code) {
  const unsigned c1 = code >> 8, c2 = code & 0xFF;
  const unsigned pairIndex = c1 < 0xA0 ? c1 - 0x81 : c1 - 0xC1;
  if (c2 >= 0x9F) return {2 * pairIndex + 2, c2 - 0x9E};
  return {2 * pairIndex + 1, c2 - 0x3F - (c2 >= 0x80 ? 1 : 0)};
}

inline void PutUtf8(std::string& s, std::uint32_t u) {
  if (u < 0x80) {
    s += static_cast<char>(u);
  } else if (u < 0x800) {
    s += static_cast<char>(0xC0 | u >> 6);
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | u >> 12);
    s += static_cast<char>(0x80 | (u >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  }
}

class FileEncoder {
 public:
  explicit FileEncoder(int code) : code_(code) {}

  std::string Mark() const {
    return code_ == ccUtf16Le ? "\xFF\xFE" : code_ == ccUtf16Be ? "\xFE\xFF" : code_ == ccUtf8 ? "\xEF\xBB\xBF" : "";
  }

  // One character; a line break is the character CR or LF.
  void Put(std::string& out, const ModelChar& c) {
    switch (code_) {
      case ccSjis: return PutBytes(out, c.code);
      case ccEuc: return PutEuc(out, c.code);
      case ccJis: return PutJis(out, c.code);
      case ccUtf16Le: case ccUtf16Be: return PutUnit(out, c.scalar);
      default: return PutUtf8(out, c.scalar);
    }
  }

 private:
  static void PutBytes(std::string& out, unsigned code) {
    if (code > 0xFF) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
  }
  static void PutEuc(std::string& out, unsigned code) {
    if (code < 0x80) return PutBytes(out, code);
    if (code <= 0xFF) return PutBytes(out, 0x8E00 | code);
    const auto [row, cell] = RowCell(code);
    PutBytes(out, (row + 0xA0) << 8 | (cell + 0xA0));
  }
  void PutJis(std::string& out, unsigned code) {
    const bool wide = code > 0xFF;
    if (wide != twoByte_) out += wide ? "\x1B$B" : "\x1B(J";
    twoByte_ = wide;
    if (!wide) return PutBytes(out, code);
    const auto [row, cell] = RowCell(code);
    PutBytes(out, (row + 0x20) << 8 | (cell + 0x20));
  }
  void PutUnit(std::string& out, std::uint32_t u) const {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += code_ == ccUtf16Be ? hi : lo;
    out += code_ == ccUtf16Be ? lo : hi;
  }

  int code_;
  bool twoByte_ = false;
};

// The file of the text in `code`: breaks that follow the style are written
// in `style`, fixed ones as they are unless `uniform` (what a save writes).
inline std::string EncodeFile(const ModelText& t, int code, int style, bool uniform) {
  FileEncoder enc(code);
  std::string out = enc.Mark();
  for (const ModelLine& line : t.lines) {
    for (const ModelChar& c : line.chars) enc.Put(out, c);
    if (line.lineBreak == kNoBreak) continue;
    const int kind = line.lineBreak == kStyleBreak || uniform ? style : line.lineBreak;
    if (kind != leLf) enc.Put(out, {'\r', '\r'});
    if (kind != leCr) enc.Put(out, {'\n', '\n'});
  }
  return out;
}

// The rows a document holds for the text.
inline std::vector<VectorRows::Row> ExpectedRows(const ModelText& t) {
  std::vector<VectorRows::Row> rows;
  for (const ModelLine& line : t.lines) {
    std::string text;
    for (const ModelChar& c : line.chars) {
      if (c.code > 0xFF) text += static_cast<char>(c.code >> 8);
      text += static_cast<char>(c.code & 0xFF);
    }
    rows.push_back({text, line.lineBreak == kNoBreak ? reEof : reCrlf});
  }
  return rows;
}

inline bool HasBreak(const ModelText& t) {
  return !t.lines.empty() && (t.lines.size() > 1 || t.lines[0].lineBreak != kNoBreak);
}

// True when detection can only find `code` for the file of this text, by
// the simple facts of the detection order: a mark; for UTF-8 without mark a
// first non-ASCII character of three bytes; for Shift_JIS a first non-ASCII
// byte only Shift_JIS uses (0x81-0x8D, 0x8F-0x9F) with no escape before it;
// for EUC-JP a first non-ASCII pair whose second byte Shift_JIS lacks
// (0xF0-0xFE) in a text without binary bytes (below 0x08) or escapes; for
// ISO-2022-JP a double-byte character in a text without binary bytes.
inline bool DetectionIsSure(const ModelText& t, int code) {
  bool any = false, binary = false, escape = false, wide = false;
  const ModelChar* firstHigh = nullptr;
  for (const ModelLine& line : t.lines) {
    any = any || !line.chars.empty() || line.lineBreak != kNoBreak;
    for (const ModelChar& c : line.chars) {
      binary = binary || c.code < 0x08;
      wide = wide || c.code > 0xFF;
      if (!firstHigh && c.code >= 0x80) firstHigh = &c;
      if (!firstHigh) escape = escape || c.code == 0x1B;
    }
  }
  switch (code) {
    case ccUtf16Le: case ccUtf16Be: case ccUtf8: return any;
    case ccUtf8N:
      for (const ModelLine& line : t.lines)
        for (const ModelChar& c : line.chars)
          if (c.scalar >= 0x80) return c.scalar >= 0x800;
      return false;
    case ccSjis: {
      const unsigned lead = firstHigh ? firstHigh->code >> 8 : 0;
      return !escape && ((lead >= 0x81 && lead <= 0x8D) || (lead >= 0x8F && lead <= 0x9F));
    }
    case ccEuc: {
      if (binary || escape || !firstHigh || firstHigh->code <= 0xFF) return false;
      const auto [row, cell] = RowCell(firstHigh->code);
      return row + 0xA0 <= 0xDF && cell + 0xA0 >= 0xF0;
    }
    case ccJis: return !binary && wide;
    default: return false;
  }
}

// The text as a save writes it from a document read in a code that keeps no
// choice of characters (not a Unicode code): each shared code as the
// character iconv reads it as.
inline ModelText WithUsualCharacters(ModelText t) {
  for (ModelLine& line : t.lines)
    for (ModelChar& c : line.chars) c.scalar = CharTable::Get().ScalarOf(c.code);
  return t;
}

inline bool IsUnicodeCode(int code) { return code >= ccUtf16Le && code <= ccUtf8N; }

// The codes that hold a text exactly.
inline std::vector<int> CodesHolding(unsigned holders) {
  std::vector<int> codes;
  if (holders & kHoldSjis) codes.push_back(ccSjis);
  if (holders & kHoldEuc) codes.push_back(ccEuc);
  if (holders & kHoldJis) codes.push_back(ccJis);
  if (holders & kHoldUnicode)
    for (int code : {ccUtf16Le, ccUtf16Be, ccUtf8, ccUtf8N}) codes.push_back(code);
  return codes;
}

// A text written out for a failure report: each line's codes in hex (with
// "=U+..." where a Unicode file holds the other character of a shared code)
// and its break.
inline std::string Describe(const ModelText& t) {
  std::ostringstream os;
  for (const ModelLine& line : t.lines) {
    os << "  {";
    for (const ModelChar& c : line.chars) {
      char buf[32];
      std::snprintf(buf, sizeof buf, " %X", c.code);
      os << buf;
      for (const SharedPair& p : kSharedPairs)
        if (p.code == c.code && p.other == c.scalar) {
          std::snprintf(buf, sizeof buf, "=U+%04X", static_cast<unsigned>(c.scalar));
          os << buf;
        }
    }
    os << " } break " << line.lineBreak << "\n";
  }
  return os.str();
}

// ---------------------------------------------------------------------------
// The real reader and writer against the model.

class RoundTrip {
 public:
  // Files are made in `folder`.
  explicit RoundTrip(std::string folder) : in_(folder + "/in"), out_(folder + "/out") {}

  // Every answer for the text in `code` with line ends in `style`; "" when
  // all agree with the model, else the first that does not. With
  // `wholeSave` the save replaces a file as a document's save does;
  // otherwise the writer writes to an open file.
  std::string Check(const ModelText& t, int code, int style, bool wholeSave) const {
    std::ostringstream where;
    where << "code " << code << " style " << style << ": ";
    try {
      const std::string why = Run(t, code, style, wholeSave);
      return why.empty() ? why : where.str() + why;
    } catch (const std::exception& e) {
      return where.str() + "exception " + e.what();
    }
  }

 private:
  std::string Run(const ModelText& t, int code, int style, bool wholeSave) const {
    Put(in_, EncodeFile(t, code, style, false));
    const std::string saved = EncodeFile(t, code, style, true);
    // As a document reloads with its code.
    VectorRows rows;
    const ReadResult given = ReadTextFile(rows, in_, OptionsForTextCode(TextCodeFromConverter(code)));
    if (given.code != code) return "read with the code given as " + std::to_string(given.code);
    std::string why = Compare(t, rows, given, style, "read with the code given");
    if (why.empty()) why = Save(rows, given, saved, wholeSave);
    if (why.empty()) why = SaveAsAnother(t, rows, given, code, style);
    if (!why.empty()) return why;
    // As a document opens.
    bool asked = false;
    const ReadResult found = ReadTextFile(rows, in_, DetectOptions([&] {
      asked = true;
      return code != ccEuc;  // the user knows
    }));
    if (DetectionIsSure(t, code) && (found.code != code || asked))
      return "detected as " + std::to_string(found.code) + (asked ? " after asking" : "");
    if (found.code != code) return "";  // another reading of the same bytes
    why = Compare(t, rows, found, style, "read with detection");
    return why.empty() ? Save(rows, found, saved, false) : why;
  }

  static std::string Compare(const ModelText& t, const VectorRows& rows, const ReadResult& r, int style,
                             const std::string& how) {
    const std::vector<VectorRows::Row> expected = ExpectedRows(t);
    if (rows.rows.size() != expected.size())
      return how + ": " + std::to_string(rows.rows.size()) + " rows, not " + std::to_string(expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
      if (!(rows.rows[k] == expected[k])) return how + ": row " + std::to_string(k) + " differs";
    if (r.RetCode() != (HasBreak(t) ? style : leCrlf)) return how + ": line end " + std::to_string(r.RetCode());
    if (r.Lossy() != 0) return how + ": " + std::to_string(r.Lossy()) + " characters lost";
    return "";
  }

  // Saves as a document does (its code, line end and Unicode choices) and
  // compares the bytes.
  std::string Save(const VectorRows& rows, const ReadResult& r, const std::string& expected,
                   bool wholeSave) const {
    return Write(rows, SaveOptions(r.TextCode(), r.RetCode(), r.Lossy(), nullptr, r.unicodeChoices),
                 expected, wholeSave);
  }

  // Saves as the next code that holds the text, with the next line-end
  // style, as the save with a chosen code does.
  std::string SaveAsAnother(const ModelText& t, const VectorRows& rows, const ReadResult& r, int code,
                            int style) const {
    const std::vector<int> codes = CodesHolding(HoldersOf(t));
    std::size_t k = 0;
    while (codes[k] != code) ++k;
    const int other = codes[(k + 1) % codes.size()];
    const int otherStyle = style % 3 + 1;
    const std::string expected =
        EncodeFile(IsUnicodeCode(code) ? t : WithUsualCharacters(t), other, otherStyle, true);
    const std::string why = Write(
        rows, SaveOptions(TextCodeFromConverter(other), otherStyle, r.Lossy(), nullptr, r.unicodeChoices),
        expected, false);
    return why.empty() ? why : "saved as " + std::to_string(other) + " with line end " +
                                   std::to_string(otherStyle) + ": " + why;
  }

  std::string Write(const VectorRows& rows, const WriteOptions& options, const std::string& expected,
                    bool wholeSave) const {
    WriteResult w;
    if (wholeSave) {
      w = WriteTextFile(rows, out_, options);
    } else {
      const int fd = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (fd < 0) return "cannot open " + out_;
      w = WriteText(rows, fd, options);
      ::close(fd);
    }
    if (!w.written || w.replaced != 0) return "save refused or lossy";
    std::ifstream in(out_, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes != expected) return "saved bytes differ (" + std::to_string(bytes.size()) + " bytes, not " +
                                  std::to_string(expected.size()) + ")";
    return "";
  }

  static void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::string in_, out_;
};

}  // namespace qv::test
