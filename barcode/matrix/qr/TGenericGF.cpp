/*
 * Builds the zero, one and single-term polynomials of the field; coefficients run from the highest
 * degree down, so a monomial's coefficient sits at index 0.
 */
#include "barcode/matrix/qr/TGenericGF.h"
#include "barcode/matrix/qr/TGenericGFPoly.h"

#include <stdexcept>

TGenericGFPoly TGenericGF::BuildMonomial(int degree, int coefficient) const
{
    if (degree < 0)
        throw std::invalid_argument("negative degree");
    if (coefficient == 0)
        return GetZero();
    std::vector<int> c(static_cast<std::size_t>(degree) + 1, 0);
    c[0] = coefficient;
    return TGenericGFPoly(*this, std::move(c));
}

TGenericGFPoly TGenericGF::GetZero() const { return TGenericGFPoly(*this, { 0 }); }
TGenericGFPoly TGenericGF::GetOne() const { return TGenericGFPoly(*this, { 1 }); }
