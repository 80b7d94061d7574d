#pragma once
// A font as a plain value (name, size, style, colour), so the encoders stay
// free of any drawing library; the canvas turns it into a real font.
#include "platform/system/Color.h"
#include "platform/system/Rounding.h"

#include <cstdint>
#include <limits>
#include <string>

namespace platform {

enum FontStyle : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

inline constexpr int kScreenPixelsPerInch = 96;

struct Font {
    std::string Name = "Arial";
    int Size = 9; // points
    int Style = 0; // FontStyle flags
    TColor Color = clBlack;

    // Height in pixels at the given resolution, negative as the platform's
    // convention for a character height (Arial 9 at 96 dpi is -12).
    [[nodiscard]] int Height(int pixelsPerInch = kScreenPixelsPerInch) const
    {
        // mulDiv saturates; its lowest value has no positive counterpart.
        const std::int32_t h = mulDiv(Size, pixelsPerInch, 72);
        return h == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max() : -h;
    }

    bool operator==(const Font&) const = default;
};

} // namespace platform
