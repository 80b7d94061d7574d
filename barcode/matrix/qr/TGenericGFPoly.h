#pragma once
// A polynomial over GF(256), coefficients from the highest degree down.
#include "barcode/matrix/qr/TGenericGF.h"

#include <utility>
#include <vector>

class TGenericGFPoly {
public:
    // Leading zero coefficients are stripped; no coefficients, or only zeros,
    // give the zero polynomial (the single coefficient 0).
    TGenericGFPoly(const TGenericGF& field, std::vector<int> coefficients);

    [[nodiscard]] const std::vector<int>& Coefficients() const { return FCoefficients; }
    [[nodiscard]] int GetDegree() const { return static_cast<int>(FCoefficients.size()) - 1; }
    [[nodiscard]] bool IsZero() const { return FCoefficients[0] == 0; }
    // Coefficient of x^degree; 0 beyond the polynomial's degree.
    [[nodiscard]] int GetCoefficient(int degree) const;

    [[nodiscard]] TGenericGFPoly AddOrSubtract(const TGenericGFPoly& other) const;
    [[nodiscard]] TGenericGFPoly Multiply(const TGenericGFPoly& other) const;
    [[nodiscard]] TGenericGFPoly Multiply(int scalar) const;
    [[nodiscard]] TGenericGFPoly MultiplyByMonomial(int degree, int coefficient) const;
    // Quotient and remainder; throws std::invalid_argument for a zero divisor.
    [[nodiscard]] std::pair<TGenericGFPoly, TGenericGFPoly> Divide(const TGenericGFPoly& other) const;

private:
    TGenericGF FField;
    std::vector<int> FCoefficients;
};
