/*
 * Implements the grid painter: SetFont prepares four style variants of the font and empties their
 * glyph tables, and Draw walks the code-page-932 bytes, asks GlyphFor for each character's cached
 * glyph index and centring offset, collects the found glyphs into one glyph run and sends the rest
 * through DrawFallback. The glyph tables and the index and position lists are kept between Draw
 * calls and reused.
 */
#include "widgets/grid_painter.h"

#include <QColor>
#include <QGlyphRun>
#include <QPainter>

#include "textio/cp932.h"
#include "textio/unicode.h"

namespace qv {

// TColor holds red in its lowest byte, then green, then blue; any higher byte is ignored.
QColor ToQColor(TColor c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

// Returns early only when nothing changed and the regular raw font is valid, so a font that failed
// to load is tried again on every call. Variant bit 0 is bold and bit 1 italic, as in Draw.
void TGridPainter::SetFont(const QFont& font, int colWidth, int ascent) {
  if (font == font_ && colWidth == colWidth_ && ascent == ascent_ && raw_[0].isValid()) return;
  font_ = font;
  colWidth_ = colWidth;
  ascent_ = ascent;
  for (int v = 0; v < 4; ++v) {
    QFont f = font;
    f.setBold((v & 1) != 0);
    f.setItalic((v & 2) != 0);
    fonts_[v] = f;
    raw_[v] = QRawFont::fromFont(f);
    glyphs_[v].clear();  // filled on first use
  }
}

// A variant's table is allocated on first use, with one entry per 16-bit code, and is filled
// lazily, so each character is looked up in the font once. The offset centres the advance in the
// cells: 2 cells of 8 pixels with an advance of 12 give (16 - 12) / 2 = 2, and a glyph wider than
// its cells gets 0.
const TGridPainter::TGlyph& TGridPainter::GlyphFor(unsigned code, int cells, int variant) {
  std::vector<TGlyph>& table = glyphs_[variant];
  if (table.empty()) table.assign(0x10000, TGlyph{});
  TGlyph& g = table[code & 0xFFFF];
  if (g.State != 0) return g;
  const long u = Cp932CodeToUnicode(code);
  // A code the converter does not know (-1) falls back to "?"; control characters, blanks and
  // characters beyond 16 bits draw nothing.
  if (u <= 0x20 || u == 0x3000 || u > 0xFFFF) {
    g.State = u == -1 ? 2 : 3;  // blanks draw nothing; unknown codes a "?"
    return g;
  }
  const QChar ch(static_cast<char16_t>(u));
  quint32 index = 0;
  int n = 1;
  const QRawFont& raw = raw_[variant];
  // Glyph index 0 means the font lacks the character, so that case falls back to text drawing as
  // well.
  if (raw.isValid() && raw.glyphIndexesForChars(&ch, 1, &index, &n) && index != 0) {
    const QList<QPointF> adv = raw.advancesForGlyphIndexes(QList<quint32>{index});
    const qreal advance = adv.isEmpty() ? 0 : adv.front().x();
    g.Index = index;
    g.Offset = static_cast<float>(std::max<qreal>(0, (cells * colWidth_ - advance) / 2));
    g.State = 1;
  } else {
    g.State = 2;
  }
  return g;
}

void TGridPainter::DrawFallback(QPainter& p, unsigned code, int cells, qreal x, int y,
                                int variant) {
  const long u = Cp932CodeToUnicode(code);
  const QString s = u > 0 ? QString::fromUcs4(reinterpret_cast<const char32_t*>(&u), 1)
                          : QStringLiteral("?");
  p.setFont(fonts_[variant]);
  p.drawText(QRectF(x, y, cells * colWidth_, ascent_ * 2), Qt::AlignHCenter | Qt::AlignTop, s);
}

// A start on a trailing byte steps back one byte, so the whole character is drawn. Fallback
// characters are drawn at once, and the collected glyphs afterwards in one run. Underline and
// strike-out span from first, not from the stepped-back start, to end.
void TGridPainter::Draw(QPainter& p, std::string_view text, int first, int last, qreal x0,
                        int y, TColor color, TFontStyles style) {
  const int variant = ((style & fsBold) ? 1 : 0) | ((style & fsItalic) ? 2 : 0);
  indexes_.clear();
  positions_.clear();
  p.setPen(ToQColor(color));
  const int end = std::min<int>(last, static_cast<int>(text.size()));
  int i = std::max(0, first);
  if (i > 0 && IsTrailPosition(text, static_cast<std::size_t>(i))) --i;
  while (i < end) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int cells = static_cast<int>(CharLengthAt(text, static_cast<std::size_t>(i)));
    const unsigned code =
        cells == 2 ? (c << 8) | static_cast<unsigned char>(text[i + 1]) : static_cast<unsigned>(c);
    const qreal x = x0 + i * colWidth_;
    const TGlyph& g = GlyphFor(code, cells, variant);
    if (g.State == 1) {
      indexes_.push_back(g.Index);
      positions_.emplace_back(x + g.Offset, y + ascent_);
    } else if (g.State == 2) {
      DrawFallback(p, code, cells, x, y, variant);
    }
    i += cells;
  }
  if (!indexes_.isEmpty()) {
    QGlyphRun run;
    run.setRawFont(raw_[variant]);
    run.setGlyphIndexes(indexes_);
    run.setPositions(positions_);
    p.drawGlyphRun(QPointF(0, 0), run);
  }
  const qreal xs = x0 + std::max(0, first) * colWidth_, xe = x0 + end * colWidth_;
  if (style & fsUnderline) p.drawLine(QPointF(xs, y + ascent_ + 1), QPointF(xe, y + ascent_ + 1));
  if (style & fsStrikeOut) p.drawLine(QPointF(xs, y + ascent_ / 2 + 1), QPointF(xe, y + ascent_ / 2 + 1));
}

}  // namespace qv
