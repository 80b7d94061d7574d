/*
 * Builds a symbol in a byte matrix whose cells start as kEmpty. Function patterns go in first,
 * then format and version information. Data placement then fills only the cells still empty, under
 * the chosen mask, and that order is what keeps data off the reserved cells. The BCH helpers
 * produce the format and version words. FMatrixUtilError is set by these steps and never cleared
 * by them.
 */
#include "barcode/matrix/qr/TMatrixUtil.h"

#include "barcode/matrix/qr/TMaskUtil.h"

#include <bit>
#include <stdexcept>

namespace {

constexpr int kTypeInfoPoly = 0x537;
constexpr int kTypeInfoMaskPattern = 0x5412;
constexpr int kVersionInfoPoly = 0x1F25;

} // namespace

// Shifts the value up by the degree of poly, then XORs in poly aligned under the top set bit until
// fewer bits remain than poly has. E.g. value 1 with poly 7 (binary 111): 1 becomes 100, and XOR
// with 111 leaves 011 = 3. A negative value or non-positive poly gives 0.
int TMatrixUtil::CalculateBCHCode(int value, int poly)
{
    if (poly <= 0 || value < 0)
        return 0;
    auto bitLength = [](int v) { return static_cast<int>(std::bit_width(static_cast<unsigned>(v))); };
    const int msbSetInPoly = bitLength(poly);
    value <<= msbSetInPoly - 1;
    while (bitLength(value) >= msbSetInPoly)
        value ^= poly << (bitLength(value) - msbSetInPoly);
    return value;
}

int TMatrixUtil::MakeTypeInfoBits(const TErrorCorrectionLevel& ecLevel, int maskPattern)
{
    // Five bits: the level's two bits above the three mask bits. E.g. level bits 1 and mask 3 give
    // (1 << 3) | 3 = 11; the ten-bit remainder goes below them.
    const int typeInfo = ((ecLevel.Bits() & 3) << 3) | (maskPattern & 7);
    return ((typeInfo << 10) | CalculateBCHCode(typeInfo, kTypeInfoPoly)) ^ kTypeInfoMaskPattern;
}

int TMatrixUtil::MakeVersionInfoBits(int versionNumber)
{
    const int v = versionNumber & 0x3F;
    // Six version bits above a twelve-bit remainder make the 18-bit word.
    return (v << 12) | CalculateBCHCode(v, kVersionInfoPoly);
}

void TMatrixUtil::SetFunctionModule(int x, int y, bool dark, TByteMatrix& matrix)
{
    // A function module written onto a cell that is no longer kEmpty sets the flag but is still
    // written, so overlaps are recorded, not stopped.
    if (matrix.Raw(x, y) != TByteMatrix::kEmpty)
        FMatrixUtilError = true;
    matrix.SetBoolean(x, y, dark);
}

void TMatrixUtil::EmbedPositionDetectionPattern(int x0, int y0, TByteMatrix& matrix)
{
    for (int dy = 0; dy < 7; ++dy)
        for (int dx = 0; dx < 7; ++dx) {
            const bool ring = dx == 0 || dx == 6 || dy == 0 || dy == 6;
            const bool centre = dx >= 2 && dx <= 4 && dy >= 2 && dy <= 4;
            SetFunctionModule(x0 + dx, y0 + dy, ring || centre, matrix);
        }
}

void TMatrixUtil::EmbedAlignmentPattern(int cx, int cy, TByteMatrix& matrix)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const bool ring = dx == -2 || dx == 2 || dy == -2 || dy == 2;
            SetFunctionModule(cx + dx, cy + dy, ring || (dx == 0 && dy == 0), matrix);
        }
}

void TMatrixUtil::EmbedBasicPatterns(const TVersion& version, TByteMatrix& matrix)
{
    const int w = matrix.Width();
    // Finder patterns in three corners, with light separators on their inner edges.
    EmbedPositionDetectionPattern(0, 0, matrix);
    EmbedPositionDetectionPattern(w - 7, 0, matrix);
    EmbedPositionDetectionPattern(0, w - 7, matrix);
    for (int x = 0; x < 8; ++x) {
        SetFunctionModule(x, 7, false, matrix);
        SetFunctionModule(w - 8 + x, 7, false, matrix);
        SetFunctionModule(x, w - 8, false, matrix);
    }
    for (int y = 0; y < 7; ++y) {
        SetFunctionModule(7, y, false, matrix);
        SetFunctionModule(w - 8, y, false, matrix);
        SetFunctionModule(7, w - 7 + y, false, matrix);
    }
    // The dark module beside the lower-left finder.
    if (matrix.Raw(8, w - 8) == 0)
        FMatrixUtilError = true;
    matrix.SetInteger(8, w - 8, 1);
    // Alignment patterns wherever their centre is still free.
    const auto centres = version.AlignmentPatternCenters();
    // A centre already filled lies in a finder or separator, so those centre combinations get no
    // pattern; only free centres get a 5 x 5 pattern.
    for (const int cy : centres)
        for (const int cx : centres)
            if (matrix.Raw(cx, cy) == TByteMatrix::kEmpty)
                EmbedAlignmentPattern(cx, cy, matrix);
    // Timing patterns between the finders.
    for (int i = 8; i < w - 8; ++i) {
        // Even positions are dark, so both timing lines start dark at 8 and alternate. Cells
        // already taken by alignment patterns keep their modules, which is why timing is placed
        // after them.
        const bool dark = (i % 2) == 0;
        if (matrix.Raw(i, 6) == TByteMatrix::kEmpty)
            matrix.SetBoolean(i, 6, dark);
        if (matrix.Raw(6, i) == TByteMatrix::kEmpty)
            matrix.SetBoolean(6, i, dark);
    }
}

