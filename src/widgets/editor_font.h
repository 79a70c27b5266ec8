// The editor's font: a fixed-pitch Japanese font found through fontconfig by
// default, and the cell metrics the grid is built from.
#pragma once

#include <QFont>

#include "widgets/view_geometry.h"

namespace qv {

// "Noto Sans Mono CJK JP", else "IPAGothic", else the system's fixed font;
// pointSize when above 0.
QFont DefaultEditorFont(int pointSize = 11);
// The font of a family name when it is installed, else DefaultEditorFont
// (settings written elsewhere may name fonts this system does not have).
QFont EditorFontNamed(const QString& family, int pointSize);

// Cell height (ascent + descent + leading) and the column width: the advance
// of "0" for a fixed-pitch font, the average character width otherwise.
TFontCell FontCellOf(const QFont& font);

}  // namespace qv
