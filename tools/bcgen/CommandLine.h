#pragma once
// bcgen's command line: options first, then TYPE and TEXT; "--" ends the
// options so a text may begin with "-".
#include "tools/bcgen/SymbolFamily.h"

#include <optional>
#include <string>
#include <vector>

namespace bcgen {

struct CommandLine {
    Request request;
    std::string format; // empty: from the output file's extension, else "modules"
    std::string output; // empty: standard output
    int repeat = 1; // encodings, for timing from outside
    double scale = 3; // device pixels per report pixel
    std::optional<int> margin; // modules; empty: the family's default
    int height = 50; // bar height of linear symbols, modules
    int rotation = 0;
    double zoom = 1;
    bool showText = true;
    int fontSize = 0; // points; 0: the element's own
    bool help = false;
};

// Throws UsageError. `families` supply the options they read.
[[nodiscard]] CommandLine parseCommandLine(
    const std::vector<std::string>& args, const std::vector<std::unique_ptr<SymbolFamily>>& families);

[[nodiscard]] std::string usageText(const std::vector<std::unique_ptr<SymbolFamily>>& families);

// The format to write: the --format given, else the output's extension.
[[nodiscard]] std::string effectiveFormat(const CommandLine& cl);

} // namespace bcgen
