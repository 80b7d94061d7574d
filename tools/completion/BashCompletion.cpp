/*
 * Generates a bash completion script as text from an option table. bashScript builds one shell
 * function named after the program and passes every name and word through token, so nothing placed
 * unquoted can carry shell meaning. It emits a case branch for each option that takes a value,
 * choosing the compgen source by the option's value kind. When the current word starts with a
 * dash, the script falls back to offering every option name. The script ends with the complete
 * line that binds the function to the program.
 */
#include "tools/completion/BashCompletion.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace completion {
namespace {

    // Names go into case patterns and word lists unquoted: only characters
    // that mean nothing to the shell there.
    const std::string& token(const std::string& s)
    {
        // Rejects the empty string and any character other than letters, digits and - _ . +. The
        // cast to unsigned char keeps isalnum defined for bytes above 127.
        const bool plain = !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '+';
        });
        if (!plain)
            throw std::invalid_argument("not a plain word for a completion script: '" + s + "'");
        // Returns its argument, so callers check and concatenate in one expression.
        return s;
    }

    // Example: "bcgen" gives "_tagpress_bcgen", and "tagpress-batch" gives
    // "_tagpress_tagpress_batch".
    std::string functionName(const std::string& program)
    {
        std::string f = "_tagpress_";
        for (const char c : token(program))
            f += (c == '-' || c == '.' || c == '+') ? '_' : c;
        return f;
    }

    // Example: name "--output" with alias "-o" gives "--output|-o", a case pattern that matches
    // either spelling.
    std::string patterns(const CompletionOption& o)
    {
        return o.alias.empty() ? token(o.name) : token(o.name) + "|" + token(o.alias);
    }

    // mapfile puts one candidate per line of compgen's output into COMPREPLY, filtered by the word
    // being completed.
    std::string reply(const std::string& compgen)
    {
        return "mapfile -t COMPREPLY < <(compgen " + compgen + " -- \"$cur\")";
    }

} // namespace

std::string bashScript(const std::string& program, const std::vector<CompletionOption>& options, bool endOfOptions)
{
    const std::string function = functionName(program);
    std::string s = "# bash completion for " + program + "; written by " + program
        + " itself from the option table it parses with.\n" + function + "()\n{\n"
        + "    local cur=${COMP_WORDS[COMP_CWORD]} prev=\"\" i\n"
        + "    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n";
    // When enabled, a "--" anywhere before the current word empties the reply and stops.
    if (endOfOptions)
        s += "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
             "        [[ ${COMP_WORDS[i]} == -- ]] && { COMPREPLY=(); return; }\n"
             "    done\n";
    s += "    case $prev in\n";
    for (const CompletionOption& o : options) {
        std::string action;
        switch (o.value) {
        // Switches get no branch, so the word after a switch falls through to the option-name
        // completion at the end.
        case ValueKind::None:
            continue;
        case ValueKind::Free:
            action = "COMPREPLY=()";
            break;
        case ValueKind::Word: {
            std::string words;
            for (const std::string& w : o.words)
                words += (words.empty() ? "" : " ") + token(w);
            action = reply("-W '" + words + "'");
            break;
        }
        case ValueKind::File:
            action = "compopt -o filenames 2>/dev/null; " + reply("-f");
            break;
        case ValueKind::Folder:
            action = "compopt -o filenames 2>/dev/null; " + reply("-d");
            break;
        // The queue list comes from running lpstat -e at completion time, inside double quotes so
        // the command substitution runs, with its errors discarded. The queue names do not pass
        // through token.
        case ValueKind::Printer:
            // The value may be left out: a word that starts like an option
            // is completed as one.
            s += "    " + patterns(o) + ")\n        if [[ $cur != -* ]]; then\n            "
                + reply("-W \"$(lpstat -e 2>/dev/null)\"") + "\n            return\n        fi\n        ;;\n";
            continue;
        }
        // Every other value kind returns after setting COMPREPLY, so the fallback after the case
        // never runs for it.
        s += "    " + patterns(o) + ")\n        " + action + "\n        return\n        ;;\n";
    }
    // The alias comes before the name, e.g. "-o --output".
    std::string names;
    for (const CompletionOption& o : options)
        names += (names.empty() ? "" : " ") + (o.alias.empty() ? token(o.name) : token(o.alias) + " " + token(o.name));
    s += "    esac\n"
         // Neither program takes file names as plain arguments.
         "    if [[ $cur == -* ]]; then\n"
         "        "
        + reply("-W '" + names + "'")
        + "\n"
          "    else\n"
          "        COMPREPLY=()\n"
          "    fi\n"
          "}\n"
          "complete -F "
        + function + " " + program + "\n";
    return s;
}

} // namespace completion
