#include "barcode/matrix/qr/TReedSolomonEncoder.h"

#include <array>
#include <stdexcept>
#include <vector>

namespace {

// The generators of every degree, each the previous one times (x + a^(d-1)).
// Built once: they are the same for every block of every symbol.
struct GeneratorCache {
    std::vector<TGenericGFPoly> polys;
    // Logarithms of the generator's coefficients below the leading 1, from
    // x^(d-1) down to x^0, for the division loop; -1 for a zero coefficient.
    std::vector<std::vector<int>> logs;

    GeneratorCache()
    {
        const TGenericGF field = TGenericGF::CreateQRCodeField256();
        polys.push_back(field.GetOne());
        for (int d = 1; d <= TReedSolomonEncoder::kMaxDegree; ++d) {
            const TGenericGFPoly factor(field, { 1, field.Exp(d - 1 + field.GetGeneratorBase()) });
            polys.push_back(polys.back().Multiply(factor));
        }
        for (const auto& p : polys) {
            std::vector<int> l;
            for (std::size_t i = 1; i < p.Coefficients().size(); ++i)
                l.push_back(p.Coefficients()[i] == 0 ? -1 : field.Log(p.Coefficients()[i]));
            logs.push_back(std::move(l));
        }
    }
};

const GeneratorCache& generators()
{
    static const GeneratorCache cache;
    return cache;
}

} // namespace

TReedSolomonEncoder::TReedSolomonEncoder(const TGenericGF& field)
    : FField(field)
{
}

const TGenericGFPoly& TReedSolomonEncoder::BuildGenerator(int degree) const
{
    if (degree < 0 || degree > kMaxDegree)
        throw std::invalid_argument("generator degree out of range");
    return generators().polys[static_cast<std::size_t>(degree)];
}

void TReedSolomonEncoder::Encode(std::span<int> toEncode, int ecBytes) const
{
    if (ecBytes <= 0 || ecBytes > kMaxDegree)
        throw std::invalid_argument("no error correction bytes");
    if (toEncode.size() <= static_cast<std::size_t>(ecBytes))
        throw std::invalid_argument("no data bytes");
    const std::size_t dataBytes = toEncode.size() - static_cast<std::size_t>(ecBytes);
    std::vector<std::uint8_t> data(dataBytes);
    for (std::size_t i = 0; i < dataBytes; ++i)
        data[i] = static_cast<std::uint8_t>(toEncode[i]);
    std::vector<std::uint8_t> ec(static_cast<std::size_t>(ecBytes));
    Encode(data, ec);
    for (std::size_t i = 0; i < ec.size(); ++i)
        toEncode[dataBytes + i] = ec[i];
}

void TReedSolomonEncoder::Encode(std::span<const std::uint8_t> data, std::span<std::uint8_t> ecBytes) const
{
    const std::size_t degree = ecBytes.size();
    if (degree == 0 || degree > static_cast<std::size_t>(kMaxDegree))
        throw std::invalid_argument("no error correction bytes");
    if (data.empty())
        throw std::invalid_argument("no data bytes");
    // Polynomial long division in a shift register: the register holds the
    // running remainder, highest coefficient first, so a remainder of lower
    // degree comes out with leading zeros.
    const std::vector<int>& g = generators().logs[degree];
    std::array<std::uint8_t, kMaxDegree + 1> reg {};
    for (const std::uint8_t byte : data) {
        const std::uint8_t factor = byte ^ reg[0];
        for (std::size_t i = 0; i + 1 < degree; ++i)
            reg[i] = reg[i + 1];
        reg[degree - 1] = 0;
        if (factor != 0) {
            const int logFactor = gf256::kLog[factor];
            for (std::size_t i = 0; i < degree; ++i)
                if (g[i] >= 0)
                    reg[i] ^= gf256::kExp[logFactor + g[i]];
        }
    }
    for (std::size_t i = 0; i < degree; ++i)
        ecBytes[i] = reg[i];
}
