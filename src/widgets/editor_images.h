// Images of the editor's margins: the image bar's digit images (row marks
// 0-9, 8 x 11 pixels) and mark images (row marks 10-15, 11 x 11 pixels), and
// the ruler's digit font (5 x 9-pixel cells, the 1 three pixels wide). The
// built-in ones are pixel patterns in code, turned into images once. An
// editor may be given image lists of its own that are used first.
#pragma once

#include <QBitmap>
#include <QColor>
#include <QImage>
#include <vector>

namespace qv {

// A list of images addressed by index. With a transparent colour set,
// pixels of that colour in the images added afterwards are left out.
class TImageList {
 public:
  void SetTransparentColor(QColor color) { transparent_ = color; }
  // Appends an image; returns its index.
  int Add(const QImage& image);
  void Clear() { images_.clear(); }
  int Count() const { return static_cast<int>(images_.size()); }
  // The image with the index, or null when the list holds none.
  const QImage* Image(int index) const;

 private:
  std::vector<QImage> images_;
  QColor transparent_;
};

// The image with `color`'s pixels made transparent.
QImage WithTransparentColor(const QImage& image, QColor color);

// Built-in image of mark digit 0-9 (8 x 11, drawn from a pattern whose
// transparent colour is red).
const QImage& BuiltinDigitImage(int digit);
// Built-in image of mark 10-15, by mark - 10 (11 x 11, transparent colour white).
const QImage& BuiltinMarkImage(int index);

// The ruler's digit font: a 1-bit glyph per digit, drawn in the pen colour.
const QBitmap& RulerDigitGlyph(int digit);
// Width of a digit's cell: 5 pixels, 3 for the digit 1.
int RulerDigitWidth(int digit);
inline constexpr int kRulerDigitHeight = 9;

}  // namespace qv
