// bcgen's Data Matrix family: TYPE bcCodeDataMatrix or DataMatrix.
#include "tools/bcgen/SymbolFamily.h"

#include "barcode/matrix/datamatrix/frxBarcodeDataMatrix.h"
#include "platform/CodePage.h"

#include <array>
#include <string_view>

namespace bcgen {
namespace {

constexpr std::array<std::string_view, 7> kEncodingNames { "Auto", "Ascii", "C40", "Txt", "Base256", "X12", "Edifact" };

template <std::size_t N>
std::size_t indexOfName(
    const std::string& option, const std::array<std::string_view, N>& names, const std::string& value)
{
    for (std::size_t i = 0; i < N; ++i)
        if (equalsIgnoreCase(names[i], value))
            return i;
    std::string known;
    for (const auto name : names)
        known += (known.empty() ? "" : "|") + std::string(name);
    throw UsageError(option + " takes " + known + ", not \"" + value + "\"");
}

std::string joinCodewords(const std::vector<std::uint8_t>& codewords)
{
    std::string s;
    s.reserve(codewords.size() * 4);
    for (const std::uint8_t c : codewords) {
        if (!s.empty())
            s += ' ';
        s += std::to_string(c);
    }
    return s;
}

std::string moduleLines(const TfrxBarcodeDataMatrix& dm)
{
    std::string s;
    s.reserve(static_cast<std::size_t>(dm.ModuleRows()) * (dm.ModuleColumns() + 1));
    for (int r = 0; r < dm.ModuleRows(); ++r) {
        if (r > 0)
            s += '\n';
        for (int c = 0; c < dm.ModuleColumns(); ++c)
            s += dm.IsDark(r, c) ? '1' : '0';
    }
    return s;
}

class DataMatrixFamily : public SymbolFamily {
public:
    [[nodiscard]] bool accepts(std::string_view type) const override
    {
        return equalsIgnoreCase(type, "bcCodeDataMatrix") || equalsIgnoreCase(type, "DataMatrix");
    }

    [[nodiscard]] std::vector<OptionSpec> options() const override
    {
        return {
            { "--dm-size", true, "symbol size: AutoSize (default) or Size10x10 ... Size144x144, Size8x18 ..." },
            { "--dm-encoding", true, "Auto (default), Ascii, C40, Txt, Base256, X12 or Edifact" },
            { "--dm-codepage", true, "Windows code page of the text's bytes (default 1251; 0 means 1252)" },
        };
    }

    [[nodiscard]] std::string typeHelp() const override
    {
        return "Data Matrix ECC 200: bcCodeDataMatrix, DataMatrix (\"&1;\" first: FNC1; elsewhere: GS)";
    }

    [[nodiscard]] Symbol encode(const Request& request) const override
    {
        TfrxBarcodeDataMatrix dm;
        // Options first, then the text: the last setter's encoding counts.
        if (const auto* v = request.value("--dm-size"))
            dm.SetSymbolSize(
                static_cast<DatamatrixSymbolSize>(indexOfName("--dm-size", datamatrix::kSymbolSizeNames, *v)));
        if (const auto* v = request.value("--dm-encoding"))
            dm.SetEncoding(static_cast<DatamatrixEncoding>(indexOfName("--dm-encoding", kEncodingNames, *v)));
        if (const auto* v = request.value("--dm-codepage"))
            dm.SetCodePage(parseInt("--dm-codepage", *v, 0, 65535));
        // Each option setter encoded the default text with the options so
        // far; an equal text keeps that result.
        dm.SetText(platform::utf8ToUtf16(request.text));
        if (!dm.ErrorText().empty())
            throw std::runtime_error(platform::utf16ToUtf8(dm.ErrorText()));

        Symbol symbol;
        symbol.columns = dm.ModuleColumns();
        symbol.rows = dm.ModuleRows();
        symbol.packed = dm.Image();
        symbol.defaultMargin = 2;
        symbol.textFormats["codewords"] = joinCodewords(dm.Codewords());
        symbol.textFormats["modules"] = moduleLines(dm);
        return symbol;
    }
};

} // namespace

std::unique_ptr<SymbolFamily> makeDataMatrixFamily() { return std::make_unique<DataMatrixFamily>(); }

} // namespace bcgen
