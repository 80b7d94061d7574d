#pragma once
// What bash offers for a command line, with a completion script sourced the
// way bash-completion loads it: the words of COMPREPLY, in order.
#include "support/Process.h"

#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

struct Offer {
    bool registered = false; // `complete -p PROGRAM` knew the program
    std::vector<std::string> words;
    std::string error;
};

// `line`: the words typed so far, the program first, the word being
// completed last (may be empty).
inline Offer bashOffers(const std::string& script, const std::vector<std::string>& line)
{
    const std::string code = R"(source "$1" || exit 4
shift
registered=$(complete -p "$1") || exit 3
fn=${registered#*-F }
fn=${fn%% *}
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
"$fn" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}")";
    std::vector<std::string> args = { "bash", "--norc", "--noprofile", "-c", code, "bash", script };
    args.insert(args.end(), line.begin(), line.end());
    const ProcessResult r = runProcess(args);
    Offer offer;
    offer.registered = r.exitCode == 0;
    offer.error = r.err;
    std::istringstream lines(r.out);
    for (std::string word; std::getline(lines, word);)
        if (!word.empty())
            offer.words.push_back(word);
    return offer;
}

} // namespace testsupport
