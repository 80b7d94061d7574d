#include "barcode/matrix/datamatrix/DataMatrixReedSolomon.h"

#include <algorithm>
#include <stdexcept>

namespace datamatrix {
namespace {

// Logarithms of the generator coefficients in the order the division walks
// them (c(k-1) first), so each step is one table look-up per register.
struct GeneratorLogs {
    int k = 0;
    std::array<std::uint8_t, kMaxEcPerBlock> logs {};
};

constexpr std::array<GeneratorLogs, kGenerators.size()> makeGeneratorLogs()
{
    std::array<GeneratorLogs, kGenerators.size()> all {};
    for (std::size_t i = 0; i < kGenerators.size(); ++i) {
        all[i].k = kGenerators[i].k;
        for (int j = 0; j < kGenerators[i].k; ++j)
            all[i].logs[j] = kField.log[kGenerators[i].c[kGenerators[i].k - 1 - j]];
    }
    return all;
}

// No coefficient is 0, so every one has a logarithm.
constexpr bool noZeroCoefficient()
{
    for (const auto& g : kGenerators)
        for (int j = 0; j < g.k; ++j)
            if (g.c[j] == 0)
                return false;
    return true;
}
static_assert(noZeroCoefficient());

constexpr std::array<GeneratorLogs, kGenerators.size()> kGeneratorLogs = makeGeneratorLogs();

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
    const auto logs = std::find_if(
        kGeneratorLogs.begin(), kGeneratorLogs.end(), [k](const GeneratorLogs& g) { return g.k == k; });
    if (logs == kGeneratorLogs.end() || codewords.size() < static_cast<std::size_t>(symbol.totalCodewords()))
        throw std::logic_error("no error correction for this symbol size");
    const int blocks = symbol.blocks();
    const int data = symbol.dataCodewords;
    const std::uint8_t* exp = kField.exp.data();
    const std::uint8_t* log = kField.log.data();
    for (int b = 0; b < blocks; ++b) {
        // r[0] is the coefficient of x^(k-1); r[k] stays 0 and feeds the shift.
        std::array<std::uint8_t, kMaxEcPerBlock + 1> r {};
        for (int i = b; i < data; i += blocks) {
            const std::uint8_t f = r[0] ^ codewords[i];
            if (f == 0) {
                std::copy(r.begin() + 1, r.begin() + k + 1, r.begin());
                continue;
            }
            const int logF = log[f];
            for (int j = 0; j < k; ++j)
                r[j] = r[j + 1] ^ exp[logF + logs->logs[j]];
        }
        for (int j = 0; j < k; ++j)
            codewords[data + b + j * blocks] = r[j];
    }
}

} // namespace datamatrix