void TMatrixUtil::EmbedTypeInfo(const TErrorCorrectionLevel& ecLevel, int maskPattern, TByteMatrix& matrix) const
{
    const int w = matrix.Width();
    const int typeInfo = MakeTypeInfoBits(ecLevel, maskPattern);
    for (int i = 0; i < 15; ++i) {
        const bool bit = ((typeInfo >> i) & 1) != 0;
        matrix.SetBoolean(kTypeInfoCoordinates[i][0], kTypeInfoCoordinates[i][1], bit);
        // Second copy: bits 0 to 7 run leftward along row 8 from the right edge, and bits 8 to 14
        // run down column 8 over the last seven rows; at width 21, bit 8 lands on row 14.
        if (i < 8)
            matrix.SetBoolean(w - 1 - i, 8, bit);
        else
            matrix.SetBoolean(8, w - 15 + i, bit);
    }
}

void TMatrixUtil::MaybeEmbedVersionInfo(const TVersion& version, TByteMatrix& matrix) const
{
    if (version.VersionNumber() < 7)
        return;
    const int w = matrix.Width();
    const int versionInfo = MakeVersionInfoBits(version.VersionNumber());
    for (int k = 0; k < 18; ++k) {
        const bool bit = ((versionInfo >> k) & 1) != 0;
        // Bit k fills a 6 x 3 block beside the lower-left finder and its transpose beside the
        // upper-right one; e.g. k = 4 lands at (1, w - 10) and (w - 10, 1).
        matrix.SetBoolean(k / 3, w - 11 + k % 3, bit);
        matrix.SetBoolean(w - 11 + k % 3, k / 3, bit);
    }
}

void TMatrixUtil::EmbedDataBits(const TBitArray& dataBits, int maskPattern, TByteMatrix& matrix)
{
    const int w = matrix.Width();
    const int size = dataBits.GetSize();
    // Any pattern outside 0..7, such as -1, places the bits unmasked.
    const bool masked = maskPattern >= 0 && maskPattern < 8;
    const auto& period = kMaskPeriod[static_cast<std::size_t>(masked ? maskPattern : 0)];
    std::uint8_t* cells = matrix.GetArray().data();
    int bitIndex = 0;
    int direction = -1;
    int x = w - 1;
    int y = w - 1;
    // Column pairs are walked from the right edge, upward first, reversing direction at each edge.
    // At width 21 the pairs run from (20,19) down to (8,7), then skip column 6 for (5,4), (3,2)
    // and (1,0).
    while (x > 0) {
        if (x == 6) // the vertical timing pattern's column is skipped as a whole
            --x;
        while (y >= 0 && y < w) {
            const auto& maskRow = period[static_cast<std::size_t>(y % 12)];
            for (int i = 0; i < 2; ++i) {
                const int xx = x - i;
                std::uint8_t& cell = cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + xx];
                // Cells not kEmpty hold function patterns or format information and take no bit;
                // in each pair the right cell is filled first.
                if (cell != TByteMatrix::kEmpty)
                    continue;
                bool bit = false;
                // Once the data bits run out, the remaining cells get light modules, which are
                // still masked.
                if (bitIndex < size)
                    bit = dataBits.Get(bitIndex++);
                if (masked && maskRow[static_cast<std::size_t>(xx % 6)])
                    bit = !bit;
                cell = bit ? 1 : 0;
            }
            y += direction;
        }
        direction = -direction;
        y += direction;
        x -= 2;
    }
    // Fewer free cells than data bits leaves bits unplaced; only the flag records it.
    if (bitIndex != size)
        FMatrixUtilError = true;
}

void TMatrixUtil::BuildMatrix(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel, const TVersion& version,
    int maskPattern, TByteMatrix& matrix)
{
    const int w = version.GetDimensionForVersion();
    if (matrix.Width() != w || matrix.Height() != w)
        throw std::invalid_argument("matrix does not match the version");
    // Clearing to kEmpty first is what lets every later step tell free cells from placed ones.
    ClearMatrix(matrix);
    EmbedBasicPatterns(version, matrix);
    EmbedTypeInfo(ecLevel, maskPattern, matrix);
    MaybeEmbedVersionInfo(version, matrix);
    EmbedDataBits(dataBits, maskPattern, matrix);
}
