#pragma once
// Reed-Solomon error correction codewords over QR Code's GF(256).
#include "barcode/matrix/qr/TGenericGFPoly.h"

#include <cstdint>
#include <span>

class TReedSolomonEncoder {
public:
    explicit TReedSolomonEncoder(const TGenericGF& field);

    // g(x) = (x - a^0)(x - a^1)...(x - a^(degree-1)), degree 0..kMaxDegree.
    // Throws std::invalid_argument outside that range.
    [[nodiscard]] const TGenericGFPoly& BuildGenerator(int degree) const;

    // In place: the first size - ecBytes entries are the data, the last
    // ecBytes entries receive the remainder of data(x) * x^ecBytes divided by
    // the generator, first data entry = highest coefficient. Throws
    // std::invalid_argument when there is no data or ecBytes is out of range.
    void Encode(std::span<int> toEncode, int ecBytes) const;

    // The same over bytes, into a separate buffer of ecBytes entries; the
    // encoder's working form.
    void Encode(std::span<const std::uint8_t> data, std::span<std::uint8_t> ecBytes) const;

    // The largest number of EC codewords a QR Code block has is 30; room for
    // more is kept for other uses of the code.
    static constexpr int kMaxDegree = 68;

private:
    TGenericGF FField;
};
