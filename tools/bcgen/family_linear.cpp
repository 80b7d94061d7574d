// bcgen's linear symbologies: the 25 types of TfrxBarcode.
#include "barcode/linear/frxBarcod.h"
#include "platform/AnsiCodePage.h"
#include "platform/CodePage.h"
#include "tools/bcgen/SymbolFamily.h"

#include <stdexcept>
#include <string>

namespace bcgen {
namespace {

// A list name with its spaces and underscores left out ("Code39Extended",
// "UPCSupp2", "25interleaved").
std::string squeezed(std::string_view name)
{
    std::string s;
    for (char c : name)
        if (c != ' ' && c != '_')
            s += c;
    return s;
}

bool typeOf(std::string_view name, TfrxBarcodeType& typ)
{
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
        TfrxBarcodeType typ;
        return typeOf(type, typ);
    }

    [[nodiscard]] std::vector<OptionSpec> options() const override
    {
        return { { "--checksum", false, "linear: add the optional check digit" },
            { "--ratio", true, "linear: wide-to-narrow ratio (default 2.0; clamped per symbology)" } };
    }

    [[nodiscard]] std::string typeHelp() const override
    {
        std::string s = "linear TYPEs (enumeration or list name, any case):";
        for (int i = 0; i < kBarcodeTypeCount; ++i)
            s += (i % 4 == 0 ? "\n  " : ", ") + std::string(BCdata[i].Name);
        return s + "\n  text formats: modules, text, width";
    }

    [[nodiscard]] Symbol encode(const Request& request) const override
    {
        TfrxBarcodeType typ = bcCodeEAN13;
        if (!typeOf(request.type, typ))
            throw UsageError("unknown TYPE " + request.type);
        // Reuse one encoder across --repeat runs, as the element does.
        thread_local TfrxBarcode encoder;
        encoder.SetTyp(typ);
        encoder.SetChecksum(request.has("--checksum"));
        encoder.SetRatio(request.has("--ratio") ? parseDouble("--ratio", *request.value("--ratio"), 0.01, 1000) : 2.0);
        encoder.SetText(platform::utf8ToAnsi(request.text));

        Symbol symbol;
        const std::string* encoded = nullptr;
        try {
            encoded = &encoder.EncodeModules();
        } catch (const EfrxBarcodeError& e) {
            // Messages may quote the text, which is ANSI here.
            throw std::runtime_error(platform::utf16ToUtf8(platform::fromAnsi(e.what())));
        }
        const std::string& modules = *encoded;
        long long width = 0;
        symbol.linear.reserve(modules.size());
        for (char c : modules) {
            const TfrxModule m = encoder.ModuleOf(c);
            const ElementKind kind = m.Kind == TfrxBarKind::Space ? ElementKind::Space
                : m.Kind == TfrxBarKind::Bar                      ? ElementKind::Bar
                                                                  : ElementKind::ShortBar;
            symbol.linear.push_back({ m.Width, kind });
            width += m.Width;
        }
        symbol.textFormats["modules"] = modules;
        symbol.textFormats["text"] = platform::utf16ToUtf8(platform::fromAnsi(encoder.Text()));
        symbol.textFormats["width"] = std::to_string(width);
        symbol.defaultMargin = 10;
        return symbol;
    }
};

} // namespace

std::unique_ptr<SymbolFamily> makeLinearFamily() { return std::make_unique<LinearFamily>(); }

} // namespace bcgen
