// Rows and data columns of the symbol: a fixed grid grown to fit, or data
// columns from the wanted aspect ratio and the module shape.
#include "barcode/matrix/pdf417/frxBarcodePDF417_internal.h"

#include <algorithm>
#include <cmath>

namespace pdf417 {
namespace {

    constexpr int kMinColumns = 1;
    constexpr int kMaxColumns = 30;
    constexpr int kMinRows = 3;
    constexpr int kMaxRows = 90;
    constexpr long double kMinAspect = 0.001L;
    constexpr long double kMaxAspect = 1000.0L;

    // The two grids of exactly 928 codewords; wide symbols keep wide.
    [[nodiscard]] Grid MaximumGrid(int columns) { return columns > 21 ? Grid { 29, 32 } : Grid { 16, 58 }; }

    // Columns from the aspect ratio r (height / width) and the module shape y
    // (module height / width), solving the symbol's height/width = r for the
    // column count. Anything not finite ends at a clamp.
    [[nodiscard]] int ColumnsForAspect(long double r, long double y, int total)
    {
        const long double b = 73.0L * r - 4.0L;
        const long double q = (std::sqrt(b * b + 68.0L * r * total * y) - b) / (34.0L * r);
        const long double rounded = q + 0.5L;
        if (!(rounded >= kMinColumns)) // NaN too
            return kMinColumns;
        if (rounded >= kMaxColumns)
            return kMaxColumns;
        return static_cast<int>(rounded);
    }

} // namespace

Grid SizeGrid(int dataCount, int ecCount, GridRequest& request)
{
    Grid grid { std::clamp(request.columns, kMinColumns, kMaxColumns), std::clamp(request.rows, kMinRows, kMaxRows) };
    const int needed = dataCount + ecCount;
    int total;
    if (request.columns != 0 && request.rows != 0) {
        total = grid.columns * grid.rows;
        if (total > kMaxCodewords) {
            grid = MaximumGrid(grid.columns);
            total = kMaxCodewords;
        }
        if (total < needed) {
            total = needed;
            grid.columns = (total - 1) / grid.rows + 1;
            if (grid.columns > kMaxColumns) {
                grid.columns = kMaxColumns;
                grid.rows = (total - 1) / kMaxColumns + 1;
            }
            total = grid.columns * grid.rows;
        }
    } else {
        long double& r = request.aspectRatio;
        if (!(r >= kMinAspect)) // NaN too
            r = kMinAspect;
        if (r > kMaxAspect)
            r = kMaxAspect;
        const long double y = request.pixelWidth == 0
            ? 3.0L
            : static_cast<long double>(request.pixelHeight) / static_cast<long double>(request.pixelWidth);
        grid.columns = ColumnsForAspect(r, y, needed);
        total = needed;
        grid.rows = (total - 1) / grid.columns + 1;
        if (grid.rows < kMinRows)
            grid.rows = kMinRows;
        if (grid.rows > kMaxRows) {
            grid.rows = kMaxRows;
            grid.columns = (total - 1) / kMaxRows + 1;
        }
        total = grid.columns * grid.rows;
    }
    if (total > kMaxCodewords)
        grid = MaximumGrid(grid.columns);
    return grid;
}

} // namespace pdf417
