#include "widgets/editor_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>

#include <cmath>

namespace qv {

QFont DefaultEditorFont(int pointSize) {
  const QStringList families = QFontDatabase::families();
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // Noto's U+005C is a backslash, as code, paths and patterns want; IPAGothic
  // draws it as a yen sign and is only the fallback.
  for (const char* name : {"Noto Sans Mono CJK JP", "IPAGothic"}) {
    if (families.contains(QString::fromLatin1(name))) {
      font = QFont(QString::fromLatin1(name));
      break;
    }
  }
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  if (pointSize > 0) font.setPointSize(pointSize);
  return font;
}

QFont EditorFontNamed(const QString& family, int pointSize) {
  if (!family.isEmpty() && QFontDatabase::families().contains(family)) {
    QFont font(family);
    font.setStyleHint(QFont::TypeWriter);
    if (pointSize > 0) font.setPointSize(pointSize);
    return font;
  }
  return DefaultEditorFont(pointSize);
}

TFontCell FontCellOf(const QFont& font) {
  const QFontMetricsF fm(font);
  TFontCell cell;
  cell.Height = static_cast<int>(std::ceil(fm.height() + std::max<qreal>(0, fm.leading())));
  // Japanese fixed-pitch fonts are "dual width" (double-width kanji), which
  // fontconfig may not call fixed pitch; equal advances of "i" and "M" tell
  // that the single-byte cell is the advance of "0".
  const bool monospaced = QFontInfo(font).fixedPitch() ||
                          fm.horizontalAdvance(QLatin1Char('i')) == fm.horizontalAdvance(QLatin1Char('M'));
  const qreal width = monospaced ? fm.horizontalAdvance(QLatin1Char('0')) : fm.averageCharWidth();
  cell.AveCharWidth = std::max(1, static_cast<int>(std::lround(width)));
  return cell;
}

}  // namespace qv
