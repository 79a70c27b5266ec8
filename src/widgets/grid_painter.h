// Draws code-page-932 text on the column grid through QPainter: every byte
// advances one column, a double-byte character spans two cells whatever the
// font's own advances. Glyphs are looked up once per character and style and
// drawn as glyph runs; characters the font lacks fall back to ordinary text
// drawing, centred in their cells.
#pragma once

#include <QFont>
#include <QRawFont>
#include <array>
#include <string_view>
#include <vector>

#include "highlight/fountain.h"

class QPainter;
class QColor;

namespace qv {

QColor ToQColor(TColor color);

class TGridPainter {
 public:
  TGridPainter() = default;

  // The font and the grid: colWidth pixels per byte, ascent to the baseline.
  // The glyph tables are rebuilt only when one of them changed.
  void SetFont(const QFont& font, int colWidth, int ascent);
  const QFont& Font() const { return font_; }

  // Draws the bytes text[first, last) whose column 0 is at x0, on the row
  // whose top is y. Clipping is the caller's.
  void Draw(QPainter& p, std::string_view text, int first, int last, qreal x0, int y,
            TColor color, TFontStyles style);

 private:
  struct TGlyph {
    quint32 Index = 0;
    float Offset = 0;   // centring inside the cells
    quint8 State = 0;   // 0 not looked up, 1 glyph, 2 fall back, 3 nothing to draw
  };
  const TGlyph& GlyphFor(unsigned code, int cells, int variant);
  void DrawFallback(QPainter& p, unsigned code, int cells, qreal x, int y, int variant);

  QFont font_;
  int colWidth_ = 8;
  int ascent_ = 12;
  std::array<QFont, 4> fonts_;       // regular, bold, italic, bold italic
  std::array<QRawFont, 4> raw_;
  std::array<std::vector<TGlyph>, 4> glyphs_;  // by code-page-932 code
  QList<quint32> indexes_;
  QList<QPointF> positions_;
};

}  // namespace qv
