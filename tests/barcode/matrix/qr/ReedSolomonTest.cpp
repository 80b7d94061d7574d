/*
 * Checks the QR code's GF(256) arithmetic and the Reed–Solomon encoding built on it: field
 * constants, inverses and logarithms, polynomial division, the degree-7 generator, one worked
 * block with known check bytes, and rejection of impossible sizes. Each test makes its field with
 * CreateQRCodeField256. The worked example also divides the data polynomial, shifted by x^10, by
 * the degree-10 generator, so the encoder's output and the polynomial remainder are checked
 * against each other.
 */
#include "barcode/matrix/qr/TGenericGFPoly.h"
#include "barcode/matrix/qr/TReedSolomonEncoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(QRGaloisField, FieldOfQRCode)
{
    const TGenericGF f = TGenericGF::CreateQRCodeField256();
    EXPECT_EQ(f.GetPrimitive(), 0x11D);
    EXPECT_EQ(f.GetGeneratorBase(), 0);
    EXPECT_EQ(f.Exp(8), 0x1D); // alpha^8 = x^4 + x^3 + x^2 + 1
    // The multiplicative group has 255 elements, so alpha^255 wraps back to 1.
    EXPECT_EQ(f.Exp(255), 1);
    for (int a = 1; a < 256; ++a) {
        ASSERT_EQ(f.Multiply(a, f.Inverse(a)), 1) << a;
        ASSERT_EQ(f.Exp(f.Log(a)), a) << a;
    }
    EXPECT_EQ(f.Multiply(0, 7), 0);
}

TEST(QRGaloisField, PolynomialDivisionGivesQuotientAndRemainder)
{
    const TGenericGF f = TGenericGF::CreateQRCodeField256();
    const TGenericGFPoly a(f, { 0, 0, 5, 17, 200, 3, 99 }); // leading zeros stripped
    const TGenericGFPoly b(f, { 1, 42, 7 });
    EXPECT_EQ(a.GetDegree(), 4);
    const auto [q, r] = a.Divide(b);
    EXPECT_LT(r.GetDegree(), b.GetDegree());
    // Divide returns quotient and remainder; in GF(2^8) addition and subtraction are both XOR, so
    // q · b + r must rebuild a.
    const TGenericGFPoly back = q.Multiply(b).AddOrSubtract(r);
    EXPECT_EQ(back.Coefficients(), a.Coefficients());
    EXPECT_TRUE(f.GetZero().IsZero());
    EXPECT_THROW((void)a.Divide(f.GetZero()), std::invalid_argument);
}

// The generator of degree 7 of ISO/IEC 18004 Annex A, as exponents of alpha:
// x^7 + a^87 x^6 + a^229 x^5 + a^146 x^4 + a^149 x^3 + a^238 x^2 + a^102 x + a^21.
TEST(QRReedSolomon, GeneratorOfDegreeSeven)
{
    const TGenericGF f = TGenericGF::CreateQRCodeField256();
    const TReedSolomonEncoder rs(f);
    const auto& g = rs.BuildGenerator(7).Coefficients();
    const std::vector<int> exponents = { 0, 87, 229, 146, 149, 238, 102, 21 };
    ASSERT_EQ(g.size(), exponents.size());
    for (std::size_t i = 0; i < g.size(); ++i)
        EXPECT_EQ(g[i], f.Exp(exponents[i])) << "coefficient " << i;
}

// ISO/IEC 18004 worked example: "01234567" in version 1-M.
TEST(QRReedSolomon, WorkedExampleOfTheStandard)
{
    const TReedSolomonEncoder rs(TGenericGF::CreateQRCodeField256());
    std::vector<int> block = { 0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC,
        0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    // The last 10 entries are zero slots that Encode fills with check bytes, leaving the 16 data
    // codewords in front.
    rs.Encode(block, 10);
    const std::vector<int> ec(block.end() - 10, block.end());
    EXPECT_EQ(ec, (std::vector<int> { 0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55 }));

    // The remainder agrees with the polynomial division it stands for.
    const TGenericGF f = TGenericGF::CreateQRCodeField256();
    const TGenericGFPoly data(f, std::vector<int>(block.begin(), block.end() - 10));
    const auto [q, r] = data.MultiplyByMonomial(10, 1).Divide(rs.BuildGenerator(10));
    // GetCoefficient takes a degree, so the first check byte is the coefficient of x^9.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(r.GetCoefficient(9 - i), ec[static_cast<std::size_t>(i)]);
}

TEST(QRReedSolomon, RefusesBadSizes)
{
    const TReedSolomonEncoder rs(TGenericGF::CreateQRCodeField256());
    // A block made only of check slots, zero check bytes and a negative generator degree are each
    // rejected.
    std::vector<int> onlyEc(5, 0);
    EXPECT_THROW(rs.Encode(onlyEc, 5), std::invalid_argument);
    EXPECT_THROW(rs.Encode(onlyEc, 0), std::invalid_argument);
    EXPECT_THROW((void)rs.BuildGenerator(-1), std::invalid_argument);
}

} // namespace
