#include "barcode/matrix/datamatrix/DataMatrixPlacement.h"

#include "barcode/matrix/frxBarcode2DBase.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace datamatrix {
namespace {

class Placer {
public:
    Placer(std::int32_t* place, int nrow, int ncol)
        : place_(place)
        , nrow_(nrow)
        , ncol_(ncol)
    {
    }

    void run()
    {
        int codeword = 1;
        int row = 4;
        int col = 0;
        do {
            if (row == nrow_ && col == 0)
                corner1(codeword++);
            if (row == nrow_ - 2 && col == 0 && ncol_ % 4 != 0)
                corner2(codeword++);
            if (row == nrow_ - 2 && col == 0 && ncol_ % 8 == 4)
                corner3(codeword++);
            if (row == nrow_ + 4 && col == 2 && ncol_ % 8 == 0)
                corner4(codeword++);
            // Up and to the right.
            do {
                if (row < nrow_ && col >= 0 && at(row, col) == 0)
                    nominal(row, col, codeword++);
                row -= 2;
                col += 2;
            } while (row >= 0 && col < ncol_);
            row += 1;
            col += 3;
            // Down and to the left.
            do {
                if (row >= 0 && col < ncol_ && at(row, col) == 0)
                    nominal(row, col, codeword++);
                row += 2;
                col -= 2;
            } while (row < nrow_ && col >= 0);
            row += 3;
            col += 1;
        } while (row < nrow_ || col < ncol_);
        // Sizes whose area is not a multiple of 8 modules leave the
        // bottom-right 2 x 2 corner: a fixed checker of dark and light.
        if (at(nrow_ - 1, ncol_ - 1) == 0) {
            at(nrow_ - 1, ncol_ - 1) = kFixedDark;
            at(nrow_ - 2, ncol_ - 2) = kFixedDark;
        }
    }

private:
    std::int32_t& at(int row, int col) { return place_[row * ncol_ + col]; }

    void module(int row, int col, int codeword, int bit)
    {
        if (row < 0) {
            row += nrow_;
            col += 4 - ((nrow_ + 4) % 8);
        }
        if (col < 0) {
            col += ncol_;
            row += 4 - ((ncol_ + 4) % 8);
        }
        at(row, col) = 8 * codeword + bit;
    }

    // The usual L-shaped codeword whose last bit lands on (row, col).
    void nominal(int row, int col, int codeword)
    {
        module(row - 2, col - 2, codeword, 0);
        module(row - 2, col - 1, codeword, 1);
        module(row - 1, col - 2, codeword, 2);
        module(row - 1, col - 1, codeword, 3);
        module(row - 1, col, codeword, 4);
        module(row, col - 2, codeword, 5);
        module(row, col - 1, codeword, 6);
        module(row, col, codeword, 7);
    }

    void corner1(int codeword)
    {
        module(nrow_ - 1, 0, codeword, 0);
        module(nrow_ - 1, 1, codeword, 1);
        module(nrow_ - 1, 2, codeword, 2);
        module(0, ncol_ - 2, codeword, 3);
        module(0, ncol_ - 1, codeword, 4);
        module(1, ncol_ - 1, codeword, 5);
        module(2, ncol_ - 1, codeword, 6);
        module(3, ncol_ - 1, codeword, 7);
    }

    void corner2(int codeword)
    {
        module(nrow_ - 3, 0, codeword, 0);
        module(nrow_ - 2, 0, codeword, 1);
        module(nrow_ - 1, 0, codeword, 2);
        module(0, ncol_ - 4, codeword, 3);
        module(0, ncol_ - 3, codeword, 4);
        module(0, ncol_ - 2, codeword, 5);
        module(0, ncol_ - 1, codeword, 6);
        module(1, ncol_ - 1, codeword, 7);
    }

    void corner3(int codeword)
    {
        module(nrow_ - 3, 0, codeword, 0);
        module(nrow_ - 2, 0, codeword, 1);
        module(nrow_ - 1, 0, codeword, 2);
        module(0, ncol_ - 2, codeword, 3);
        module(0, ncol_ - 1, codeword, 4);
        module(1, ncol_ - 1, codeword, 5);
        module(2, ncol_ - 1, codeword, 6);
        module(3, ncol_ - 1, codeword, 7);
    }

    void corner4(int codeword)
    {
        module(nrow_ - 1, 0, codeword, 0);
        module(nrow_ - 1, ncol_ - 1, codeword, 1);
        module(0, ncol_ - 3, codeword, 2);
        module(0, ncol_ - 2, codeword, 3);
        module(0, ncol_ - 1, codeword, 4);
        module(1, ncol_ - 3, codeword, 5);
        module(1, ncol_ - 2, codeword, 6);
        module(1, ncol_ - 1, codeword, 7);
    }

