/*
 * Converts between code page 932 and UTF-8 or UTF-16 with two lookup arrays. The arrays are built
 * from iconv on the first call to Tables(), and no later conversion calls iconv. The piecewise
 * converters take a chunk plus a `last` flag and write through a ByteWriter's raw cursor after
 * reserving worst-case room. They report in PieceResult how many bytes they took, so a caller
 * feeds any cut-off tail again with the next chunk. Codes that several characters encode to are
 * marked as shared: the encoders can tally which character each came from in a
 * UnicodeChoiceCounter, and the decoders apply the Settle result to write those characters back.
 */
#include "unicode.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "byte_writer.h"
#include "cp932.h"

namespace qv {
namespace {

constexpr std::uint16_t kNone = 0xFFFF;  // no mapping (U+FFFF is a non-character)
// Written for every character the target cannot hold and for every undecodable input, each one
// counted in PieceResult::replaced.
constexpr unsigned kReplacement = '?';

// Both directions of the code page, filled from iconv once.
struct Cp932Tables {
  std::array<std::uint16_t, 0x10000> toUnicode;  // index: byte, or lead << 8 | trail
  std::array<std::uint16_t, 0x10000> fromUnicode;  // value: byte, or lead << 8 | trail
  std::bitset<0x10000> shared;  // codes that more than one character maps to
  // Every slot starts as kNone, so any code or character that iconv does not convert stays
  // unmapped.
  Cp932Tables() {
    toUnicode.fill(kNone);
    fromUnicode.fill(kNone);
  }
};

// Owns one iconv conversion descriptor; copying is deleted because the destructor closes it, and
// two copies would close it twice.
class IconvHandle {
 public:
  // iconv_open signals failure with (iconv_t)-1, so a platform lacking either encoding makes the
  // first table build throw.
  IconvHandle(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
  }
  ~IconvHandle() { iconv_close(cd_); }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;

