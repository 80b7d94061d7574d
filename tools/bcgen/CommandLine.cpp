/*
 * Turns bcgen's arguments into a CommandLine, and builds the help text, the output format and the
 * completion table from the same option tables. Generic options come from kGeneric. Any other
 * option is looked up in the symbol families' option lists and kept in request.options, and it is
 * checked against the TYPE's family only once TYPE is known. parseCommandLine reads options until
 * "--" or the first word that is not an option, then takes exactly TYPE and TEXT. effectiveFormat
 * and formatFor work on a parsed CommandLine: the first resolves --format or the output's
 * extension, the second checks the result against the chosen family. Errors are thrown as
 * UsageError.
 */
#include "tools/bcgen/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace bcgen {
namespace {

    using completion::ValueKind;

    // An option every TYPE takes. The parser only tells None from the other kinds; the completion
    // table uses the exact kind.
    struct GenericOption {
        const char* name;
        const char* alias; // or null
        const char* help;
        ValueKind value;
    };

    // The picture formats. allFormats and formatFor append them after the text formats, and
    // effectiveFormat matches an output extension against them.
    constexpr const char* kPictureFormats[] = { "svg", "png", "pdf" };

    // The parser, usageText (in this order) and completionOptions all read this table. An entry
    // that takes a value but has no branch in parseCommandLine is still accepted, and its value is
    // read and dropped.
    constexpr GenericOption kGeneric[] = {
        { "--format", nullptr,
            "the format to write (default: from -o's extension, else modules); one of:", ValueKind::Word },
        { "-o", nullptr,
            "output file (default: standard output); .svg, .png, .pdf write that picture, .txt or no "
            "extension text",
            ValueKind::File },
        { "--scale", nullptr, "pictures: device pixels per report pixel (default 3)", ValueKind::Free },
        { "--margin", nullptr,
            "pictures: white on each side, in modules (default 10 linear, 4 QR, 2 PDF417/Data Matrix)",
            ValueKind::Free },
        { "--height", nullptr, "pictures of linear symbols: bar height in modules (default 50)", ValueKind::Free },
        { "--rotation", nullptr, "pictures: 0|90|180|270 degrees, counter-clockwise (default 0)", ValueKind::Word },
        { "--zoom", nullptr, "pictures: the element's zoom (default 1)", ValueKind::Free },
        { "--font-size", nullptr, "pictures: points of the human-readable text (default: the element's, 9)",
            ValueKind::Free },
        { "--no-text", nullptr, "pictures: leave the human-readable text off", ValueKind::None },
        { "--repeat", nullptr, "encode N times, write once (for timing)", ValueKind::Free },
        { "--help", "-h", "show this help", ValueKind::None },
    };

    // The words an option with a list of values takes.
    std::vector<std::string> wordsOf(
        const std::string& name, const std::vector<std::unique_ptr<SymbolFamily>>& families)
    {
        // Only these two options have fixed word lists; the others complete freely or take no
        // value.
        if (name == "--format")
            return allFormats(families);
        if (name == "--rotation")
            return { "0", "90", "180", "270" };
        return {};
    }

