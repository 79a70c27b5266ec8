/*
 * Paints the program's icon with QPainter at several pixel sizes and bundles them into one QIcon.
 */
#include "window/app_icon.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qv {
namespace {

QPixmap DrawIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Every shape is given on a 64 by 64 grid and scaled, so each size shows the same picture.
  p.scale(size / 64.0, size / 64.0);
  const QColor blue(0x2f, 0x4f, 0x7f);
  p.setPen(QPen(blue, 3));
  p.setBrush(QColor(0xfd, 0xfd, 0xfd));
  p.drawRoundedRect(QRectF(8, 4, 44, 56), 4, 4);
  QPainterPath fold;
  fold.moveTo(40, 4);
  fold.lineTo(40, 16);
  fold.lineTo(52, 16);
  p.setBrush(QColor(0xdf, 0xe7, 0xf2));
  p.drawPath(fold);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x5a, 0x6f, 0x8f));
  p.drawRect(QRectF(14, 22, 26, 3));
  p.drawRect(QRectF(14, 29, 20, 3));
  p.drawRect(QRectF(14, 43, 16, 3));
  p.setBrush(QColor(0xc0, 0x40, 0x40));
  p.drawRect(QRectF(18, 36, 22, 3));
  p.setBrush(blue);
  p.drawEllipse(QPointF(46, 46), 13, 13);
  QFont font;
  font.setPixelSize(15);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  // The character is centred in a square around the circle's centre (46, 46), in white over the
  // blue fill.
  p.drawText(QRectF(33, 33, 26, 26), Qt::AlignCenter, QStringLiteral("あ"));
  return pixmap;
}

}  // namespace

QIcon ApplicationIcon() {
  QIcon icon;
  // QIcon picks among these pixmaps by the size asked for.
  for (int size : {16, 22, 32, 48, 64, 128}) icon.addPixmap(DrawIcon(size));
  return icon;
}

}  // namespace qv
