#include "jis.h"

#include "byte_writer.h"
#include "codes.h"

namespace qv {
namespace {

constexpr unsigned char kEsc = 0x1B;

constexpr bool In(unsigned c, unsigned lo, unsigned hi) { return c >= lo && c <= hi; }

unsigned char At(std::string_view s, std::size_t i) {
  return i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
}

// Cell bytes of the full-width forms of 0xA1..0xDF (index byte - 0xA1).
constexpr unsigned char kKanaCell[63] = {
    0x23, 0x56, 0x57, 0x22, 0x26, 0x72, 0x21, 0x23, 0x25, 0x27, 0x29, 0x63, 0x65,
    0x67, 0x43, 0x3C, 0x22, 0x24, 0x26, 0x28, 0x2A, 0x2B, 0x2D, 0x2F, 0x31, 0x33,
    0x35, 0x37, 0x39, 0x3B, 0x3D, 0x3F, 0x41, 0x44, 0x46, 0x48, 0x4A, 0x4B, 0x4C,
    0x4D, 0x4E, 0x4F, 0x52, 0x55, 0x58, 0x5B, 0x5E, 0x5F, 0x60, 0x61, 0x62, 0x64,
    0x66, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6F, 0x73, 0x2B, 0x2C};

unsigned char KanaRow(unsigned k) {
  return (In(k, 0x21, 0x25) || k == 0x30 || k == 0x5E || k == 0x5F) ? 0x21 : 0x25;
}

// Cell after folding voicing mark `m` (0xDE or 0xDF) into katakana k, or 0
// when the mark does not fold.
unsigned char FoldMark(unsigned k, unsigned char cell, unsigned char m) {
  if (k == 0x33 && m == 0xDE) return 0x74;
  if (In(k, 0x36, 0x44) && m == 0xDE) return cell + 1;
  if (In(k, 0x4A, 0x4E)) return m == 0xDE ? cell + 1 : m == 0xDF ? cell + 2 : 0;
  return 0;
}

using detail::ByteWriter;

using detail::Cursor;

template <class Out>
void PutPair(Out& out, BytePair p, unsigned char orMask = 0) {
  out.Put2(static_cast<unsigned char>(p.first | orMask), static_cast<unsigned char>(p.second | orMask));
}

// Shared by the two JIS decoders: at an ESC, updates the mode and returns the
// length of the sequence, or 0 when it may be cut by the end of the piece.
std::size_t TakeEscape(std::string_view in, std::size_t i, bool last, bool& twoByte) {
  if (i + 3 > in.size() && !last) return 0;
  const unsigned char sel = At(in, i + 1);
  if (sel == '$') twoByte = true;
  else if (sel == '(') twoByte = false;
  return std::min<std::size_t>(3, in.size() - i);
}

std::size_t JisDecode(std::string_view in, bool last, ByteWriter& w, bool& twoByte,
                      bool toSjis) {
  w.Ensure(2 * in.size() + 8);  // never more than two bytes out per byte in
  Cursor out{w.Cursor()};
  std::size_t i = 0;
  while (i < in.size()) {
    const unsigned char c = At(in, i);
    if (c == kEsc) {
      const std::size_t len = TakeEscape(in, i, last, twoByte);
      if (len == 0) break;
      i += len;
    } else if (twoByte && toSjis) {
      if (i + 1 >= in.size()) {
        if (!last) break;
        out.Put(static_cast<unsigned char>(c));
        ++i;
        continue;
      }
      PutPair(out, JisToSjis(c, At(in, i + 1)));
      i += 2;
    } else {
      out.Put(static_cast<unsigned char>(twoByte && In(c, 0x21, 0x7E) ? c | 0x80 : c));
      ++i;
    }
  }
  w.SetCursor(out.p);
  return i;
}

std::size_t EucDecode(std::string_view in, bool last, ByteWriter& w) {
  w.Ensure(2 * in.size() + 8);  // never more than two bytes out per byte in
  Cursor out{w.Cursor()};
  std::size_t i = 0;
  while (i < in.size()) {
    const unsigned char c = At(in, i);
    if (c <= 0x80 || c == 0xFF) {
      out.Put(static_cast<unsigned char>(c));
      ++i;
      continue;
    }
    if (i + 1 >= in.size()) {  // a lead cut by the end: kept as it is
      if (!last) break;
      out.Put(static_cast<unsigned char>(c));
      ++i;
      continue;
    }
    const unsigned char d = At(in, i + 1);
    if (c == 0x8E) out.Put(static_cast<unsigned char>(d));
    else PutPair(out, JisToSjis(c & 0x7F, d & 0x7F));
    i += 2;
  }
  w.SetCursor(out.p);
  return i;
}

std::size_t SjisToEucPiece(std::string_view in, bool last, ByteWriter& w) {
  w.Ensure(2 * in.size() + 8);  // never more than two bytes out per byte in
  Cursor out{w.Cursor()};
  std::size_t i = 0;
  while (i < in.size()) {
    const unsigned char c = At(in, i);
    if (c <= 0x7F) {
      out.Put(static_cast<unsigned char>(c));
      ++i;
    } else if (In(c, 0xA1, 0xDF)) {
      out.Put(static_cast<unsigned char>(0x8E));
      out.Put(static_cast<unsigned char>(c));
      ++i;
    } else if (i + 1 < in.size()) {
      PutPair(out, SjisToJis(c, At(in, i + 1)), 0x80);
      i += 2;
    } else {
      if (!last) break;
      out.Put(static_cast<unsigned char>(c));
      ++i;
    }
  }
  w.SetCursor(out.p);
  return i;
}

// The JIS encoder shared by EUC and Shift_JIS sources.
class JisEncoder {
 public:
  JisEncoder(std::string_view in, bool last, ByteWriter& out, bool& twoByte, bool euc)
      : in_(in), last_(last), w_(out), twoByte_(twoByte), euc_(euc) {}