    bool hasFileExtension(const std::string& path, std::string& extension)
    {
        // True only when the last dot comes after the last slash and is not the final character.
        // The extension is returned lowercased: "out/a.PNG" gives "png", while "dir.v/file" and
        // "a." give false.
        const auto slash = path.rfind('/');
        const auto dot = path.rfind('.');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size())
            return false;
        extension = path.substr(dot + 1);
        std::transform(extension.begin(), extension.end(), extension.begin(),
            [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return true;
    }

    std::string joined(const std::vector<std::string>& words, const char* separator)
    {
        std::string s;
        for (const auto& w : words)
            s += (s.empty() ? "" : separator) + w;
        return s;
    }

    const GenericOption* findGeneric(const std::string& name)
    {
        // Names and aliases must match exactly. There is no "--opt=value" form, so a value is
        // always the next argument.
        for (const GenericOption& o : kGeneric)
            if (name == o.name || (o.alias && name == o.alias))
                return &o;
        return nullptr;
    }

    const OptionSpec* findFamilyOption(const std::vector<std::unique_ptr<SymbolFamily>>& families,
        const std::string& name, std::vector<OptionSpec>& storage)
    {
        // The first family that lists the name wins. The spec is copied into storage so the
        // returned pointer does not depend on the family's options() result, and the caller uses
        // it before the next lookup adds to storage.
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
    // The sizes are compared first so std::equal never reads past b. Each char is cast to unsigned
    // char before tolower, because tolower of a negative char is undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

int parseInt(const std::string& option, const std::string& value, int min, int max)
{
    // strtol sets errno only on failure, so errno is cleared first to tell ERANGE apart from an
    // earlier value.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(value.c_str(), &end, 10);
    // Rejects empty input, trailing characters ("4.5" stops at '.', "12px" at 'p'), overflow of
    // long, and values outside [min, max].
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
    // strtod accepts "inf" and "nan", so isfinite rejects them. The NaN case also fails every
    // range comparison, and isfinite catches it.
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
    // Reserving space keeps earlier specs in place while a few dozen options are stored.
    specStorage.reserve(64);
    std::size_t i = 0;
    // valueOf moves i onto the value it returns, so the loop's ++i then lands on the next option.
    auto valueOf = [&](const std::string& name) -> std::string {
        if (i + 1 >= args.size())
            throw UsageError(name + " needs a value");
        return args[++i];
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // "--" itself is consumed, and everything after it is positional even when it starts with
        // '-'.
        if (a == "--") {
            ++i;
            break;
        }
        // A lone "-" or any word that does not start with '-' ends the options. Options placed
        // after TYPE therefore count as positional and give "too many arguments".
        if (a.size() < 2 || a[0] != '-')
            break;
        // The generic options that take no value just set a flag.
        if (const GenericOption* generic = findGeneric(a); generic && generic->value == ValueKind::None) {
            if (std::string_view(generic->name) == "--help")
                cl.help = true;
            else if (std::string_view(generic->name) == "--no-text")
                cl.showText = false;
        } else if (generic) {
            // When --format is the last argument, the error lists the formats instead of the plain
            // "needs a value".
            if (a == "--format" && i + 1 >= args.size())
                throw UsageError("--format needs one of: " + joined(allFormats(families), ", "));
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
                // The range check alone would let 45 through, so the modulo limits the value to 0,
                // 90, 180 and 270.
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
            // A family option without a value is stored as an empty string. Given twice, an option
            // keeps its last value.
            cl.request.options[a] = spec->takesValue ? valueOf(a) : std::string();
        } else {
            throw UsageError("unknown option " + a);
        }
    }
    for (; i < args.size(); ++i)
        positional.push_back(args[i]);
    // --help returns before the positional checks, so "bcgen --help" needs no TYPE.
    if (cl.help)
        return cl;
    if (positional.size() != 2)
        throw UsageError(positional.size() < 2 ? "TYPE and TEXT are needed" : "too many arguments (options go first)");
    cl.request.type = positional[0];
    cl.request.text = positional[1];

    const SymbolFamily* family = nullptr;
    // There is no break, so when several families accept a TYPE, the last one wins.
    for (const auto& f : families)
        if (f->accepts(cl.request.type))
            family = f.get();
    if (!family)
        throw UsageError("unknown TYPE " + cl.request.type);
    const auto familyOptions = family->options();
    // During parsing, an option was accepted if any family knew it. Here it must belong to the
    // chosen family, so an option of one family given with another family's TYPE fails.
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
        // Pads the name column to 22 characters and always leaves at least one space: "  --format
        // V" (12 characters) is padded to 22, and a 30-character name gets one space.
        head.resize(std::max<std::size_t>(head.size() + 1, 22), ' ');
        s += head + help + "\n";
    };
    for (const auto& o : kGeneric) {
        // An alias is shown first, as "-h, --help".
        const std::string name = o.alias ? std::string(o.alias) + ", " + o.name : std::string(o.name);
        std::string help = o.help;
        if (std::string_view(o.name) == "--format")
            help += " " + joined(allFormats(families), "|");
        line(name, o.value != ValueKind::None, help);
    }
    for (const auto& family : families) {
        // Each family adds its own heading, its text formats and its option lines after the
        // generic options.
        s += "\n" + family->typeHelp() + "\n  text formats:";
        for (const auto& f : family->textFormats())
            s += " " + f;
        s += "\n";
        for (const auto& o : family->options())
            line(o.name, o.takesValue, o.help);
    }
    return s;
}

std::vector<std::string> allFormats(const std::vector<std::unique_ptr<SymbolFamily>>& families)
{
    std::vector<std::string> formats;
    // Text formats are deduplicated in first-seen order, and the picture formats are appended
    // after them.
    for (const auto& family : families)
        for (const auto& f : family->textFormats())
            if (std::find(formats.begin(), formats.end(), f) == formats.end())
                formats.push_back(f);
    formats.insert(formats.end(), std::begin(kPictureFormats), std::end(kPictureFormats));
    return formats;
}

std::string effectiveFormat(const CommandLine& cl)
{
    // An explicit --format wins even if it disagrees with the output's extension.
    if (!cl.format.empty())
        return cl.format;
    std::string ext;
    // No -o, "-o -", "-o out" or "-o out.TXT" all give "modules"; "-o out.Png" gives "png"; "-o
    // out.jpg" throws.
    if (cl.output.empty() || cl.output == "-" || !hasFileExtension(cl.output, ext) || ext == "txt")
        return "modules";
    if (std::find(std::begin(kPictureFormats), std::end(kPictureFormats), ext) != std::end(kPictureFormats))
        return ext;
    // Text under a picture's name would only fool the next program to open it.
    throw UsageError("cannot write " + cl.output + ": bcgen writes svg, png and pdf pictures, and text to .txt "
        + "or a name without extension (or give --format)");
}

std::string formatFor(const CommandLine& cl, const SymbolFamily& family)
{
    const std::string format = effectiveFormat(cl);
    // Only the chosen family's text formats plus the pictures count, so a format that another
    // family writes is refused here.
    std::vector<std::string> formats = family.textFormats();
    formats.insert(formats.end(), std::begin(kPictureFormats), std::end(kPictureFormats));
    if (std::find(formats.begin(), formats.end(), format) == formats.end())
        throw UsageError(
            "format " + format + " is not available for " + cl.request.type + "; it takes " + joined(formats, ", "));
    return format;
}

std::vector<completion::CompletionOption> completionOptions(const std::vector<std::unique_ptr<SymbolFamily>>& families)
{
    std::vector<completion::CompletionOption> options;
    // Generic options go first, with their fixed words for --format and --rotation.
    for (const GenericOption& o : kGeneric)
        options.push_back({ o.name, o.alias ? o.alias : "", o.value, wordsOf(o.name, families) });
    for (const auto& family : families)
        for (const OptionSpec& spec : family->options())
            if (std::none_of(
                    options.begin(), options.end(), [&](const auto& known) { return known.name == spec.name; }))
                options.push_back({ spec.name, "", spec.takesValue ? ValueKind::Free : ValueKind::None, {} });
    return options;
}

} // namespace bcgen
