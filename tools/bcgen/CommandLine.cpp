#include "tools/bcgen/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace bcgen {
namespace {

    struct GenericOption {
        const char* name;
        const char* help;
        bool takesValue;
    };

    constexpr GenericOption kGeneric[] = {
        { "--format", "a text format of the TYPE, or svg|png|pdf (default: from -o's extension, else modules)", true },
        { "-o", "output file (default: standard output)", true },
        { "--scale", "pictures: device pixels per report pixel (default 3)", true },
        { "--margin", "pictures: white on each side, in modules (default 10 linear, 4 QR, 2 PDF417/Data Matrix)",
            true },
        { "--height", "pictures of linear symbols: bar height in modules (default 50)", true },
        { "--rotation", "pictures: 0|90|180|270 degrees, counter-clockwise (default 0)", true },
        { "--zoom", "pictures: the element's zoom (default 1)", true },
        { "--font-size", "pictures: points of the human-readable text (default: the element's, 9)", true },
        { "--no-text", "pictures: leave the human-readable text off", false },
        { "--repeat", "encode N times, write once (for timing)", true },
    };

    bool isGeneric(const std::string& name)
    {
        return std::any_of(
            std::begin(kGeneric), std::end(kGeneric), [&](const GenericOption& o) { return name == o.name; });
    }

    const OptionSpec* findFamilyOption(const std::vector<std::unique_ptr<SymbolFamily>>& families,
        const std::string& name, std::vector<OptionSpec>& storage)
    {
        for (const auto& family : families) {
            for (const auto& spec : family->options()) {
                if (spec.name == name) {
                    storage.push_back(spec);
                    return &storage.back();
                }
            }
        }
        return nullptr;
    }

} // namespace

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

int parseInt(const std::string& option, const std::string& value, int min, int max)
{
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || errno == ERANGE || v < min || v > max)
        throw UsageError(option + " takes a whole number from " + std::to_string(min) + " to " + std::to_string(max)
            + ", not \"" + value + "\"");
    return static_cast<int>(v);
}

double parseDouble(const std::string& option, const std::string& value, double min, double max)
{
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    if (value.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v) || v < min || v > max)
        throw UsageError(option + " takes a number from " + std::to_string(min) + " to " + std::to_string(max)
            + ", not \"" + value + "\"");
    return v;
}

CommandLine parseCommandLine(
    const std::vector<std::string>& args, const std::vector<std::unique_ptr<SymbolFamily>>& families)
{
    CommandLine cl;
    std::vector<std::string> positional;
    std::vector<OptionSpec> specStorage;
    specStorage.reserve(64);
    std::size_t i = 0;
    auto valueOf = [&](const std::string& name) -> std::string {
        if (i + 1 >= args.size())
            throw UsageError(name + " needs a value");
        return args[++i];
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (a.size() < 2 || a[0] != '-')
            break;
        if (a == "-h" || a == "--help") {
            cl.help = true;
        } else if (a == "--no-text") {
            cl.showText = false;
        } else if (isGeneric(a)) {
            const std::string v = valueOf(a);
            if (a == "--format")
                cl.format = v;
            else if (a == "-o")
                cl.output = v;
            else if (a == "--scale")
                cl.scale = parseDouble(a, v, 0.05, 100);
            else if (a == "--zoom")
                cl.zoom = parseDouble(a, v, 0.0001, 100);
            else if (a == "--font-size")
                cl.fontSize = parseInt(a, v, 1, 200);
            else if (a == "--rotation") {
                cl.rotation = parseInt(a, v, 0, 270);
                if (cl.rotation % 90 != 0)
                    throw UsageError("--rotation takes 0, 90, 180 or 270, not \"" + v + "\"");
            } else if (a == "--margin")
                cl.margin = parseInt(a, v, 0, 1000);
            else if (a == "--height")
                cl.height = parseInt(a, v, 1, 10000);
            else if (a == "--repeat")
                cl.repeat = parseInt(a, v, 1, 100000000);
        } else if (const OptionSpec* spec = findFamilyOption(families, a, specStorage)) {
            cl.request.options[a] = spec->takesValue ? valueOf(a) : std::string();
        } else {
            throw UsageError("unknown option " + a);
        }
    }
    for (; i < args.size(); ++i)
        positional.push_back(args[i]);
    if (cl.help)
        return cl;
    if (positional.size() != 2)
        throw UsageError(positional.size() < 2 ? "TYPE and TEXT are needed" : "too many arguments (options go first)");
    cl.request.type = positional[0];
    cl.request.text = positional[1];

    const SymbolFamily* family = nullptr;
    for (const auto& f : families)
        if (f->accepts(cl.request.type))
            family = f.get();
    if (!family)
        throw UsageError("unknown TYPE " + cl.request.type);
    const auto familyOptions = family->options();
    for (const auto& [name, value] : cl.request.options) {
        const bool known = std::any_of(
            familyOptions.begin(), familyOptions.end(), [&](const OptionSpec& s) { return s.name == name; });
        if (!known)
            throw UsageError("option " + name + " does not apply to " + cl.request.type);
    }
    return cl;
}

std::string usageText(const std::vector<std::unique_ptr<SymbolFamily>>& families)
{
    std::string s = "usage: bcgen [options] [--] TYPE TEXT\n\noptions:\n";
    auto line = [&s](const std::string& name, bool value, const std::string& help) {
        std::string head = "  " + name + (value ? " V" : "");
        head.resize(std::max<std::size_t>(head.size() + 1, 22), ' ');
        s += head + help + "\n";
    };
    for (const auto& o : kGeneric)
        line(o.name, o.takesValue, o.help);
    for (const auto& family : families) {
        s += "\n" + family->typeHelp() + "\n  text formats:";
        for (const auto& f : family->textFormats())
            s += " " + f;
        s += "\n";
        for (const auto& o : family->options())
            line(o.name, o.takesValue, o.help);
    }
    return s;
}

std::string effectiveFormat(const CommandLine& cl)
{
    if (!cl.format.empty())
        return cl.format;
    const auto dot = cl.output.rfind('.');
    if (dot != std::string::npos) {
        std::string ext = cl.output.substr(dot + 1);
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == "svg" || ext == "png" || ext == "pdf")
            return ext;
    }
    return "modules";
}

} // namespace bcgen
