#pragma once
// One family of symbologies as bcgen sees it: which TYPE names it takes,
// which options of its own it reads, how it answers the text formats, and
// the label element that draws its pictures. Each family lives in a file of
// its own (family_*.cpp).
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class TfrxView;
class TfrxBarcode2DBase;

namespace bcgen {

// Bad command line: usage text, exit code 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct OptionSpec {
    std::string name; // with the leading "--"
    bool takesValue = true;
    std::string help;
};

struct Request {
    std::string type; // as given on the command line
    std::string text; // UTF-8, as given
    std::map<std::string, std::string> options; // family options by name ("" for flags)

    [[nodiscard]] bool has(const std::string& name) const { return options.count(name) != 0; }
    [[nodiscard]] const std::string* value(const std::string& name) const
    {
        const auto it = options.find(name);
        return it == options.end() ? nullptr : &it->second;
    }
};

class SymbolFamily {
public:
    virtual ~SymbolFamily() = default;
    // True when TYPE names a symbology of this family (case-insensitive).
    [[nodiscard]] virtual bool accepts(std::string_view type) const = 0;
    [[nodiscard]] virtual std::vector<OptionSpec> options() const = 0;
    // The TYPE names and text formats for the usage text.
    [[nodiscard]] virtual std::string typeHelp() const = 0;
    [[nodiscard]] virtual std::vector<std::string> textFormats() const = 0;
    // Encodes and answers one of textFormats() ("" only encodes).
    // std::exception carries an encoder's message (exit 1), UsageError a bad
    // option value (exit 2).
    [[nodiscard]] virtual std::string encode(const Request& request, std::string_view format) const = 0;
    // The label element that shows the symbol, text and options set.
    [[nodiscard]] virtual std::unique_ptr<TfrxView> makeView(const Request& request) const = 0;
    // White around pictures, in modules of the symbol.
    [[nodiscard]] virtual int defaultMargin() const = 0;
};

// The families, in the order they are asked.
std::unique_ptr<SymbolFamily> makeLinearFamily();
std::unique_ptr<SymbolFamily> makeQrFamily();
std::unique_ptr<SymbolFamily> makePdf417Family();
std::unique_ptr<SymbolFamily> makeDataMatrixFamily();

// Helpers for the families.
[[nodiscard]] bool equalsIgnoreCase(std::string_view a, std::string_view b);
[[nodiscard]] int parseInt(const std::string& option, const std::string& value, int min, int max);
[[nodiscard]] double parseDouble(const std::string& option, const std::string& value, double min, double max);
// The module image as lines of 0 and 1, one per module row.
[[nodiscard]] std::string moduleLines(const TfrxBarcode2DBase& symbol);
// Numbers separated by single spaces.
template <typename Range> [[nodiscard]] std::string joinNumbers(const Range& numbers)
{
    std::string s;
    for (const auto n : numbers) {
        if (!s.empty())
            s += ' ';
        s += std::to_string(n);
    }
    return s;
}
// Refuses a format the family does not have.
[[noreturn]] void unknownFormat(std::string_view format, const Request& request);

} // namespace bcgen
