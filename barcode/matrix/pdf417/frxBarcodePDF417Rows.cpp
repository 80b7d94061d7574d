// The rows of the symbol: start pattern, left row indicator, the row's data
// codewords, right row indicator and stop pattern, each codeword in the
// cluster of its row (0, 3, 6 repeating from the top).
#include "barcode/matrix/pdf417/frxBarcodePDF417_internal.h"
#include "barcode/matrix/pdf417/frxBarcodePDF417_tables.h"

namespace pdf417 {
namespace {

    // Writes patterns left to right into one packed row, most significant bit first.
    class RowWriter {
    public:
        explicit RowWriter(std::uint8_t* row)
            : out_(row)
        {
        }
        void Put(std::uint32_t pattern, int modules)
        {
            acc_ = (acc_ << modules) | pattern;
            bits_ += modules;
            while (bits_ >= 8) {
                bits_ -= 8;
                *out_++ = static_cast<std::uint8_t>(acc_ >> bits_);
            }
        }
        void Finish()
        {
            if (bits_ > 0)
                *out_ = static_cast<std::uint8_t>(acc_ << (8 - bits_));
        }

    private:
        std::uint8_t* out_;
        std::uint64_t acc_ = 0;
        int bits_ = 0;
    };

} // namespace

void RenderRows(const int* codewords, Grid grid, int level, std::vector<std::uint8_t>& image)
{
    const int stride = PackedRowStride(SymbolModuleWidth(grid.columns));
    image.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(grid.rows), 0);
    const int rowGroups = (grid.rows - 1) / 3;
    const int levelAndRest = 3 * level + (grid.rows - 1) % 3;
    const int lastColumn = grid.columns - 1;
    for (int i = 0; i < grid.rows; ++i) {
        const int cluster = i % 3;
        const std::uint32_t* patterns = kSymbolCharacters[cluster];
        const int base = 30 * (i / 3);
        int left, right;
        switch (cluster) {
        case 0:
            left = base + rowGroups;
            right = base + lastColumn;
            break;
        case 1:
            left = base + levelAndRest;
            right = base + rowGroups;
            break;
        default:
            left = base + lastColumn;
            right = base + levelAndRest;
            break;
        }
        RowWriter row(image.data() + static_cast<std::size_t>(i) * stride);
        row.Put(kStartPattern, 17);
        row.Put(patterns[left], 17);
        const int* cw = codewords + static_cast<std::size_t>(i) * grid.columns;
        for (int c = 0; c < grid.columns; ++c)
            row.Put(patterns[cw[c]], 17);
        row.Put(patterns[right], 17);
        row.Put(kStopPattern, 18);
        row.Finish();
    }
}

} // namespace pdf417
