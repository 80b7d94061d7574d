#pragma once
// One family of symbologies as bcgen sees it: which TYPE names it takes,
// which options of its own it reads, and how it turns a text into a symbol.
// Each family lives in a file of its own (family_*.cpp).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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
    int repeat = 1;

    [[nodiscard]] bool has(const std::string& name) const { return options.count(name) != 0; }
    [[nodiscard]] const std::string* value(const std::string& name) const
    {
        const auto it = options.find(name);
        return it == options.end() ? nullptr : &it->second;
    }
};

enum class ElementKind { Space, Bar, ShortBar };

struct LinearElement {
    int width; // modules
    ElementKind kind;
};

// What a family produced. A linear symbol fills `linear`; a matrix symbol
// fills the packed image (rows of PackedRowStride bytes, MSB first).
struct Symbol {
    std::vector<LinearElement> linear;
    int columns = 0;
    int rows = 0;
    std::vector<std::uint8_t> packed;

    // Text answers of the formats; a format whose answer is empty is refused.
    std::map<std::string, std::string> textFormats; // "modules", "text", "width", "codewords"
    int defaultMargin = 10; // modules of quiet zone around the picture
    bool isLinear() const { return !linear.empty() || columns == 0; }
};

class SymbolFamily {
public:
    virtual ~SymbolFamily() = default;
    // True when TYPE names a symbology of this family (case-insensitive).
    [[nodiscard]] virtual bool accepts(std::string_view type) const = 0;
    [[nodiscard]] virtual std::vector<OptionSpec> options() const = 0;
    // The TYPE names for the usage text.
    [[nodiscard]] virtual std::string typeHelp() const = 0;
    // Encodes; std::exception carries an encoder's message (exit 1),
    // UsageError a bad option value (exit 2).
    [[nodiscard]] virtual Symbol encode(const Request& request) const = 0;
};

// The families, in the order they are asked; a family not built is absent.
std::unique_ptr<SymbolFamily> makeLinearFamily();
std::unique_ptr<SymbolFamily> makeQrFamily();
std::unique_ptr<SymbolFamily> makePdf417Family();
std::unique_ptr<SymbolFamily> makeDataMatrixFamily();

// Helpers for families reading their option values.
[[nodiscard]] bool equalsIgnoreCase(std::string_view a, std::string_view b);
[[nodiscard]] int parseInt(const std::string& option, const std::string& value, int min, int max);
[[nodiscard]] double parseDouble(const std::string& option, const std::string& value, double min, double max);

} // namespace bcgen