  // At most five bytes out per byte in: a shift (3) and a pair (2) for a
  // half-width katakana, or a shift back (3) and the byte for ASCII.
  // Room is made slice by slice, so that a large text does not reserve five
  // times its size.
  std::size_t Run() {
    constexpr std::size_t kSlice = 16384;
    std::size_t i = 0;
    while (i < in_.size()) {
      const std::size_t sliceEnd = std::min(in_.size(), i + kSlice);
      w_.Ensure(5 * (sliceEnd - i) + 16);
      out_.p = w_.Cursor();
      std::size_t len = 1;
      while (i < sliceEnd && (len = Step(i)) != 0) i += len;
      w_.SetCursor(out_.p);
      if (len == 0) break;
    }
    return i;
  }

 private:
  void Shift(bool twoByte) {
    if (twoByte == twoByte_) return;
    out_.Put(kEsc);
    out_.Put2(twoByte ? '$' : '(', twoByte ? 'B' : 'J');
    twoByte_ = twoByte;
  }

  bool IsKana(std::size_t i) const {
    return euc_ ? At(in_, i) == 0x8E : In(At(in_, i), 0xA1, 0xDF);
  }

  // Bytes the character at i may need, a folded voicing mark included.
  std::size_t Needed(std::size_t i) const {
    if (At(in_, i) <= 0x7F) return 1;
    if (IsKana(i)) return euc_ ? 4 : 2;
    return 2;
  }

  std::size_t Step(std::size_t i) {
    const unsigned char c = At(in_, i);
    if (i + Needed(i) > in_.size() && !last_ && c > 0x7F) return 0;
    if (c <= 0x7F) {
      Shift(false);
      out_.Put(static_cast<unsigned char>(c));
      return 1;
    }
    Shift(true);
    if (IsKana(i)) {
      const WideKana w = WidenKatakana(in_, i, euc_);
      PutPair(out_, w.jis);
      return w.consumed;
    }
    if (i + 1 >= in_.size()) {  // a lone lead at the very end
      out_.Put(static_cast<unsigned char>(c & 0x7F));
      return 1;
    }
    const unsigned char d = At(in_, i + 1);
    PutPair(out_, euc_ ? BytePair(c & 0x7F, d & 0x7F) : SjisToJis(c, d));
    return 2;
  }

