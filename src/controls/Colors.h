// Colours as the program stores them: red in the lowest byte, then green, then
// blue. A value with the high byte set names a system colour by its index in
// the low byte; the controls resolve it through their palette when drawing.
#pragma once

#include <cstdint>

class QColor;
class QPalette;

namespace quenlor {

using TColor = std::uint32_t;

inline constexpr TColor kSystemColorFlag = 0xFF000000u;

inline constexpr TColor clRed = 0x000000FFu;
inline constexpr TColor clYellow = 0x0000FFFFu;
inline constexpr TColor clLime = 0x0000FF00u;
inline constexpr TColor clAqua = 0x00FFFF00u;
inline constexpr TColor clPurple = 0x00800080u;
inline constexpr TColor clBlue = 0x00FF0000u;
inline constexpr TColor clWhite = 0x00FFFFFFu;
inline constexpr TColor clBlack = 0x00000000u;
inline constexpr TColor clWindowText = kSystemColorFlag | 8u;
inline constexpr TColor clBtnFace = kSystemColorFlag | 15u;

// The colour with the given channels; each is taken modulo 256.
constexpr TColor RGBColor(int red, int green, int blue) {
  return TColor(red & 0xFF) | (TColor(green & 0xFF) << 8) | (TColor(blue & 0xFF) << 16);
}

// A plain colour as is; a system colour through the palette's nearest role.
QColor ToQColor(TColor c, const QPalette& palette);

// The reverse for plain colours: a QColor's red, green and blue as a TColor.
TColor FromQColor(const QColor& color);

}  // namespace quenlor
