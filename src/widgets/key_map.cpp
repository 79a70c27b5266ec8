/*
 * Translates Qt input for the editor control: a Qt key becomes its virtual-key code, modifiers and
 * mouse buttons become a shift-state bit set, and text crosses between QString and code page 932
 * by way of UTF-8 and the textio converters.
 */
#include "widgets/key_map.h"

#include <array>
#include <utility>

#include "textio/unicode.h"

namespace qv {

// A linear search of the fixed pairs comes first, so Backtab and Enter share the codes of Tab and
// Return. Digits and letters keep their Qt value, and F1 to F24 count up from 0x70, so F3 gives
// 0x72. Any other key gives 0.
int VirtualKeyOf(int qtKey) {
  static constexpr std::array<std::pair<int, int>, 20> kKeys = {{
      {Qt::Key_Backspace, vkBack},  {Qt::Key_Tab, vkTab},      {Qt::Key_Backtab, vkTab},
      {Qt::Key_Return, vkReturn},   {Qt::Key_Enter, vkReturn}, {Qt::Key_Shift, vkShift},
      {Qt::Key_Control, vkControl}, {Qt::Key_Escape, vkEscape}, {Qt::Key_PageUp, vkPrior},
      {Qt::Key_PageDown, vkNext},   {Qt::Key_End, vkEnd},      {Qt::Key_Home, vkHome},
      {Qt::Key_Left, vkLeft},       {Qt::Key_Up, vkUp},        {Qt::Key_Right, vkRight},
      {Qt::Key_Down, vkDown},       {Qt::Key_Insert, vkInsert}, {Qt::Key_Delete, vkDelete},
      {Qt::Key_Alt, 0x12},          {Qt::Key_Space, 0x20},
  }};
  for (const auto& [qt, vk] : kKeys) {
    if (qt == qtKey) return vk;
  }
  if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) {
    return qtKey;  // the same codes as the virtual keys
  }
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 0x70 + (qtKey - Qt::Key_F1);
  return 0;
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState s = 0;
  if (modifiers & Qt::ShiftModifier) s |= ssShift;
  if (modifiers & Qt::ControlModifier) s |= ssCtrl;
  if (modifiers & Qt::AltModifier) s |= ssAlt;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

// The count of replaced characters is written only when a pointer is given.
std::string ToCp932(const QString& text, int* unconvertible) {
  const QByteArray utf8 = text.toUtf8();
  std::size_t replaced = 0;
  std::string out = Utf8ToCp932(std::string_view(utf8.constData(), utf8.size()), &replaced);
  if (unconvertible) *unconvertible = static_cast<int>(replaced);
  return out;
}

QString FromCp932(std::string_view text) {
  const std::string utf8 = Cp932ToUtf8(text);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace qv