  std::string_view in_;
  bool last_;
  ByteWriter& w_;
  Cursor out_{nullptr};
  bool& twoByte_;
  bool euc_;
};

}  // namespace

BytePair SjisToJis(unsigned char c1, unsigned char c2) {
  const unsigned char base = c1 >= 0xA0 ? 0xB0 : 0x70;
  if (c2 <= 0x9E) {
    const auto j1 = static_cast<unsigned char>(2 * (c1 - base) - 1);
    return {j1, static_cast<unsigned char>(c2 < 0x80 ? c2 - 0x1F : c2 - 0x20)};
  }
  return {static_cast<unsigned char>(2 * (c1 - base)), static_cast<unsigned char>(c2 - 0x7E)};
}

BytePair JisToSjis(unsigned char j1, unsigned char j2) {
  unsigned char c2;
  if (j1 % 2 == 0) c2 = static_cast<unsigned char>(j2 + 0x7E);
  else c2 = static_cast<unsigned char>(j2 < 0x60 ? j2 + 0x1F : j2 + 0x20);
  const unsigned half = ((j1 + 1u) >> 1) & 0x7F;
  return {static_cast<unsigned char>(half + (j1 > 0x5E ? 0xB0 : 0x70)), c2};
}

WideKana WidenKatakana(std::string_view text, std::size_t pos, bool euc) {
  const std::size_t kanaAt = euc ? pos + 1 : pos;
  const std::size_t markAt = euc ? pos + 3 : pos + 1;
  const std::size_t step = euc ? 2 : 1;
  unsigned char byte = At(text, kanaAt);
  if (!In(byte, 0xA1, 0xDF)) byte = 0xA5;  // not a katakana: the middle dot
  const unsigned k = byte & 0x7Fu;
  unsigned char cell = kKanaCell[byte - 0xA1];
  const bool markInside = markAt < text.size() && (!euc || At(text, pos + 2) == 0x8E);
  if (markInside) {
    if (const unsigned char folded = FoldMark(k, cell, At(text, markAt))) {
      return {{KanaRow(k), folded}, 2 * step};
    }
  }
  return {{KanaRow(k), cell}, std::min(step, text.size() - pos)};
}

bool ArithmeticConverter::Converts() const {
  auto ok = [](int c) { return c == ccJis || c == ccEuc || c == ccSjis; };
  return ok(from_) && ok(to_) && from_ != to_;
}

std::size_t ArithmeticConverter::Convert(std::string_view in, bool last, std::string& out) {
  if (!Converts()) {
    out.append(in);
    return in.size();
  }
  // Twice the input is usually enough; JIS output can need more (escapes
  // around single characters), and the writer grows as needed.
  ByteWriter w(out, 2 * in.size());
  if (from_ == ccJis) return JisDecode(in, last, w, twoByte_, to_ == ccSjis);
  if (from_ == ccEuc && to_ == ccSjis) return EucDecode(in, last, w);
  if (from_ == ccSjis && to_ == ccEuc) return SjisToEucPiece(in, last, w);
  return JisEncoder(in, last, w, twoByte_, from_ == ccEuc).Run();
}

std::string ConvertCode(std::string_view text, int from, int to) {
  ArithmeticConverter conv(from, to);
  if (!conv.Converts()) return std::string(text);
  std::string out;
  conv.Convert(text, true, out);
  return out;
}

std::string JisToEuc(std::string_view text) { return ConvertCode(text, ccJis, ccEuc); }
std::string JisToSjisText(std::string_view text) { return ConvertCode(text, ccJis, ccSjis); }
std::string EucToSjis(std::string_view text) { return ConvertCode(text, ccEuc, ccSjis); }
std::string SjisToEuc(std::string_view text) { return ConvertCode(text, ccSjis, ccEuc); }
std::string EucToJis(std::string_view text) { return ConvertCode(text, ccEuc, ccJis); }
std::string SjisToJisText(std::string_view text) { return ConvertCode(text, ccSjis, ccJis); }

}  // namespace qv
