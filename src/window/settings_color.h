// A colour of the settings files (a system colour resolved, "none" given a
// fallback) as the editor's colour and as a Qt colour.
#pragma once

#include <QColor>

#include "app/settings_values.h"
#include "editor/propset_editor.h"
#include "widgets/grid_painter.h"

namespace qv {

inline TColor SettingsTColor(TColorValue value, TColor none) {
  return value == kColorNone ? none : ResolveSystemColor(static_cast<TColor>(value));
}

inline QColor ColorOf(TColorValue value, const QColor& none) {
  return value == kColorNone ? none : ToQColor(ResolveSystemColor(static_cast<TColor>(value)));
}

}  // namespace qv
