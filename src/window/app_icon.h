// The program's icon, drawn in code (the same picture as data/qveditor2.svg,
// which the desktop entry installs), so that it needs no image plugin.
#pragma once

#include <QIcon>

namespace qv {

QIcon ApplicationIcon();

}  // namespace qv
