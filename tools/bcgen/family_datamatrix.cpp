// bcgen's Data Matrix family: TYPE bcCodeDataMatrix or DataMatrix.
#include "tools/bcgen/SymbolFamily.h"

#include "barcode/matrix/datamatrix/frxBarcodeDataMatrix.h"
#include "elements/matrix/frxBarcode2D.h"
#include "platform/system/CodePage.h"

#include <array>
#include <string_view>

namespace bcgen {
namespace {

    // Positions are cast straight to DatamatrixEncoding, so this order must follow that
    // enumeration.
    constexpr std::array<std::string_view, 7> kEncodingNames { "Auto", "Ascii", "C40", "Txt", "Base256", "X12",
        "Edifact" };

    // Returns the position of the first name that matches case-insensitively. On no match it
    // throws UsageError listing every name joined by "|".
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

    class DataMatrixFamily : public SymbolFamily {
    public:
        [[nodiscard]] bool accepts(std::string_view type) const override
        {
            // Only these two names are accepted, in any case.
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

        // codewords answers the encoder's numbers separated by spaces, and modules answers the
        // grid as rows of 0 and 1.
        [[nodiscard]] std::vector<std::string> textFormats() const override { return { "codewords", "modules" }; }
        [[nodiscard]] int defaultMargin() const override { return 2; }

        [[nodiscard]] std::string encode(const Request& request, std::string_view format) const override
        {
            // A fresh encoder per call, so no setting carries over between requests.
            TfrxBarcodeDataMatrix dm;
            configure(dm, request);
            // An encoder error becomes a runtime_error (exit 1) before any format is looked at, so
            // an empty format still reports it.
            if (!dm.ErrorText().empty())
                throw std::runtime_error(platform::utf16ToUtf8(dm.ErrorText()));
            if (format.empty())
                return {};
            if (format == "codewords")
                return joinNumbers(dm.Codewords());
            if (format == "modules")
                return moduleLines(dm);
            // unknownFormat never returns, so no return statement follows.
            unknownFormat(format, request);
        }

        [[nodiscard]] std::unique_ptr<TfrxView> makeView(const Request& request) const override
        {
            auto view = std::make_unique<TfrxBarcode2DView>();
            // The cast below relies on the bar type set here, which makes BarCode() a Data Matrix
            // encoder.
            view->SetBarType(frx2D::TfrxBarcode2DType::bcCodeDataMatrix);
            configure(static_cast<TfrxBarcodeDataMatrix&>(view->BarCode()), request);
            return view;
        }

    private:
        static void configure(TfrxBarcodeDataMatrix& dm, const Request& request)
        {
            // Options first, then the text: the last setter's encoding counts.
            if (const auto* v = request.value("--dm-size"))
                dm.SetSymbolSize(
                    static_cast<DatamatrixSymbolSize>(indexOfName("--dm-size", datamatrix::kSymbolSizeNames, *v)));
            // Names map to enumeration values by list position, so "c40" in any case gives index
            // 2.
            if (const auto* v = request.value("--dm-encoding"))
                dm.SetEncoding(static_cast<DatamatrixEncoding>(indexOfName("--dm-encoding", kEncodingNames, *v)));
            // The code page is only checked against 0..65535, and its meaning is left to the
            // encoder.
            if (const auto* v = request.value("--dm-codepage"))
                dm.SetCodePage(parseInt("--dm-codepage", *v, 0, 65535));
            // Each option setter encoded the default text with the options so
            // far; an equal text keeps that result.
            dm.SetText(platform::utf8ToUtf16(request.text));
        }
    };

} // namespace

// Each call returns a new, independent family object.
std::unique_ptr<SymbolFamily> makeDataMatrixFamily() { return std::make_unique<DataMatrixFamily>(); }

} // namespace bcgen