  // Converts one character; returns the bytes written, 0 on failure.
  std::size_t One(const char* in, std::size_t inLen, char* out, std::size_t outLen) {
    // Resets the conversion state, so nothing left over from the previous character affects this
    // one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* ip = const_cast<char*>(in);
    char* op = out;
    std::size_t il = inLen, ol = outLen;
    // Any error, or input left unconverted (such as only the first of two bytes taken), counts as
    // no mapping.
    if (iconv(cd_, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0) return 0;
    return outLen - ol;
  }

 private:
  iconv_t cd_;
};

// Stores the decoding of one code-page-932 code. A result other than exactly two UTF-16LE bytes
// (nothing, or a four-byte surrogate pair) leaves the slot kNone. The two bytes are joined
// little-endian, so 0x42 0x30 gives U+3042.
void FillToUnicode(Cp932Tables& t, IconvHandle& cd, const char* bytes, std::size_t len,
                   unsigned code) {
  char out[8];
  if (cd.One(bytes, len, out, sizeof out) != 2) return;  // a BMP unit, or nothing
  t.toUnicode[code] = static_cast<std::uint16_t>(static_cast<unsigned char>(out[0]) |
                                                 static_cast<unsigned char>(out[1]) << 8);
}

// Encodes one BMP unit, sent little-endian to match the descriptor. A one-byte result is stored as
// is. A two-byte result is stored only when its first byte is a lead byte, as lead << 8 | trail,
// so 0x82 0xA0 becomes 0x82A0.
void FillFromUnicode(Cp932Tables& t, IconvHandle& cd, unsigned u) {
  const char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
  unsigned char out[8];
  const std::size_t n = cd.One(in, 2, reinterpret_cast<char*>(out), sizeof out);
  if (n == 1) t.fromUnicode[u] = out[0];
  else if (n == 2 && IsLeadByte(out[0])) t.fromUnicode[u] = static_cast<std::uint16_t>(out[0] << 8 | out[1]);
}

// Decodes every non-lead single byte, and every lead byte paired with each trail candidate
// 0x40..0xFC. It then encodes every BMP unit except the surrogates, which iconv cannot take alone.
// A lead byte never gets a single-byte entry, so toUnicode[lead] stays kNone.
std::unique_ptr<Cp932Tables> BuildTables() {
  auto t = std::make_unique<Cp932Tables>();
  IconvHandle dec("UTF-16LE", "CP932");
  for (unsigned b = 0; b < 0x100; ++b) {
    const char one = static_cast<char>(b);
    if (!IsLeadByte(static_cast<unsigned char>(b))) FillToUnicode(*t, dec, &one, 1, b);
    for (unsigned trail = 0x40; IsLeadByte(static_cast<unsigned char>(b)) && trail <= 0xFC; ++trail) {
      const char two[2] = {static_cast<char>(b), static_cast<char>(trail)};
      FillToUnicode(*t, dec, two, 2, b << 8 | trail);
    }
  }
  IconvHandle enc("CP932", "UTF-16LE");
  for (unsigned u = 0; u < 0x10000; ++u) {
    if (u < 0xD800 || u > 0xDFFF) FillFromUnicode(*t, enc, u);
  }
  // A code is shared when some character encodes to it but the code decodes to a different
  // character. Decoding can return only one of them, so the others need UnicodeChoices to survive
  // a round trip.
  for (unsigned u = 0; u < 0x10000; ++u) {
    const std::uint16_t code = t->fromUnicode[u];
    if (code != kNone && t->toUnicode[code] != u) t->shared.set(code);
  }
  return t;
}

const Cp932Tables& Tables() {
  // If BuildTables throws, the static stays uninitialized and the next call tries the build again.
  static const std::unique_ptr<Cp932Tables> tables = BuildTables();  // thread-safe once
  return *tables;
}

// Goes through unsigned char, so bytes from 0x80 up index the tables as 0x80..0xFF rather than as
// negative values.
inline unsigned char Byte(std::string_view s, std::size_t i) {
  return static_cast<unsigned char>(s[i]);
}

using detail::ByteWriter;

// Bounds each Ensure request in FromCp932 to maxOut bytes for each of at most 16384 input bytes,
// plus one.
constexpr std::size_t kSlice = 16384;  // input bytes per output reservation

inline void Put(char*& p, unsigned c) { *p++ = static_cast<char>(c); }

// Appends a Unicode scalar as code page 932; returns 1 when it became "?".
// Characters of shared codes are counted in `choices` when it is given.
inline std::size_t PutCp932(const Cp932Tables& t, unsigned long u, char*& p,
                            UnicodeChoiceCounter* choices) {
  // Only BMP scalars have table entries; anything above U+FFFF becomes the replacement.
  const std::uint16_t code = u < 0x10000 ? t.fromUnicode[u] : kNone;
  if (code == kNone) {
    Put(p, kReplacement);
    return 1;
  }
  if (choices && t.shared[code]) choices->Count(code, u);
  // A two-byte code is written lead byte first, so 0x8160 is written as 0x81 then 0x60.
  if (code > 0xFF) Put(p, code >> 8);
  Put(p, code & 0xFF);
  return 0;
}

inline void PutUtf16(unsigned u, bool bigEndian, char*& p) {
  Put(p, bigEndian ? u >> 8 : u & 0xFF);
  Put(p, bigEndian ? u & 0xFF : u >> 8);
}

// Writes one to three bytes, so it expects scalars below 0x10000, as the tables yield. U+3042
// gives 0xE3 0x81 0x82, and U+00A5 gives 0xC2 0xA5.
inline void PutUtf8(unsigned u, char*& p) {
  if (u < 0x80) {
    Put(p, u);
  } else if (u < 0x800) {
    Put(p, 0xC0 | u >> 6);
    Put(p, 0x80 | (u & 0x3F));
  } else {
    Put(p, 0xE0 | u >> 12);
    Put(p, 0x80 | (u >> 6 & 0x3F));
    Put(p, 0x80 | (u & 0x3F));
  }
}

// Reads the 16-bit unit at byte offset i; the caller must keep i + 1 inside s.
inline unsigned Unit(std::string_view s, std::size_t i, bool bigEndian) {
  const unsigned a = Byte(s, i), b = Byte(s, i + 1);
  return bigEndian ? (a << 8 | b) : (b << 8 | a);
}

// Length of the UTF-8 sequence starting with c as its lead byte allows
// (0 for a byte that cannot start one).
inline std::size_t Utf8LeadLength(unsigned c) {
  // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms, and 0xF5 and
  // above because they would exceed U+10FFFF.
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

// Decodes the sequence at i of the expected length; returns the scalar, or
// -1 when a byte in it does not fit (also when the data ends inside it).
inline long DecodeUtf8At(std::string_view s, std::size_t i, std::size_t len) {
  const unsigned c = Byte(s, i);
  // Keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  unsigned long u = c & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    if (i + k >= s.size()) return -1;
    const unsigned d = Byte(s, i + k);
    if ((d & 0xC0) != 0x80) return -1;
    u = u << 6 | (d & 0x3F);
  }
  static constexpr unsigned long kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms, values past U+10FFFF and surrogates. For example, E0 80 80 decodes to
  // 0, below the three-byte minimum of 0x800.
  if (u < kMin[len] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return -1;
  return static_cast<long>(u);
}

// True when the sequence at i might still be completed by the next piece.
bool CutByEnd(std::string_view s, std::size_t i, std::size_t len) {
  // Waits only when the sequence runs past the end and every byte present after the lead is a
  // continuation byte. E3 81 at the end waits for its third byte, while E3 41 is already broken
  // and is converted now.
  if (i + len <= s.size()) return false;
  for (std::size_t k = i + 1; k < s.size(); ++k) {
    if ((Byte(s, k) & 0xC0) != 0x80) return false;
  }
  return true;
}

// Scalar of the code-page-932 character at i and its length; -1 for none.
inline long Cp932At(const Cp932Tables& t, std::string_view s, std::size_t i, std::size_t& len) {
  // A lead byte at the end of s, or before a non-trail byte, takes the single-byte path, where
  // toUnicode[lead] is kNone. It gives -1 with len 1, so the byte after it is read again on its
  // own.
  const unsigned c = Byte(s, i);
  if (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < s.size() &&
      IsTrailByte(Byte(s, i + 1))) {
    len = 2;
    const std::uint16_t u = t.toUnicode[c << 8 | Byte(s, i + 1)];
    return u == kNone ? -1 : u;
  }
  len = 1;
  const std::uint16_t u = t.toUnicode[c];
  return u == kNone ? -1 : u;
}

// Walks code-page-932 text; `emit(p, scalar)` writes one character of at
// most `maxOut` bytes.
template <class Emit>
PieceResult FromCp932(std::string_view s, bool last, ByteWriter& w, std::size_t maxOut, Emit emit,
                      const UnicodeChoices* choices = nullptr) {
  const Cp932Tables& t = Tables();
  // An empty choice list skips the per-character lookups.
  const bool remap = choices && !choices->empty();
  PieceResult r;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t sliceEnd = std::min(s.size(), i + kSlice);
    // The cursor is written without bounds checks, so room for the whole slice, at maxOut bytes
    // per input byte, is requested before any writing.
    w.Ensure(maxOut * (sliceEnd - i + 1));
    char* p = w.Cursor();
    for (; i < sliceEnd; ++i) {
      const unsigned c = Byte(s, i);
      if (c < 0x80) {
        // ASCII bytes that are shared codes can also be rewritten by a choice.
        emit(p, remap && t.shared[c] ? static_cast<unsigned>(choices->ScalarFor(c, c)) : c);
        continue;
      }
      // Without last, a lead byte that ends the piece is left for the next piece. The test after
      // the inner loop then sees i < sliceEnd and ends the outer loop, so consumed excludes that
      // byte.
      if (!last && i + 1 == s.size() && IsLeadByte(static_cast<unsigned char>(c))) break;
      std::size_t len;
      long u = Cp932At(t, s, i, len);
      if (u < 0) ++r.replaced;
      // Rebuilt from the bytes in the same form as the table index, so the shared bit can be
      // tested.
      const unsigned code = len == 2 ? c << 8 | Byte(s, i + 1) : c;
      if (remap && u >= 0 && t.shared[code]) {
        u = static_cast<long>(choices->ScalarFor(code, static_cast<unsigned long>(u)));
      }
      emit(p, u < 0 ? kReplacement : static_cast<unsigned>(u));
      // The loop's ++i adds the final byte, so a pair advances i by two.
      i += len - 1;
    }
    w.SetCursor(p);
    if (i < sliceEnd) break;  // a lead byte waits for the next piece
  }
  r.consumed = i;
  return r;
}

}  // namespace

PieceResult Utf16ToCp932(std::string_view s, bool bigEndian, bool last, std::string& out) {
  return Utf16ToCp932(s, bigEndian, last, out, nullptr);
}

PieceResult Utf16ToCp932(std::string_view s, bool bigEndian, bool last, std::string& out,
                         UnicodeChoiceCounter* choices) {
  const Cp932Tables& t = Tables();
  ByteWriter w(out, s.size());
  PieceResult r;
  std::size_t i = 0;
  w.Ensure(s.size() + 8);  // two bytes in give at most two out
  char* p = w.Cursor();
  for (; i + 1 < s.size(); i += 2) {
    const unsigned u = Unit(s, i, bigEndian);
    // Unsigned wrap-around turns 0 into a huge value, so this one test selects 1..0x7F.
    if (u - 1 < 0x7F) {  // ASCII other than NUL
      if (choices && t.shared[u]) choices->Count(u, u);
      Put(p, u);
      continue;
    }
    if (u == 0) {
      r.sawNul = true;
      // The whole piece is reported consumed, so nothing after the NUL is converted on a later
      // call.
      i = s.size();
      break;
    }
    if (u >= 0xD800 && u <= 0xDBFF) {
      // A high surrogate whose next unit is not wholly in the piece waits. In the last piece it
      // becomes one "?" instead.
      if (i + 3 >= s.size() && !last) break;  // the low half may come next
      // A high surrogate without a low one after it still gives one "?", and the next unit is
      // converted normally.
      const bool paired = i + 3 < s.size() && (Unit(s, i + 2, bigEndian) & 0xFC00) == 0xDC00;
      if (paired) i += 2;  // a supplementary character: none is in code page 932
      Put(p, kReplacement);
      ++r.replaced;
      continue;
    }
    // Lone low surrogates also land here and become "?", because BuildTables never fills surrogate
    // entries.
    r.replaced += PutCp932(t, u, p, choices);
  }
  // Without last, an odd final byte stays unconsumed for the next piece.
  if (last && !r.sawNul && i < s.size()) {  // an odd byte at the end
    Put(p, kReplacement);
    ++r.replaced;
    i = s.size();
  }
  w.SetCursor(p);
  r.consumed = i;
  return r;
}

// One character of UTF-8 at i that is not ASCII; advances i.
inline std::size_t Utf8Char(const Cp932Tables& t, std::string_view s, std::size_t& i, char*& p,
                            UnicodeChoiceCounter* choices) {
  const unsigned c = Byte(s, i);
  // E3 81 82 gives (3 << 12) | (1 << 6) | 2 = U+3042. Anything this fast path rejects is checked
  // again by the general path below.
  if (c >= 0xE0 && c <= 0xEF && i + 2 < s.size()) {  // the common case: a whole BMP character
    const unsigned d = Byte(s, i + 1), e = Byte(s, i + 2);
    const unsigned u = (c & 0x0F) << 12 | (d & 0x3F) << 6 | (e & 0x3F);
    if ((d & 0xC0) == 0x80 && (e & 0xC0) == 0x80 && u >= 0x800 && (u < 0xD800 || u > 0xDFFF)) {
      i += 3;
      return PutCp932(t, u, p, choices);
    }
  }
  // Four-byte sequences decode here, but PutCp932 turns them into "?".
  const std::size_t len = Utf8LeadLength(c);
  const long u = len ? DecodeUtf8At(s, i, len) : -1;
  if (u < 0) {  // one "?" for this byte; the next byte starts afresh
    Put(p, kReplacement);
    ++i;
    return 1;
  }
  i += len;
  return PutCp932(t, static_cast<unsigned long>(u), p, choices);
}

PieceResult Utf8ToCp932(std::string_view s, bool last, std::string& out) {
  return Utf8ToCp932(s, last, out, nullptr);
}

PieceResult Utf8ToCp932(std::string_view s, bool last, std::string& out,
                        UnicodeChoiceCounter* choices) {
  const Cp932Tables& t = Tables();
  ByteWriter w(out, s.size());
  PieceResult r;
  w.Ensure(s.size() + 8);  // never more bytes out than in
  char* p = w.Cursor();
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned c = Byte(s, i);
    if (c < 0x80) {
      if (choices && t.shared[c]) choices->Count(c, c);
      Put(p, c);
      ++i;
      continue;
    }
    const std::size_t len = Utf8LeadLength(c);
    // A sequence cut by the end of a non-last piece is left unconsumed. With last, Utf8Char turns
    // each of its bytes into "?".
    if (!last && len > 0 && CutByEnd(s, i, len)) break;
    r.replaced += Utf8Char(t, s, i, p, choices);
  }
  w.SetCursor(p);
  r.consumed = i;
  return r;
}

PieceResult Cp932ToUtf16(std::string_view text, bool bigEndian, bool last, std::string& out) {
  ByteWriter w(out, 2 * text.size());
  if (!bigEndian) {
    // Every emitted scalar is one 16-bit unit, so maxOut 2 covers each character.
    return FromCp932(text, last, w, 2, [](char*& p, unsigned u) { PutUtf16(u, false, p); });
  }
  return FromCp932(text, last, w, 2, [](char*& p, unsigned u) { PutUtf16(u, true, p); });
}

PieceResult Cp932ToUtf8(std::string_view text, bool last, std::string& out) {
  // Only a starting size; FromCp932 still reserves three bytes per input byte for each slice.
  ByteWriter w(out, text.size() + text.size() / 2);
  return FromCp932(text, last, w, 3, [](char*& p, unsigned u) { PutUtf8(u, p); });
}

PieceResult Cp932ToUtf16(std::string_view text, bool bigEndian, bool last, std::string& out,
                         const UnicodeChoices& choices) {
  ByteWriter w(out, 2 * text.size());
  return FromCp932(
      text, last, w, 2, [bigEndian](char*& p, unsigned u) { PutUtf16(u, bigEndian, p); }, &choices);
}

PieceResult Cp932ToUtf8(std::string_view text, bool last, std::string& out,
                        const UnicodeChoices& choices) {
  // A character below U+0080 may become one of up to three bytes (U+00A5).
  ByteWriter w(out, 2 * text.size());
  return FromCp932(text, last, w, 3, [](char*& p, unsigned u) { PutUtf8(u, p); }, &choices);
}

// The range check keeps larger codes from indexing past the bitset.
bool IsSharedCp932Code(unsigned code) { return code <= 0xFFFF && Tables().shared[code]; }

// Linear search; the first entry for a code wins.
unsigned long UnicodeChoices::ScalarFor(unsigned code, unsigned long usual) const {
  for (const Choice& c : chosen) {
    if (c.code == code) return c.scalar;
  }
  return usual;
}

// Each distinct (code, scalar) pair has one entry, appended on first sight with count `times`.
void UnicodeChoiceCounter::Count(unsigned code, unsigned long scalar, std::size_t times) {
  for (Seen& s : seen_) {
    if (s.code == code && s.scalar == scalar) {
      s.count += times;
      return;
    }
  }
  seen_.push_back({static_cast<std::uint16_t>(code), static_cast<std::uint32_t>(scalar), times});
}

UnicodeChoices UnicodeChoiceCounter::Settle(std::size_t* minority) const {
  UnicodeChoices out;
  std::size_t lost = 0;
  std::vector<std::uint16_t> done;
  for (const Seen& s : seen_) {
    // Each code is settled once, at its first entry; `done` records the codes already handled.
    if (std::find(done.begin(), done.end(), s.code) != done.end()) continue;
    done.push_back(s.code);
    const long usual = Cp932CodeToUnicode(s.code);
    std::size_t total = 0, best = 0;
    unsigned long bestScalar = static_cast<unsigned long>(usual);
    for (const Seen& o : seen_) {
      if (o.code != s.code) continue;
      total += o.count;
      const bool usualOne = static_cast<long>(o.scalar) == usual;
      // Only a strictly larger count replaces the best, so between non-usual characters with equal
      // counts the earlier entry stays. A tie involving the usual character goes to the usual one.
      // A code seen 3 times as A and once as B settles on A and adds 1 to lost.
      if (o.count > best || (o.count == best && usualOne)) {
        best = o.count;
        bestScalar = o.scalar;
      }
    }
    lost += total - best;
    // The usual character needs no entry, since ScalarFor returns it as the default.
    if (static_cast<long>(bestScalar) != usual) {
      out.chosen.push_back({s.code, static_cast<std::uint32_t>(bestScalar)});
    }
  }
  if (minority) *minority = lost;
  return out;
}

std::string Utf8ToCp932(std::string_view utf8, std::size_t* replaced) {
  std::string out;
  const PieceResult r = Utf8ToCp932(utf8, true, out);
  if (replaced) *replaced = r.replaced;
  return out;
}

std::string Cp932ToUtf8(std::string_view text, std::size_t* replaced) {
  std::string out;
  const PieceResult r = Cp932ToUtf8(text, true, out);
  if (replaced) *replaced = r.replaced;
  return out;
}

long Cp932CodeToUnicode(unsigned code) {
  if (code > 0xFFFF) return -1;
  const std::uint16_t u = Tables().toUnicode[code];
  return u == kNone ? -1 : u;
}

long UnicodeToCp932Code(unsigned long scalar) {
  if (scalar > 0xFFFF) return -1;
  const std::uint16_t c = Tables().fromUnicode[scalar];
  return c == kNone ? -1 : c;
}

std::u16string Cp932ToU16(std::string_view text, std::size_t* replaced) {
  std::string bytes;
  const PieceResult r = Cp932ToUtf16(text, false, true, bytes);
  if (replaced) *replaced = r.replaced;
  std::u16string out(bytes.size() / 2, u'\0');
  for (std::size_t k = 0; k < out.size(); ++k) {
    // The bytes are little-endian, so each unit is low byte | high byte << 8.
    out[k] = static_cast<char16_t>(Byte(bytes, 2 * k) | Byte(bytes, 2 * k + 1) << 8);
  }
  return out;
}

std::string U16ToCp932(std::u16string_view units, std::size_t* replaced) {
  std::string out, bytes;
  std::size_t count = 0;
  // Files end at a U+0000 unit; here each one is kept as a NUL byte.
  for (std::size_t start = 0;;) {
    // Utf16ToCp932 stops at the first U+0000 unit, so each run between NULs is converted
    // separately; u"a\0b" gives 'a', NUL, 'b'.
    const std::size_t nul = units.find(u'\0', start);
    const std::u16string_view part = units.substr(start, nul == units.npos ? units.npos : nul - start);
    bytes.clear();
    // Serialized little-endian to match the false bigEndian passed below.
    for (const char16_t u : part) bytes.append({static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)});
    count += Utf16ToCp932(bytes, false, true, out).replaced;
    if (nul == units.npos) break;
    out.push_back('\0');
    start = nul + 1;
  }
  if (replaced) *replaced = count;
  return out;
}

}  // namespace qv
