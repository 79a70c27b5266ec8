// Keyboard input in the editor control's terms: Qt keys become virtual-key
// codes, modifiers a shift state, and typed text code-page-932 bytes.
#pragma once

#include <QString>
#include <Qt>
#include <string>

#include "editor/editor_keys.h"

namespace qv {

// The virtual-key code of a Qt key, or 0 when it has none.
int VirtualKeyOf(int qtKey);

// Shift, Ctrl and Alt of the keyboard modifiers and the mouse buttons held.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = {});

// Text in code page 932. `unconvertible` counts characters that code page
// 932 cannot hold (they become "?" and must be reported to the user).
std::string ToCp932(const QString& text, int* unconvertible);
QString FromCp932(std::string_view text);

}  // namespace qv
