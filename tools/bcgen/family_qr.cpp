// bcgen's QR Code family: TYPE bcCodeQR (also QRCode, QR).
#include "tools/bcgen/SymbolFamily.h"

#include "barcode/matrix/qr/TEncoder.h"
#include "barcode/matrix/qr/frxBarcodeQR.h"
#include "platform/CodePage.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace bcgen {
namespace {

    constexpr std::array<std::pair<const char*, TQRCodeEncoding>, 7> kEncodings { {
        { "qrAuto", qrAuto },
        { "qrNumeric", qrNumeric },
        { "qrAlphanumeric", qrAlphanumeric },
        { "qrISO88591", qrISO88591 },
        { "qrUTF8NoBOM", qrUTF8NoBOM },
        { "qrUTF8BOM", qrUTF8BOM },
        { "qrShift_JIS", qrShift_JIS },
    } };

    TQRCodeEncoding parseEncoding(const std::string& value)
    {
        for (const auto& [name, encoding] : kEncodings) {
            const std::string_view full(name);
            if (equalsIgnoreCase(value, full) || equalsIgnoreCase(value, full.substr(2)))
                return encoding;
        }
        throw UsageError("--qr-encoding takes qrAuto, qrNumeric, qrAlphanumeric, qrISO88591, qrUTF8NoBOM, qrUTF8BOM or "
                         "qrShift_JIS, not \""
            + value + "\"");
    }

    TQRErrorLevels parseLevel(const std::string& value)
    {
        constexpr std::array<std::pair<const char*, TQRErrorLevels>, 4> kLevels { { { "L", ecL }, { "M", ecM },
            { "Q", ecQ }, { "H", ecH } } };
        for (const auto& [name, level] : kLevels)
            if (equalsIgnoreCase(value, name) || equalsIgnoreCase(value, std::string("ec") + name))
                return level;
        throw UsageError("--qr-ecl takes L, M, Q or H, not \"" + value + "\"");
    }

    class QrFamily : public SymbolFamily {
    public:
        [[nodiscard]] bool accepts(std::string_view type) const override
        {
            return equalsIgnoreCase(type, "bcCodeQR") || equalsIgnoreCase(type, "QRCode")
                || equalsIgnoreCase(type, "QR");
        }

        [[nodiscard]] std::vector<OptionSpec> options() const override
        {
            return {
                { "--qr-ecl", true, "QR error correction level L|M|Q|H (default L)" },
                { "--qr-encoding", true,
                    "QR encoding: qrAuto (default), qrNumeric, qrAlphanumeric, qrISO88591, qrUTF8NoBOM, "
                    "qrUTF8BOM, qrShift_JIS" },
                { "--qr-quiet", true, "QR quiet zone in modules drawn into the symbol itself, 0..100 (default 0)" },
            };
        }

        [[nodiscard]] std::string typeHelp() const override { return "bcCodeQR (QRCode, QR)"; }

        [[nodiscard]] Symbol encode(const Request& request) const override
        {
            const TQRErrorLevels level = request.has("--qr-ecl") ? parseLevel(*request.value("--qr-ecl")) : ecL;
            const TQRCodeEncoding encoding
                = request.has("--qr-encoding") ? parseEncoding(*request.value("--qr-encoding")) : qrAuto;
            const int quiet
                = request.has("--qr-quiet") ? parseInt("--qr-quiet", *request.value("--qr-quiet"), 0, 100) : 0;
            const std::u16string text = platform::utf8ToUtf16(request.text);

            TfrxBarcodeQR qr;
            qr.SetEncoding(encoding);
            qr.SetErrorLevels(level);
            qr.SetQuietZone(quiet);
            qr.SetText(text);
            // The label element shows a blank symbol here; a command line says why.
            if (qr.Builder().Elements().Empty())
                throw std::runtime_error(
                    std::string("the text does not fit a QR Code symbol (version 40) at level ") + "LMQH"[level]);

            Symbol symbol;
            symbol.columns = qr.ModuleColumns();
            symbol.rows = qr.ModuleRows();
            symbol.packed = qr.Image();
            symbol.defaultMargin = 4;
            std::string modules;
            modules.reserve(static_cast<std::size_t>(symbol.rows) * static_cast<std::size_t>(symbol.columns + 1));
            for (int r = 0; r < symbol.rows; ++r) {
                if (r > 0)
                    modules += '\n';
                for (int c = 0; c < symbol.columns; ++c)
                    modules += qr.IsDark(r, c) ? '1' : '0';
            }
            symbol.textFormats["modules"] = modules;

            // The codewords come from the pipeline itself, which the element
            // does not keep; cheap enough to run once more for this format.
            TEncoder encoder;
            TQRCode result;
            encoder.Encode(text, encoding, result, TErrorCorrectionLevel(level));
            std::string codewords;
            for (const std::uint8_t c : encoder.Codewords()) {
                if (!codewords.empty())
                    codewords += ' ';
                codewords += std::to_string(c);
            }
            symbol.textFormats["codewords"] = codewords;
            return symbol;
        }
    };

} // namespace

std::unique_ptr<SymbolFamily> makeQrFamily() { return std::make_unique<QrFamily>(); }

} // namespace bcgen
