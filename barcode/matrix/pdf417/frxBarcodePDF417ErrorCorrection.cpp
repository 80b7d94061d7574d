// Error correction of ISO/IEC 15438: the level rules and the Reed-Solomon
// code over the prime field of 929 elements.
#include "barcode/matrix/pdf417/frxBarcodePDF417_internal.h"

#include <utility>

namespace pdf417 {
namespace {

    constexpr int kLevels = 9;
    constexpr int kAllCoefficients = (2 << kLevels) - 2; // 2 + 4 + ... + 512

    [[nodiscard]] constexpr int EcCount(int level) { return 2 << level; }
    [[nodiscard]] constexpr int TableOffset(int level) { return EcCount(level) - 2; }

    // The generator polynomials g(x) = (x - 3)(x - 3^2)...(x - 3^k) mod 929 of
    // the nine levels, monic, coefficients of x^0..x^(k-1): the coefficient
    // tables the standard lists for levels 0 to 8.
    struct GeneratorTables {
        int a[kAllCoefficients];
    };

    constexpr GeneratorTables MakeGeneratorTables()
    {
        GeneratorTables t {};
        for (int level = 0; level < kLevels; ++level) {
            const int k = EcCount(level);
            int g[513] {}; // g[i] = coefficient of x^i
            g[0] = 1;
            int root = 1;
            for (int m = 1; m <= k; ++m) {
                root = root * 3 % kModulus;
                // g *= (x - root)
                for (int i = m; i >= 0; --i) {
                    const int shifted = i > 0 ? g[i - 1] : 0;
                    g[i] = (shifted + kModulus - g[i] * root % kModulus) % kModulus;
                }
            }
            for (int i = 0; i < k; ++i)
                t.a[TableOffset(level) + i] = g[i];
        }
        return t;
    }

    constexpr GeneratorTables kGenerators = MakeGeneratorTables();

} // namespace

std::span<const int> GeneratorCoefficients(int level)
{
    return std::span<const int>(kGenerators.a + TableOffset(level), static_cast<std::size_t>(EcCount(level)));
}

int LargestLevelFor(int freeSpace)
{
    for (int level = 8; level >= 1; --level)
        if (EcCount(level) <= freeSpace)
            return level;
    return 0;
}

int WorkingLevel(int dataCount, PDF417ErrorCorrection requested)
{
    int level;
    if (requested == PDF417ErrorCorrection::AutoCorr)
        level = dataCount <= 40 ? 2 : dataCount <= 160 ? 3 : dataCount <= 320 ? 4 : 5;
    else
        level = static_cast<int>(requested) - 1;
    // A template or script can hand over any ordinal: below Level0 asks for
    // less than level 0, and a negative level has no codewords to count.
    if (level < 0)
        level = 0;
    const int fits = LargestLevelFor(kMaxCodewords - dataCount);
    return level < fits ? level : fits;
}

void ComputeErrorCorrection(const int* codewords, int count, int level, int* out)
{
    const int k = EcCount(level);
    const int* a = kGenerators.a + TableOffset(level);
    // Registers e0..e(k-1), e0 the one that feeds back. A register moves one
    // place down per codeword and gains one term 929^2 - t1 * a (>= 0, the
    // same value mod 929) on each of its at most k <= 512 steps, so it stays
    // below 512 * 929^2 < 2^32 without reduction; only the feedback is
    // reduced. Each step reads the old registers and writes the other set,
    // which lets the inner loop run in vector registers.
    constexpr std::uint32_t kBias = kModulus * kModulus;
    static_assert(512ull * kBias + kModulus < (1ull << 32));
    alignas(64) std::uint32_t bufferA[512 + 8] = {};
    alignas(64) std::uint32_t bufferB[512 + 8] = {};
    alignas(64) std::uint32_t rev[512];
    for (int j = 0; j < k; ++j)
        rev[j] = static_cast<std::uint32_t>(a[k - 1 - j]);
    std::uint32_t* e = bufferA;
    std::uint32_t* next = bufferB;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t t1 = (static_cast<std::uint32_t>(codewords[i]) + e[0]) % kModulus;
        for (int j = 0; j < k; ++j)
            next[j] = e[j + 1] + (kBias - t1 * rev[j]);
        std::swap(e, next);
    }
    for (int j = 0; j < k; ++j)
        out[j] = static_cast<int>((kModulus - e[j] % kModulus) % kModulus);
}

} // namespace pdf417
