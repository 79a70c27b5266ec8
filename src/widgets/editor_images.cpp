#include "widgets/editor_images.h"

#include <array>

namespace qv {

namespace {

// Digit glyphs, 4 x 7 pixels ('#' set). The 1 uses the first two columns.
constexpr const char* kDigitGlyphs[10][7] = {
    {".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."},
    {".#..", "##..", ".#..", ".#..", ".#..", ".#..", ".#.."},
    {".##.", "#..#", "...#", "..#.", ".#..", "#...", "####"},
    {"###.", "...#", "...#", ".##.", "...#", "...#", "###."},
    {"..#.", ".##.", "#.#.", "#.#.", "####", "..#.", "..#."},
    {"####", "#...", "###.", "...#", "...#", "#..#", ".##."},
    {".##.", "#...", "#...", "###.", "#..#", "#..#", ".##."},
    {"####", "...#", "..#.", "..#.", ".#..", ".#..", ".#.."},
    {".##.", "#..#", "#..#", ".##.", "#..#", "#..#", ".##."},
    {".##.", "#..#", "#..#", ".###", "...#", "...#", ".##."},
};

// A mark image: a round button ('.' is the transparent white, 'k' the
// outline, 'f' the mark's colour, 'h' a light highlight).
constexpr const char* kMarkPattern[11] = {
    "...kkkkk...", ".kkfffffkk.", ".kfhhffffk.", "kfhhffffffk", "kfhfffffffk", "kfffffffffk",
    "kfffffffffk", "kfffffffffk", ".kfffffffk.", ".kkfffffkk.", "...kkkkk...",
};

// Mark 10 is the bookmark.
constexpr QRgb kMarkColors[6] = {0xFF2060E0, 0xFF20A020, 0xFFE02020,
                                 0xFF10A0A0, 0xFFA020A0, 0xFFA08000};

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kWhite = 0xFFFFFFFF;

// The digit image pattern: a dark box with the digit in white; its corners
// are red, the transparent colour.
QImage DigitImage(int digit) {
  QImage img(8, 11, QImage::Format_RGB32);
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool corner = (x == 0 || x == 7) && (y == 0 || y == 10);
      const bool edge = x == 0 || x == 7 || y == 0 || y == 10;
      const bool ink = x >= 2 && x < 6 && y >= 2 && y < 9 && kDigitGlyphs[digit][y - 2][x - 2] == '#';
      img.setPixel(x, y, corner ? kRed : edge ? 0xFF000040 : ink ? kWhite : 0xFF000080);
    }
  }
  return WithTransparentColor(img, QColor(kRed));
}

QImage MarkImage(int index) {
  QImage img(11, 11, QImage::Format_RGB32);
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 11; ++x) {
      const char c = kMarkPattern[y][x];
      img.setPixel(x, y, c == 'k' ? 0xFF202020 : c == 'f' ? kMarkColors[index] : c == 'h' ? 0xFFE8E8E8 : kWhite);
    }
  }
  return WithTransparentColor(img, QColor(kWhite));
}

QBitmap RulerGlyph(int digit) {
  QImage img(RulerDigitWidth(digit), kRulerDigitHeight, QImage::Format_Mono);
  img.setColor(0, qRgb(255, 255, 255));
  img.setColor(1, qRgb(0, 0, 0));
  img.fill(0);
  // The glyph sits one pixel below the cell's top.
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < img.width() && x < 4; ++x) {
      if (kDigitGlyphs[digit][y][x] == '#') img.setPixel(x, y + 1, 1);
    }
  }
  return QBitmap::fromImage(img);
}

int Clamp(int i, int count) { return i < 0 ? 0 : (i >= count ? count - 1 : i); }

}  // namespace

QImage WithTransparentColor(const QImage& image, QColor color) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = color.rgb() & 0xFFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
    }
  }
  return out;
}

int TImageList::Add(const QImage& image) {
  images_.push_back(transparent_.isValid() ? WithTransparentColor(image, transparent_) : image);
  return Count() - 1;
}

const QImage* TImageList::Image(int index) const {
  if (index < 0 || index >= Count() || images_[index].isNull()) return nullptr;
  return &images_[index];
}

const QImage& BuiltinDigitImage(int digit) {
  static const auto* images = [] {
    auto* list = new std::array<QImage, 10>;
    for (int d = 0; d < 10; ++d) (*list)[d] = DigitImage(d);
    return list;
  }();
  return (*images)[Clamp(digit, 10)];
}

const QImage& BuiltinMarkImage(int index) {
  static const auto* images = [] {
    auto* list = new std::array<QImage, 6>;
    for (int i = 0; i < 6; ++i) (*list)[i] = MarkImage(i);
    return list;
  }();
  return (*images)[Clamp(index, 6)];
}

// Made once and kept to the end of the program (pixmaps must not outlive
// the application object, so they are never destroyed).
const QBitmap& RulerDigitGlyph(int digit) {
  static const auto* glyphs = [] {
    auto* list = new std::array<QBitmap, 10>;
    for (int d = 0; d < 10; ++d) (*list)[d] = RulerGlyph(d);
    return list;
  }();
  return (*glyphs)[Clamp(digit, 10)];
}

int RulerDigitWidth(int digit) { return digit == 1 ? 3 : 5; }

}  // namespace qv
