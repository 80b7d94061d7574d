#pragma once
// tagpress-batch's command line. The options are a table, so the parser
// and the help text (and anything else that lists them) cannot drift.
#include "tools/completion/BashCompletion.h"

#include <QString>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace batch {

struct OptionEntry {
    const char* name; // "--folder"; a short alias in `alias` ("-o")
    const char* alias;
    const char* argument; // null: a switch
    const char* help;
};

[[nodiscard]] std::span<const OptionEntry> optionTable();
// The table as the bash completion script offers it.
[[nodiscard]] std::vector<completion::CompletionOption> completionOptions();

struct BatchOptions {
    QString folder; // empty: the executable's folder
    QString templateFile; // empty: <folder>EN/barcodeqr.fr3
    QString output = QStringLiteral("labels.pdf");
    bool outputGiven = false;
    QString mailTo; // non-empty: the labels go by mail as a PDF
    QString subject = QStringLiteral("Labels");
    int dpi = 300;
    bool dpiGiven = false;
    int start = 1; // first free label of the first sheet
    // Values for the template's dialog controls (--set NAME=VALUE), in
    // order; the batch never shows a dialog.
    std::vector<std::pair<QString, QString>> dialogValues;
    bool keepGoing = false; // deliver despite errors
    // --printer: the labels go to a CUPS queue (`printer`; empty: the
    // default queue) as a job named `title` (empty: "tagpress: N labels").
    bool print = false;
    QString printer;
    QString title;
    bool listPrinters = false;
    bool records = false;
    bool check = false;
    bool verify = false; // implies check
    bool help = false;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws UsageError.
[[nodiscard]] BatchOptions parseOptions(const std::vector<std::string>& args);
[[nodiscard]] std::string usageText();

// The export format by the output's extension: "pdf", "png", "svg",
// "html", "xml", "xlsx"; empty when there is none we write.
[[nodiscard]] QString outputFormat(const QString& output);

} // namespace batch
