// Keyboard and mouse input in the editor control's own terms: virtual-key
// codes (the numbering key-stroke macros record) and shift states.
#pragma once

namespace qv {

using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1u << 0;
inline constexpr TShiftState ssAlt = 1u << 1;
inline constexpr TShiftState ssCtrl = 1u << 2;
inline constexpr TShiftState ssLeft = 1u << 3;   // left mouse button down
inline constexpr TShiftState ssRight = 1u << 4;
inline constexpr TShiftState ssMiddle = 1u << 5;
inline constexpr TShiftState ssDouble = 1u << 6;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Virtual-key codes.
inline constexpr int vkBack = 0x08;
inline constexpr int vkTab = 0x09;
inline constexpr int vkReturn = 0x0D;
inline constexpr int vkShift = 0x10;
inline constexpr int vkControl = 0x11;
inline constexpr int vkEscape = 0x1B;
inline constexpr int vkPrior = 0x21;  // PageUp
inline constexpr int vkNext = 0x22;   // PageDown
inline constexpr int vkEnd = 0x23;
inline constexpr int vkHome = 0x24;
inline constexpr int vkLeft = 0x25;
inline constexpr int vkUp = 0x26;
inline constexpr int vkRight = 0x27;
inline constexpr int vkDown = 0x28;
inline constexpr int vkInsert = 0x2D;
inline constexpr int vkDelete = 0x2E;

}  // namespace qv
