#pragma once
// Arithmetic in GF(256) as QR Code's Reed-Solomon code uses it: primitive
// polynomial x^8 + x^4 + x^3 + x^2 + 1 (0x11D), alpha = 2, generator base 0.
#include <array>
#include <cstdint>

class TGenericGFPoly;

namespace gf256 {

inline constexpr int kPrimitive = 0x11D;
inline constexpr int kSize = 256;

// Powers of alpha, doubled in length so a sum of two logarithms needs no
// reduction modulo 255.
inline constexpr std::array<std::uint8_t, 512> kExp = [] {
    std::array<std::uint8_t, 512> t {};
    int x = 1;
    for (int i = 0; i < 512; ++i) {
        t[i] = static_cast<std::uint8_t>(x);
        x <<= 1;
        if (x >= kSize)
            x ^= kPrimitive;
    }
    return t;
}();

// Logarithms to base alpha; the entry for 0 is unused.
inline constexpr std::array<std::uint8_t, 256> kLog = [] {
    std::array<std::uint8_t, 256> t {};
    for (int i = 0; i < 255; ++i)
        t[kExp[i]] = static_cast<std::uint8_t>(i);
    return t;
}();

} // namespace gf256

class TGenericGF {
public:
    // The field of QR Code. The tables are constant data, so a field costs
    // nothing to make.
    [[nodiscard]] static TGenericGF CreateQRCodeField256() { return TGenericGF(gf256::kPrimitive, gf256::kSize, 0); }

    // alpha^a for a >= 0.
    [[nodiscard]] int Exp(int a) const { return gf256::kExp[static_cast<unsigned>(a) % 255u]; }
    // Logarithm of a non-zero element; 0 has none and gives 0.
    [[nodiscard]] int Log(int a) const { return gf256::kLog[a & 0xFF]; }
    // Multiplicative inverse of a non-zero element; 0 has none and gives 0.
    [[nodiscard]] int Inverse(int a) const { return (a & 0xFF) == 0 ? 0 : gf256::kExp[255 - gf256::kLog[a & 0xFF]]; }
    [[nodiscard]] int Multiply(int a, int b) const
    {
        if ((a & 0xFF) == 0 || (b & 0xFF) == 0)
            return 0;
        return gf256::kExp[gf256::kLog[a & 0xFF] + gf256::kLog[b & 0xFF]];
    }
    // Addition and subtraction are the same in a field of characteristic 2.
    [[nodiscard]] static int AddOrSubtract(int a, int b) { return a ^ b; }

    [[nodiscard]] TGenericGFPoly BuildMonomial(int degree, int coefficient) const;
    [[nodiscard]] TGenericGFPoly GetZero() const;
    [[nodiscard]] TGenericGFPoly GetOne() const;

    [[nodiscard]] int GetSize() const { return FSize; }
    [[nodiscard]] int GetPrimitive() const { return FPrimitive; }
    [[nodiscard]] int GetGeneratorBase() const { return FGeneratorBase; }

    bool operator==(const TGenericGF&) const = default;

private:
    TGenericGF(int primitive, int size, int generatorBase)
        : FSize(size)
        , FPrimitive(primitive)
        , FGeneratorBase(generatorBase)
    {
    }

    int FSize;
    int FPrimitive;
    int FGeneratorBase;
};
