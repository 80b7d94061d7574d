#pragma once
// Bash completion scripts written from a program's own option table, so
// that what the shell offers cannot drift from what the program parses.
#include <string>
#include <vector>

namespace completion {

enum class ValueKind {
    None, // a switch
    Free, // a value, nothing to offer (a number, a text)
    Word, // one of `words`
    File,
    Folder,
    Printer, // an optional CUPS queue name: the queues lpstat lists
};

struct CompletionOption {
    std::string name; // "--folder"
    std::string alias; // "-o", or empty
    ValueKind value = ValueKind::None;
    std::vector<std::string> words; // for ValueKind::Word
};

// A script for /usr/share/bash-completion/completions/<program>: one
// function and its `complete` line. `endOfOptions` is true for programs
// where "--" ends the options (nothing is offered after it). Throws
// std::invalid_argument for a name or word that is not a plain token.
[[nodiscard]] std::string bashScript(
    const std::string& program, const std::vector<CompletionOption>& options, bool endOfOptions);

} // namespace completion
