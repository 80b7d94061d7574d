/*
 * Holds the settings every two-dimensional encoder shares and the packed module image, and derives
 * the symbol's size in report pixels from both. The base setters only store their values. Assign
 * copies the settings and the text but not the image, so the target keeps its own module image
 * until an encoder re-encodes. Encoders replace the image through SetImage, which checks its
 * length against the packed row stride, and readers test single modules with IsDark.
 */
#include "barcode/matrix/frxBarcode2DBase.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <utility>

TfrxBarcode2DBase::TfrxBarcode2DBase() = default;

void TfrxBarcode2DBase::Assign(const TfrxBarcode2DBase& src)
{
    FShowText = src.FShowText;
    FRotation = src.FRotation;
    FText = src.FText;
    FZoom = src.FZoom;
    PixelWidth = src.PixelWidth;
    PixelHeight = src.PixelHeight;
    FFontScaled = src.FFontScaled;
    FFont = src.FFont;
    FColor = src.FColor;
    FColorBar = src.FColorBar;
    FErrorText = src.FErrorText;
    QuietZone = src.QuietZone;
}

void TfrxBarcode2DBase::SetShowText(bool value) { FShowText = value; }
void TfrxBarcode2DBase::SetRotation(int value) { FRotation = value; }
void TfrxBarcode2DBase::SetText(const std::u16string& value)
{
    if (FText != value)
        FText = value;
}
void TfrxBarcode2DBase::SetZoom(long double value) { FZoom = value; }
void TfrxBarcode2DBase::SetFontScaled(bool value) { FFontScaled = value; }
void TfrxBarcode2DBase::SetFont(const platform::Font& value) { FFont = value; }
void TfrxBarcode2DBase::SetColor(platform::TColor value) { FColor = value; }
void TfrxBarcode2DBase::SetColorBar(platform::TColor value) { FColorBar = value; }
void TfrxBarcode2DBase::SetErrorText(const std::u16string& value) { FErrorText = value; }

namespace {

// Module sizes and quiet zones come from templates: sums that leave the
// 32-bit range stop at its edge instead of wrapping.
int saturated(std::int64_t v)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

int TfrxBarcode2DBase::GetWidth() const
{
    // Example: 21 columns of 2 pixels with a quiet zone of 4 give 42 + 8 = 50; the 64-bit sum is
    // clamped before it is narrowed.
    return saturated(std::int64_t { FWidth } * PixelWidth + 2 * std::int64_t { QuietZone });
}

int TfrxBarcode2DBase::GetHeight() const
{
    // The footer band counts only while ShowText is on; rows scale by PixelHeight, so modules may
    // be taller than they are wide.
    return saturated(
        std::int64_t { FHeight } * PixelHeight + 2 * std::int64_t { QuietZone } + (FShowText ? GetFooterHeight() : 0));
}

int TfrxBarcode2DBase::GetFooterHeight() const
{
    const int fh = std::abs(FFont.Height());
    // A quarter of the font height is added as a gap: a height of 12 or -12 gives 12 + 3 = 15.
    return saturated(std::int64_t { fh } + fh / 4);
}

bool TfrxBarcode2DBase::IsDark(int row, int column) const
{
    // Positions outside the image read as light, and so does every position once ClearImage has
    // set both sizes to zero.
    if (row < 0 || row >= FHeight || column < 0 || column >= FWidth)
        return false;
    // Example: with 21 columns the stride is 3 bytes, so row 2, column 10 is byte 7 under the mask
    // 0x80 >> 2 = 0x20.
    const std::size_t index = static_cast<std::size_t>(row) * PackedRowStride(FWidth) + column / 8;
    return index < FImage.size() && (FImage[index] & (0x80 >> (column % 8))) != 0;
}

void TfrxBarcode2DBase::SetImage(std::vector<std::uint8_t> image, int width, int height)
{
    // A 21 by 21 image must hold exactly 3 * 21 = 63 bytes; on a mismatch the throw leaves the
    // previous image and sizes untouched.
    if (width < 0 || height < 0
        || image.size() != static_cast<std::size_t>(PackedRowStride(width)) * static_cast<std::size_t>(height))
        throw std::logic_error("module image does not match its size");
    FImage = std::move(image);
    FWidth = width;
    FHeight = height;
}

void TfrxBarcode2DBase::ClearImage()
{
    FImage.clear();
    FWidth = 0;
    FHeight = 0;
}
