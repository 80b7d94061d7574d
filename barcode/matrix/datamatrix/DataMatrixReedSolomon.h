#pragma once
// Reed-Solomon error correction of ECC 200 (ISO/IEC 16022): GF(256)
// with the field polynomial x^8 + x^5 + x^3 + x^2 + 1 (301), generator
// polynomials (x - 2)(x - 2^2)...(x - 2^k), interleaved blocks.
#include "barcode/matrix/datamatrix/DataMatrixSymbols.h"

#include <array>
#include <cstdint>
#include <span>

namespace datamatrix {

inline constexpr int kFieldPolynomial = 301;

// Logarithms and powers of 2 in the field. The power table is doubled so a
// sum of two logarithms needs no reduction.
struct GaloisField {
    std::array<std::uint8_t, 512> exp {};
    std::array<std::uint8_t, 256> log {}; // log[0] is unused

    [[nodiscard]] constexpr std::uint8_t multiply(std::uint8_t a, std::uint8_t b) const
    {
        return a == 0 || b == 0 ? 0 : exp[log[a] + log[b]];
    }
};

[[nodiscard]] constexpr GaloisField makeGaloisField()
{
    GaloisField f;
    int x = 1;
    for (int i = 0; i < 255; ++i) {
        f.exp[i] = static_cast<std::uint8_t>(x);
        f.exp[i + 255] = static_cast<std::uint8_t>(x);
        f.log[x] = static_cast<std::uint8_t>(i);
        x <<= 1;
        if (x & 0x100)
            x ^= kFieldPolynomial;
    }
    f.exp[510] = f.exp[0];
    f.exp[511] = f.exp[1];
    return f;
}

inline constexpr GaloisField kField = makeGaloisField();

inline constexpr int kMaxEcPerBlock = 68;

// The generator of k error correction codewords: coefficients c0 ... c(k-1)
// of x^0 ... x^(k-1); the leading coefficient 1 is not stored.
struct Generator {
    int k = 0;
    std::array<std::uint8_t, kMaxEcPerBlock> c {};
};

[[nodiscard]] constexpr Generator makeGenerator(int k)
{
    // Multiplies the running product by (x + 2^i) (minus is plus here).
    std::array<std::uint8_t, kMaxEcPerBlock + 1> g {};
    g[0] = 1;
    for (int i = 1; i <= k; ++i) {
        const std::uint8_t root = kField.exp[i];
        for (int j = i; j >= 0; --j) {
            const std::uint8_t lower = j > 0 ? g[j - 1] : 0;
            g[j] = static_cast<std::uint8_t>(lower ^ kField.multiply(g[j], root));
        }
    }
    Generator gen;
    gen.k = k;
    for (int j = 0; j < k; ++j)
        gen.c[j] = g[j];
    return gen;
}

// Every block length of the size table.
inline constexpr std::array<int, 16> kEcLengths { 5, 7, 10, 11, 12, 14, 18, 20, 24, 28, 36, 42, 48, 56, 62, 68 };

[[nodiscard]] constexpr std::array<Generator, kEcLengths.size()> makeGenerators()
{
    std::array<Generator, kEcLengths.size()> all {};
    for (std::size_t i = 0; i < kEcLengths.size(); ++i)
        all[i] = makeGenerator(kEcLengths[i]);
    return all;
}

inline constexpr std::array<Generator, kEcLengths.size()> kGenerators = makeGenerators();

// The generator for k codewords; nullptr when no symbol uses k.
[[nodiscard]] const Generator* generatorFor(int k);

// codewords[0, dataCodewords) hold the data; writes the interleaved error
// correction codewords after them, up to totalCodewords().
void appendErrorCorrection(const SymbolAttributes& symbol, std::span<std::uint8_t> codewords);

} // namespace datamatrix