    std::int32_t* place_;
    int nrow_;
    int ncol_;
};

} // namespace

void buildMappingMatrix(std::vector<std::int32_t>& place, int nrow, int ncol)
{
    // The wrap rules reach up to four rows and columns back; every symbol
    // size has at least six of each.
    if (nrow < 6 || ncol < 6)
        throw std::logic_error("mapping matrix too small");
    place.assign(static_cast<std::size_t>(nrow) * static_cast<std::size_t>(ncol), kFixedLight);
    Placer(place.data(), nrow, ncol).run();
}

namespace {

// The bits of a byte spread to eight bytes of 0 or 1, most significant bit
// in the first byte (in memory order).
constexpr std::array<std::uint64_t, 256> makeBitBytes()
{
    std::array<std::uint64_t, 256> t {};
    for (int v = 0; v < 256; ++v)
        for (int b = 0; b < 8; ++b)
            t[v] |= static_cast<std::uint64_t>((v >> (7 - b)) & 1) << (8 * b);
    return t;
}
constexpr std::array<std::uint64_t, 256> kBitBytes = makeBitBytes();

// Packs eight bytes of 0 or 1 into one byte, the first in the most
// significant bit: the multiplication moves byte i's bit to bit 63 - i.
std::uint8_t packEight(const std::uint8_t* modules)
{
    std::uint64_t x;
    std::memcpy(&x, modules, 8);
    return static_cast<std::uint8_t>((x * 0x8040201008040201ULL) >> 56);
}

static_assert(std::endian::native == std::endian::little, "the packing tricks read bytes little endian");

// A row of `columns` modules with every byte `pattern`, the bits past the
// last column cleared.
void fillRow(std::uint8_t* out, int columns, std::uint8_t pattern)
{
    const int full = columns / 8;
    std::fill_n(out, full, pattern);
    if (columns % 8 != 0)
        out[full] = static_cast<std::uint8_t>(pattern & (0xFF << (8 - columns % 8)));
}

} // namespace

void drawSymbol(const SymbolAttributes& symbol, std::span<const std::int32_t> place,
    std::span<const std::uint8_t> codewords, std::vector<std::uint8_t>& image)
{
    const int stride = PackedRowStride(symbol.columns);
    const int ncol = symbol.mappingColumns();
    const int innerRows = symbol.regionRows - 2;
    const int innerColumns = symbol.regionColumns - 2;
    const std::size_t total = static_cast<std::size_t>(symbol.totalCodewords());
    if (place.size() != static_cast<std::size_t>(symbol.mappingRows()) * static_cast<std::size_t>(ncol)
        || codewords.size() < total)
        throw std::logic_error("mapping matrix does not match the symbol");

    // Whether the module of each mapping entry is dark: entries 8 x k + b
    // are bit b of codeword k, entry 1 a fixed dark module, 0 a light one.
    std::array<std::uint8_t, 8 * (kMaxTotalCodewords + 1)> darkOf;
    std::fill_n(darkOf.begin(), 8, 0);
    darkOf[kFixedDark] = 1;
    for (std::size_t k = 0; k < total; ++k)
        std::memcpy(&darkOf[8 * (k + 1)], &kBitBytes[codewords[k]], 8);
    // One row as a byte per module, then packed; zeros past the last column.
    std::array<std::uint8_t, 144 + 8> modules {};

    image.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(symbol.rows));
    for (int row = 0; row < symbol.rows; ++row) {
        std::uint8_t* out = image.data() + static_cast<std::size_t>(row) * stride;
        const int inRegion = row % symbol.regionRows;
        if (inRegion == 0) { // clock track: dark in every even column
            fillRow(out, symbol.columns, 0xAA);
            continue;
        }
        if (inRegion == symbol.regionRows - 1) { // finder: solid
            fillRow(out, symbol.columns, 0xFF);
            continue;
        }
        const std::int32_t* entry = place.data()
            + static_cast<std::size_t>((row / symbol.regionRows) * innerRows + inRegion - 1)
                * static_cast<std::size_t>(ncol);
        const auto clock = static_cast<std::uint8_t>(row % 2); // right clock track: dark in odd rows
        std::uint8_t* module = modules.data();
        for (int col = 0; col < symbol.columns; col += symbol.regionColumns) {
            *module++ = 1; // finder: solid left column
            for (int i = 0; i < innerColumns; ++i)
                *module++ = darkOf[static_cast<std::size_t>(*entry++)];
            *module++ = clock;
        }
        for (int byte = 0; byte < stride; ++byte)
            out[byte] = packEight(modules.data() + 8 * byte);
    }
}

} // namespace datamatrix
