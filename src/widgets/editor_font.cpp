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
  for (const char* name : {"IPAGothic", "Noto Sans Mono CJK JP"}) {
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

TFontCell FontCellOf(const QFont& font) {
  const QFontMetricsF fm(font);
  TFontCell cell;
  cell.Height = static_cast<int>(std::ceil(fm.height() + std::max<qreal>(0, fm.leading())));
  const qreal width = QFontInfo(font).fixedPitch() ? fm.horizontalAdvance(QLatin1Char('0'))
                                                   : fm.averageCharWidth();
  cell.AveCharWidth = std::max(1, static_cast<int>(std::lround(width)));
  return cell;
}

}  // namespace qv
