#include "barcode/matrix/datamatrix/DataMatrixReedSolomon.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace datamatrix {
namespace {

// Registers and product rows are read and written eight bytes at a time; the
// bytes past k that this touches are never used (but r[k], reset to 0).
constexpr int kWord = 8;
constexpr int kRegisterBytes = (kMaxEcPerBlock + 1 + kWord - 1) / kWord * kWord + kWord;

// No coefficient is 0, so every product needs the tables only.
constexpr bool noZeroCoefficient()
{
    for (const auto& g : kGenerators)
        for (int j = 0; j < g.k; ++j)
            if (g.c[j] == 0)
                return false;
    return true;
}
static_assert(noZeroCoefficient());

// For each generator, the products f x c(k-1-j) for every f, as the division
// walks them: one row of k bytes per f, so a step of the division is a row
// look-up and an exclusive or of k bytes. 256 x 461 bytes for all sixteen.
class ProductTables {
public:
    ProductTables()
    {
        std::size_t offset = 0;
        for (std::size_t g = 0; g < kGenerators.size(); ++g) {
            offsets_[g] = offset;
            offset += 256 * static_cast<std::size_t>(kGenerators[g].k);
        }
        products_.resize(offset + kWord); // the last row is read a word at a time too
        for (std::size_t g = 0; g < kGenerators.size(); ++g) {
            const Generator& gen = kGenerators[g];
            for (int f = 0; f < 256; ++f)
                for (int j = 0; j < gen.k; ++j)
                    products_[offsets_[g] + static_cast<std::size_t>(f * gen.k + j)]
                        = kField.multiply(static_cast<std::uint8_t>(f), gen.c[gen.k - 1 - j]);
        }
    }

    // The 256 rows of the generator of k codewords, or nullptr.
    [[nodiscard]] const std::uint8_t* rowsFor(int k) const
    {
        for (std::size_t g = 0; g < kGenerators.size(); ++g)
            if (kGenerators[g].k == k)
                return products_.data() + offsets_[g];
        return nullptr;
    }

private:
    std::array<std::size_t, kGenerators.size()> offsets_ {};
    std::vector<std::uint8_t> products_;
};

const ProductTables& productTables()
{
    static const ProductTables tables;
    return tables;
}

// One step of the division: the registers move down by one and take the
// products of the feedback.
inline void divisionStep(std::uint8_t* next, const std::uint8_t* current, const std::uint8_t* product, int k)
{
    for (int j = 0; j < k; j += kWord) {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, current + j + 1, kWord);
        std::memcpy(&b, product + j, kWord);
        a ^= b;
        std::memcpy(next + j, &a, kWord);
    }
    next[k] = 0;
}

} // namespace

const Generator* generatorFor(int k)
{
    for (const auto& g : kGenerators)
        if (g.k == k)
            return &g;
    return nullptr;
}

void appendErrorCorrection(const SymbolAttributes& symbol, std::span<std::uint8_t> codewords)
{
    const int k = symbol.ecPerBlock;
    const std::uint8_t* rows = productTables().rowsFor(k);
    if (!rows || codewords.size() < static_cast<std::size_t>(symbol.totalCodewords()))
        throw std::logic_error("no error correction for this symbol size");
    const int blocks = symbol.blocks();
    const int data = symbol.dataCodewords;
    for (int b = 0; b < blocks; ++b) {
        // r[0] is the coefficient of x^(k-1); r[k] stays 0 and feeds the shift.
        std::array<std::uint8_t, kRegisterBytes> first {};
        std::array<std::uint8_t, kRegisterBytes> second {};
        std::uint8_t* r = first.data();
        std::uint8_t* spare = second.data();
        for (int i = b; i < data; i += blocks) {
            const std::uint8_t f = r[0] ^ codewords[i];
            divisionStep(spare, r, rows + static_cast<std::size_t>(f) * k, k);
            std::swap(r, spare);
        }
        for (int j = 0; j < k; ++j)
            codewords[data + b + j * blocks] = r[j];
    }
}

} // namespace datamatrix
