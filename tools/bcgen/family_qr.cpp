// bcgen's QR Code family: TYPE bcCodeQR (also QRCode, QR).
#include "tools/bcgen/SymbolFamily.h"

#include "elements/matrix/frxBarcode2D.h"

#include "barcode/matrix/qr/TEncoder.h"
#include "barcode/matrix/qr/frxBarcodeQR.h"
#include "platform/system/CodePage.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace bcgen {
namespace {

    // Each encoding is paired with its enum value. parseEncoding also accepts each name without
    // its leading "qr".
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
            // substr(2) drops the "qr", so "Numeric", "numeric" and "qrNumeric" all give
            // qrNumeric.
            if (equalsIgnoreCase(value, full) || equalsIgnoreCase(value, full.substr(2)))
                return encoding;
        }
        // The message lists every accepted full name.
        throw UsageError("--qr-encoding takes qrAuto, qrNumeric, qrAlphanumeric, qrISO88591, qrUTF8NoBOM, qrUTF8BOM or "
                         "qrShift_JIS, not \""
            + value + "\"");
    }

    TQRErrorLevels parseLevel(const std::string& value)
    {
        constexpr std::array<std::pair<const char*, TQRErrorLevels>, 4> kLevels { { { "L", ecL }, { "M", ecM },
            { "Q", ecQ }, { "H", ecH } } };
        // Accepts the letter alone or with an "ec" prefix, in any case, so "q", "ecQ" and "ECQ"
        // all give ecQ.
        for (const auto& [name, level] : kLevels)
            if (equalsIgnoreCase(value, name) || equalsIgnoreCase(value, std::string("ec") + name))
                return level;
        throw UsageError("--qr-ecl takes L, M, Q or H, not \"" + value + "\"");
    }

    class QrFamily : public SymbolFamily {
    public:
        [[nodiscard]] bool accepts(std::string_view type) const override
        {
            // Three names are accepted, in any case: bcCodeQR, QRCode or QR.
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

        [[nodiscard]] std::vector<std::string> textFormats() const override { return { "modules", "codewords" }; }
        // Four modules of white go around pictures, in addition to any quiet zone that --qr-quiet
        // draws into the symbol.
        [[nodiscard]] int defaultMargin() const override { return 4; }

        [[nodiscard]] std::string encode(const Request& request, std::string_view format) const override
        {
            // A fresh element encoder per call, and configure sets every option, defaults
            // included.
            TfrxBarcodeQR qr;
            // After configure, an empty builder means the text did not fit. The level's value
            // indexes "LMQH", so a value of 2 names Q in the message.
            configure(qr, request);
            // The label element shows a blank symbol here; a command line says why.
            if (qr.Builder().Elements().Empty())
                throw std::runtime_error(std::string("the text does not fit a QR Code symbol (version 40) at level ")
                    + "LMQH"[qr.ErrorLevels()]);
            // An empty format only checks that the text fits.
            if (format.empty())
                return {};
            if (format == "modules")
                return moduleLines(qr);
            if (format == "codewords") {
                // The codewords come from the pipeline itself, which the
                // element does not keep.
                TEncoder encoder;
                TQRCode result;
                // Encodes again from the element's text, encoding and level; the quiet zone plays
                // no part in this call.
                encoder.Encode(qr.Text(), qr.Encoding(), result, TErrorCorrectionLevel(qr.ErrorLevels()));
                return joinNumbers(encoder.Codewords());
            }
            // unknownFormat throws, so control never falls off the end.
            unknownFormat(format, request);
        }

        [[nodiscard]] std::unique_ptr<TfrxView> makeView(const Request& request) const override
        {
            auto view = std::make_unique<TfrxBarcode2DView>();
            // The bar type goes first so that BarCode() holds the QR encoder the cast below needs.
            view->SetBarType(frx2D::TfrxBarcode2DType::bcCodeQR);
            configure(static_cast<TfrxBarcodeQR&>(view->BarCode()), request);
            return view;
        }

    private:
        static void configure(TfrxBarcodeQR& qr, const Request& request)
        {
            // Each option falls back to its default (qrAuto, level L, no quiet zone) rather than
            // keeping the element's current value.
            qr.SetEncoding(request.has("--qr-encoding") ? parseEncoding(*request.value("--qr-encoding")) : qrAuto);
            qr.SetErrorLevels(request.has("--qr-ecl") ? parseLevel(*request.value("--qr-ecl")) : ecL);
            // The quiet zone is limited to 0..100 modules.
            qr.SetQuietZone(
                request.has("--qr-quiet") ? parseInt("--qr-quiet", *request.value("--qr-quiet"), 0, 100) : 0);
            // The text is set after every option.
            qr.SetText(platform::utf8ToUtf16(request.text));
        }
    };

} // namespace

// Each call returns a new, independent family object.
std::unique_ptr<SymbolFamily> makeQrFamily() { return std::make_unique<QrFamily>(); }

} // namespace bcgen
