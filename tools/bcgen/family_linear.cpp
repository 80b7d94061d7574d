// bcgen's linear symbologies: the 25 types of TfrxBarcode.
#include "barcode/linear/frxBarcod.h"
#include "elements/linear/frxBarcode.h"
#include "platform/system/AnsiCodePage.h"
#include "platform/system/CodePage.h"
#include "tools/bcgen/SymbolFamily.h"

#include <stdexcept>
#include <string>

namespace bcgen {
namespace {

    // A list name with its spaces and underscores left out ("Code39Extended",
    // "UPCSupp2", "25interleaved").
    std::string squeezed(std::string_view name)
    {
        // Only spaces and underscores are dropped, and case is kept: "Code 39_Ext" becomes
        // "Code39Ext". The comparison ignores case anyway.
        std::string s;
        for (char c : name)
            if (c != ' ' && c != '_')
                s += c;
        return s;
    }

    bool lookUpType(std::string_view name, TfrxBarcodeType& typ)
    {
        // Walks every type in enumeration order and returns the first one that matches any of four
        // spellings. These are the enumeration name, the list name, the list name with spaces as
        // underscores, or both sides squeezed. On no match typ is left untouched and the result is
        // false.
        for (int i = 0; i < kBarcodeTypeCount; ++i) {
            const auto t = static_cast<TfrxBarcodeType>(i);
            const std::string listName = BCdata[i].Name;
            std::string withUnderscores = listName;
            for (char& c : withUnderscores)
                if (c == ' ')
                    c = '_';
            if (equalsIgnoreCase(name, BarcodeTypeName(t)) || equalsIgnoreCase(name, listName)
                || equalsIgnoreCase(name, withUnderscores) || equalsIgnoreCase(squeezed(name), squeezed(listName))) {
                typ = t;
                return true;
            }
        }
        return false;
    }

    class LinearFamily final : public SymbolFamily {
    public:
        [[nodiscard]] bool accepts(std::string_view type) const override
        {
            // Only the yes or no answer is kept here; typeOf repeats the lookup when the type
            // itself is needed.
            TfrxBarcodeType typ;
            return lookUpType(type, typ);
        }

        [[nodiscard]] std::vector<OptionSpec> options() const override
        {
            return { { "--checksum", false, "linear: add the optional check digit" },
                { "--ratio", true, "linear: wide-to-narrow ratio (default 2.0; clamped per symbology)" } };
        }

        [[nodiscard]] std::string typeHelp() const override
        {
            std::string s = "linear TYPEs (enumeration or list name, any case):";
            // Four names per line: i of 0 and 4 start a new indented line, and the rest follow a
            // comma.
            for (int i = 0; i < kBarcodeTypeCount; ++i)
                s += (i % 4 == 0 ? "\n  " : ", ") + std::string(BCdata[i].Name);
            return s;
        }

        [[nodiscard]] std::vector<std::string> textFormats() const override { return { "modules", "text", "width" }; }
        [[nodiscard]] int defaultMargin() const override { return 10; }

        [[nodiscard]] std::string encode(const Request& request, std::string_view format) const override
        {
            // Reuse one encoder across --repeat runs, as the element does.
            thread_local TfrxBarcode encoder;
            // The thread_local encoder keeps whatever the previous request set, so every property
            // is set again on each call.
            encoder.SetTyp(typeOf(request));
            encoder.SetChecksum(request.has("--checksum"));
            encoder.SetRatio(ratioOf(request));
            // The encoder works on ANSI bytes, so the UTF-8 text is converted first.
            encoder.SetText(platform::utf8ToAnsi(request.text));
            const std::string* modules = nullptr;
            try {
                // Only EfrxBarcodeError is translated here, and it becomes a runtime_error, exit
                // 1.
                modules = &encoder.EncodeModules();
            } catch (const EfrxBarcodeError& e) {
                // Messages may quote the text, which is ANSI here.
                throw std::runtime_error(platform::utf16ToUtf8(platform::fromAnsi(e.what())));
            }
            if (format.empty())
                return {};
            if (format == "modules")
                return *modules;
            // Answers the text the encoder holds after encoding, converted from ANSI back to
            // UTF-8.
            if (format == "text")
                return platform::utf16ToUtf8(platform::fromAnsi(encoder.Text()));
            if (format == "width") {
                // Adds up the width of each module character from the encoder's table. The sum is
                // kept in a long long.
                long long width = 0;
                for (const char c : *modules)
                    width += encoder.ModuleOf(c).Width;
                return std::to_string(width);
            }
            unknownFormat(format, request);
        }

        [[nodiscard]] std::unique_ptr<TfrxView> makeView(const Request& request) const override
        {
            auto view = std::make_unique<TfrxBarCodeView>();
            view->SetBarType(static_cast<frxBarcodeTypes::TfrxBarcodeType>(typeOf(request)));
            view->SetCalcCheckSum(request.has("--checksum"));
            view->SetWideBarRatio(ratioOf(request));
            // The element receives the UTF-8 text as a QString rather than as ANSI bytes.
            view->SetText(QString::fromStdString(request.text));
            return view;
        }

    private:
        static TfrxBarcodeType typeOf(const Request& request)
        {
            // The initial type is only a default; a failed lookup throws UsageError, exit 2.
            TfrxBarcodeType typ = bcCodeEAN13;
            if (!lookUpType(request.type, typ))
                throw UsageError("unknown TYPE " + request.type);
            return typ;
        }

        static double ratioOf(const Request& request)
        {
            // Without --ratio the ratio is 2.0, and a given value must lie within 0.01..1000.
            return request.has("--ratio") ? parseDouble("--ratio", *request.value("--ratio"), 0.01, 1000) : 2.0;
        }
    };

} // namespace

std::unique_ptr<SymbolFamily> makeLinearFamily() { return std::make_unique<LinearFamily>(); }

} // namespace bcgen
