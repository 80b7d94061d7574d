#pragma once
// Colours as Windows stored them: 0x00BBGGRR, with clNone as
// the "no colour" marker.
#include <cstdint>

namespace platform {

using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clNone = 0x1FFFFFFF;

// Windows also stored a system colour as its index with the
// top byte set (clBtnFace = 0xFF00000F); here that is the colour the
// platform showed by default. Other values pass unchanged.
[[nodiscard]] constexpr TColor fromSystemColor(TColor c)
{
    // 0x00BBGGRR of the indexes 0 (scroll bar) to 24 (tooltip background).
    constexpr TColor defaults[] = { 0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
        0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000,
        0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xE1FFFF };
    if (c >= 0)
        return c;
    const std::uint32_t index = static_cast<std::uint32_t>(c) & 0xFF;
    const bool system = (static_cast<std::uint32_t>(c) & 0xFFFFFF00u) == 0xFF000000u;
    return system && index < sizeof defaults / sizeof defaults[0] ? defaults[index] : clBlack;
}

[[nodiscard]] constexpr int redOf(TColor c) { return c & 0xFF; }
[[nodiscard]] constexpr int greenOf(TColor c) { return (c >> 8) & 0xFF; }
[[nodiscard]] constexpr int blueOf(TColor c) { return (c >> 16) & 0xFF; }

} // namespace platform
