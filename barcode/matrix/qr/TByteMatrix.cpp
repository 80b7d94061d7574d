/*
 * Allocates the row-major module grid with sizes clamped at zero and every cell zero, and can
 * refill every cell with one value.
 */
#include "barcode/matrix/qr/TByteMatrix.h"

#include <algorithm>

TByteMatrix::TByteMatrix(int width, int height)
    : FWidth(std::max(width, 0))
    , FHeight(std::max(height, 0))
    , FBytes(static_cast<std::size_t>(FWidth) * static_cast<std::size_t>(FHeight), 0)
{
}

void TByteMatrix::Clear(std::uint8_t value) { std::fill(FBytes.begin(), FBytes.end(), value); }
