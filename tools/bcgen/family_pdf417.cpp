// bcgen's PDF417 family: TYPE bcCodePDF417 or PDF417.
#include "barcode/matrix/pdf417/frxBarcodePDF417.h"
#include "platform/CodePage.h"
#include "tools/bcgen/SymbolFamily.h"

#include <algorithm>
#include <cmath>

namespace bcgen {
namespace {

    constexpr const char* kCompactionNames[] = { "AutoCompaction", "TextComp", "Numeric", "Binary" };

    PDF417ErrorCorrection parseLevel(const std::string& value)
    {
        if (equalsIgnoreCase(value, "auto"))
            return PDF417ErrorCorrection::AutoCorr;
        return static_cast<PDF417ErrorCorrection>(1 + parseInt("--pdf-ecl", value, 0, 8));
    }

    PDF417CompactionMode parseCompaction(const std::string& value)
    {
        for (int i = 0; i < 4; ++i)
            if (equalsIgnoreCase(value, kCompactionNames[i]))
                return static_cast<PDF417CompactionMode>(i);
        throw UsageError("--pdf-compaction takes AutoCompaction, TextComp, Numeric or Binary, not \"" + value + "\"");
    }

    // "WxH": module width and height in report pixels.
    void parseModule(const std::string& value, int& width, int& height)
    {
        const auto x = value.find_first_of("xX");
        if (x == std::string::npos)
            throw UsageError("--pdf-module takes WxH (for example 2x8), not \"" + value + "\"");
        width = parseInt("--pdf-module", value.substr(0, x), 0, 1000);
        height = parseInt("--pdf-module", value.substr(x + 1), 0, 1000);
    }

    class Pdf417Family : public SymbolFamily {
    public:
        [[nodiscard]] bool accepts(std::string_view type) const override
        {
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

        [[nodiscard]] Symbol encode(const Request& request) const override
        {
            TfrxBarcodePDF417 encoder;
            const std::u16string text = platform::utf8ToUtf16(request.text);
            // The module shape counts from the next encoding on, and a setter
            // encodes only on a change: a one-digit stand-in text first makes
            // the last step, setting the real text, always encode with
            // everything in place.
            if (const auto* v = request.value("--pdf-module"))
                parseModule(*v, encoder.PixelWidth, encoder.PixelHeight);
            encoder.SetText(text == u"0" ? u"1" : u"0");
            if (const auto* v = request.value("--pdf-aspect"))
                encoder.SetAspectRatio(parseDouble("--pdf-aspect", *v, 0, 1e9));
            if (const auto* v = request.value("--pdf-columns"))
                encoder.SetColumns(parseInt("--pdf-columns", *v, 0, 1000));
            if (const auto* v = request.value("--pdf-rows"))
                encoder.SetRows(parseInt("--pdf-rows", *v, 0, 1000));
            if (const auto* v = request.value("--pdf-ecl"))
                encoder.SetErrorCorrection(parseLevel(*v));
            if (const auto* v = request.value("--pdf-compaction"))
                encoder.SetCompactionMode(parseCompaction(*v));
            encoder.SetText(text);
            return toSymbol(encoder);
        }

    private:
        static Symbol toSymbol(const TfrxBarcodePDF417& encoder)
        {
            Symbol s;
            s.defaultMargin = 2;
            const int columns = encoder.ModuleColumns();
            const int rows = encoder.ModuleRows();
            const auto& image = encoder.Image();
            const std::size_t stride = static_cast<std::size_t>(PackedRowStride(columns));

            std::string modules;
            modules.reserve(static_cast<std::size_t>(rows) * (columns + 1));
            for (int r = 0; r < rows; ++r) {
                if (r)
                    modules += '\n';
                for (int c = 0; c < columns; ++c)
                    modules += encoder.IsDark(r, c) ? '1' : '0';
            }
            s.textFormats["modules"] = std::move(modules);

            std::string cw;
            for (const int v : encoder.Codewords()) {
                if (!cw.empty())
                    cw += ' ';
                cw += std::to_string(v);
            }
            s.textFormats["codewords"] = std::move(cw);

            // Pictures show the module shape: each module row repeated by the
            // (rounded) height/width ratio of a module.
            int repeat = 1;
            if (encoder.PixelWidth > 0 && encoder.PixelHeight > 0)
                repeat = std::clamp(
                    static_cast<int>(std::lround(static_cast<double>(encoder.PixelHeight) / encoder.PixelWidth)), 1,
                    20);
            s.columns = columns;
            s.rows = rows * repeat;
            s.packed.reserve(image.size() * static_cast<std::size_t>(repeat));
            for (int r = 0; r < rows; ++r)
                for (int k = 0; k < repeat; ++k)
                    s.packed.insert(s.packed.end(), image.begin() + r * stride, image.begin() + (r + 1) * stride);
            return s;
        }
    };

} // namespace

std::unique_ptr<SymbolFamily> makePdf417Family() { return std::make_unique<Pdf417Family>(); }

} // namespace bcgen
