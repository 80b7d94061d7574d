// bcgen's PDF417 family: TYPE bcCodePDF417 or PDF417.
#include "barcode/matrix/pdf417/frxBarcodePDF417.h"
#include "platform/system/CodePage.h"
#include "tools/bcgen/SymbolFamily.h"

#include "elements/matrix/frxBarcode2D.h"

#include <algorithm>
#include <cmath>

namespace bcgen {
namespace {

    // The position in this list is cast to PDF417CompactionMode, so the order must follow that
    // enumeration.
    constexpr const char* kCompactionNames[] = { "AutoCompaction", "TextComp", "Numeric", "Binary" };

    PDF417ErrorCorrection parseLevel(const std::string& value)
    {
        // "auto" in any case gives AutoCorr. Otherwise 0..8 becomes the enumeration value one
        // higher, so "3" yields value 4.
        if (equalsIgnoreCase(value, "auto"))
            return PDF417ErrorCorrection::AutoCorr;
        return static_cast<PDF417ErrorCorrection>(1 + parseInt("--pdf-ecl", value, 0, 8));
    }

    PDF417CompactionMode parseCompaction(const std::string& value)
    {
        // Only whole names match, in any case: "binary" works, while "bin" throws.
        for (int i = 0; i < 4; ++i)
            if (equalsIgnoreCase(value, kCompactionNames[i]))
                return static_cast<PDF417CompactionMode>(i);
        throw UsageError("--pdf-compaction takes AutoCompaction, TextComp, Numeric or Binary, not \"" + value + "\"");
    }

    // "WxH": module width and height in report pixels.
    void parseModule(const std::string& value, int& width, int& height)
    {
        // Splits at the first x or X, so "2x8" gives width 2 and height 8, each checked against
        // 0..1000. The width is written before the height is parsed.
        const auto x = value.find_first_of("xX");
        if (x == std::string::npos)
            throw UsageError("--pdf-module takes WxH (for example 2x8), not \"" + value + "\"");
        width = parseInt("--pdf-module", value.substr(0, x), 0, 1000);
        height = parseInt("--pdf-module", value.substr(x + 1), 0, 1000);
    }

    // Each call builds its own encoder or element, so the family holds no state between requests.
    class Pdf417Family : public SymbolFamily {
    public:
        [[nodiscard]] bool accepts(std::string_view type) const override
        {
            // Only bcCodePDF417 or PDF417 is accepted, in any case.
            return equalsIgnoreCase(type, "bcCodePDF417") || equalsIgnoreCase(type, "PDF417");
        }

        [[nodiscard]] std::vector<OptionSpec> options() const override
        {
            return {
                { "--pdf-columns", true, "data columns 0..30 (0: from the aspect ratio; needs --pdf-rows)" },
                { "--pdf-rows", true, "rows 0..90 (0: from the aspect ratio; needs --pdf-columns)" },
                { "--pdf-ecl", true, "error correction level auto|0..8 (default auto)" },
                { "--pdf-aspect", true, "height/width ratio of the symbol (default 0.5)" },
                { "--pdf-compaction", true, "AutoCompaction|TextComp|Numeric|Binary (default AutoCompaction)" },
                { "--pdf-module", true, "module width x height in report pixels (default 2x8)" },
            };
        }

        [[nodiscard]] std::string typeHelp() const override { return "PDF417: bcCodePDF417 (PDF417)"; }

        // codewords answers the encoder's codewords separated by spaces, and modules answers the
        // 0/1 grid.
        [[nodiscard]] std::vector<std::string> textFormats() const override { return { "codewords", "modules" }; }
        [[nodiscard]] int defaultMargin() const override { return 2; }

        [[nodiscard]] std::string encode(const Request& request, std::string_view format) const override
        {
            // A new encoder per call. encode checks no error state of its own after configure.
            TfrxBarcodePDF417 encoder;
            configure(encoder, request);
            // An empty format only encodes and returns nothing.
            if (format.empty())
                return {};
            if (format == "modules")
                return moduleLines(encoder);
            if (format == "codewords")
                return joinNumbers(encoder.Codewords());
            unknownFormat(format, request);
        }

        [[nodiscard]] std::unique_ptr<TfrxView> makeView(const Request& request) const override
        {
            auto view = std::make_unique<TfrxBarcode2DView>(); // a PDF417 element from the start
            // configure acts on the element's own encoder, so the view gets the same settings as
            // encode.
            configure(static_cast<TfrxBarcodePDF417&>(view->BarCode()), request);
            return view;
        }

    private:
        static void configure(TfrxBarcodePDF417& encoder, const Request& request)
        {
            // Converted once, both to be set and to be compared against below.
            const std::u16string text = platform::utf8ToUtf16(request.text);
            // The module shape counts from the next encoding on, and a setter
            // encodes only on a change: a one-digit stand-in text first makes
            // the last step, setting the real text, always encode with
            // everything in place.
            if (const auto* v = request.value("--pdf-module"))
                parseModule(*v, encoder.PixelWidth, encoder.PixelHeight);
            // For a real text of "0" this sets "1"; for "12" or an empty text it sets "0".
            encoder.SetText(text == u"0" ? u"1" : u"0");
            // The aspect ratio is only checked to be within 0..1e9 here.
            if (const auto* v = request.value("--pdf-aspect"))
                encoder.SetAspectRatio(parseDouble("--pdf-aspect", *v, 0, 1e9));
            // Columns and rows are checked against 0..1000 only.
            if (const auto* v = request.value("--pdf-columns"))
                encoder.SetColumns(parseInt("--pdf-columns", *v, 0, 1000));
            if (const auto* v = request.value("--pdf-rows"))
                encoder.SetRows(parseInt("--pdf-rows", *v, 0, 1000));
            // --pdf-ecl and --pdf-compaction go through the parsers above, which throw UsageError
            // on values they do not know.
            if (const auto* v = request.value("--pdf-ecl"))
                encoder.SetErrorCorrection(parseLevel(*v));
            if (const auto* v = request.value("--pdf-compaction"))
                encoder.SetCompactionMode(parseCompaction(*v));
            encoder.SetText(text);
        }
    };

} // namespace

// Each call returns a new, independent family object.
std::unique_ptr<SymbolFamily> makePdf417Family() { return std::make_unique<Pdf417Family>(); }

} // namespace bcgen
