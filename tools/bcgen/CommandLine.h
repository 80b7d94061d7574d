#pragma once
// bcgen's command line: options first, then TYPE and TEXT; "--" ends the
// options so a text may begin with "-".
#include "tools/bcgen/SymbolFamily.h"
#include "tools/completion/BashCompletion.h"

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

// The format to write: the --format given, else the output's extension
// (.svg, .png, .pdf; text for .txt or none). Throws UsageError for any other
// extension.
[[nodiscard]] std::string effectiveFormat(const CommandLine& cl);

// effectiveFormat, checked against what the TYPE's family writes. Throws
// UsageError naming the formats it takes.
[[nodiscard]] std::string formatFor(const CommandLine& cl, const SymbolFamily& family);

// Every format some TYPE takes: the families' text formats, then pictures.
[[nodiscard]] std::vector<std::string> allFormats(const std::vector<std::unique_ptr<SymbolFamily>>& families);

// The options as the completion script offers them: the same tables the
// parser reads.
[[nodiscard]] std::vector<completion::CompletionOption> completionOptions(
    const std::vector<std::unique_ptr<SymbolFamily>>& families);

} // namespace bcgen
