/*
 * Polynomials over GF(256), stored from the highest degree down. Each operation builds a fresh
 * coefficient vector and passes it through the constructor, which strips leading zeros, so degree
 * and the IsZero test stay correct after sums cancel.
 */
#include "barcode/matrix/qr/TGenericGFPoly.h"

#include <algorithm>
#include <stdexcept>

TGenericGFPoly::TGenericGFPoly(const TGenericGF& field, std::vector<int> coefficients)
    : FField(field)
    , FCoefficients(std::move(coefficients))
{
    // The zero polynomial is kept as the single coefficient 0; IsZero relies on this because it
    // reads only index 0.
    const auto firstNonZero = std::find_if(FCoefficients.begin(), FCoefficients.end(), [](int c) { return c != 0; });
    if (firstNonZero == FCoefficients.end())
        FCoefficients.assign(1, 0);
    else
        FCoefficients.erase(FCoefficients.begin(), firstNonZero);
}

int TGenericGFPoly::GetCoefficient(int degree) const
{
    // With coefficients {5, 0, 3} (degree 2), GetCoefficient(0) reads index 2 and gives 3, and a
    // degree above 2 gives a negative index and so 0.
    const int index = GetDegree() - degree;
    if (degree < 0 || index < 0)
        return 0;
    return FCoefficients[static_cast<std::size_t>(index)];
}

TGenericGFPoly TGenericGFPoly::AddOrSubtract(const TGenericGFPoly& other) const
{
    const auto& a = FCoefficients.size() >= other.FCoefficients.size() ? FCoefficients : other.FCoefficients;
    const auto& b = FCoefficients.size() >= other.FCoefficients.size() ? other.FCoefficients : FCoefficients;
    std::vector<int> sum(a);
    // Aligns the low-order ends, so {1, 2, 3} plus {4, 5} gives {1, 2^4, 3^5}.
    const std::size_t shift = a.size() - b.size();
    for (std::size_t i = 0; i < b.size(); ++i)
        sum[shift + i] ^= b[i];
    return TGenericGFPoly(FField, std::move(sum));
}

TGenericGFPoly TGenericGFPoly::Multiply(const TGenericGFPoly& other) const
{
    if (IsZero() || other.IsZero())
        return FField.GetZero();
    // Product length m + n - 1; each term adds into slot i + j by XOR, which is field addition.
    std::vector<int> product(FCoefficients.size() + other.FCoefficients.size() - 1, 0);
    for (std::size_t i = 0; i < FCoefficients.size(); ++i)
        for (std::size_t j = 0; j < other.FCoefficients.size(); ++j)
            product[i + j] ^= FField.Multiply(FCoefficients[i], other.FCoefficients[j]);
    return TGenericGFPoly(FField, std::move(product));
}

TGenericGFPoly TGenericGFPoly::Multiply(int scalar) const
{
    std::vector<int> product(FCoefficients);
    for (int& c : product)
        c = FField.Multiply(c, scalar);
    return TGenericGFPoly(FField, std::move(product));
}

TGenericGFPoly TGenericGFPoly::MultiplyByMonomial(int degree, int coefficient) const
{
    if (degree < 0)
        throw std::invalid_argument("negative degree");
    if (coefficient == 0 || IsZero())
        return FField.GetZero();
    // The extra trailing zeros multiply by x^degree.
    std::vector<int> product(FCoefficients.size() + static_cast<std::size_t>(degree), 0);
    for (std::size_t i = 0; i < FCoefficients.size(); ++i)
        product[i] = FField.Multiply(FCoefficients[i], coefficient);
    return TGenericGFPoly(FField, std::move(product));
}

std::pair<TGenericGFPoly, TGenericGFPoly> TGenericGFPoly::Divide(const TGenericGFPoly& other) const
{
    if (other.IsZero())
        throw std::invalid_argument("division by the zero polynomial");
    TGenericGFPoly quotient = FField.GetZero();
    TGenericGFPoly remainder = *this;
    const int inverseLeading = FField.Inverse(other.GetCoefficient(other.GetDegree()));
    // The IsZero test ends the loop when the divisor has degree 0, since a zero remainder also has
    // degree 0.
    while (remainder.GetDegree() >= other.GetDegree() && !remainder.IsZero()) {
        const int degreeDifference = remainder.GetDegree() - other.GetDegree();
        const int scale = FField.Multiply(remainder.GetCoefficient(remainder.GetDegree()), inverseLeading);
        quotient = quotient.AddOrSubtract(FField.BuildMonomial(degreeDifference, scale));
        // Scale makes the subtracted leading term equal to the remainder's, so it cancels and the
        // remainder's degree drops each pass.
        remainder = remainder.AddOrSubtract(other.MultiplyByMonomial(degreeDifference, scale));
    }
    return { quotient, remainder };
}
