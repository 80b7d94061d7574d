#pragma once
// Colours as the original platform stored them: 0x00BBGGRR, with clNone as
// the "no colour" marker.
#include <cstdint>

namespace platform {

using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clNone = 0x1FFFFFFF;

[[nodiscard]] constexpr int redOf(TColor c) { return c & 0xFF; }
[[nodiscard]] constexpr int greenOf(TColor c) { return (c >> 8) & 0xFF; }
[[nodiscard]] constexpr int blueOf(TColor c) { return (c >> 16) & 0xFF; }

} // namespace platform
