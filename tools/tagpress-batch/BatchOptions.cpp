/*
 * Parses tagpress-batch's command line from one option table, which also feeds the usage text and
 * the completion options. parseOptions walks the words once. It splits "--name=value", looks each
 * name up in the table, and takes the value inline, from the next word, or, for a bracketed
 * optional argument, only when the next word is not an option. It then stores the value in
 * BatchOptions with per-option checks. After the loop it rejects conflicting options and an output
 * whose extension outputFormat does not know. A new table entry is documented and completed at
 * once, but takes effect only with a branch in parseOptions.
 */
#include "tools/tagpress-batch/BatchOptions.h"

#include "platform/system/CupsClient.h"

#include <QFileInfo>
#include <charconv>

namespace batch {
namespace {

    // The placeholder decides whether a value is required, whether it is optional (it starts with
    // '['), and which completion kind it gets. The order here is the order of the help text.
    constexpr OptionEntry kOptions[] = {
        { "--folder", nullptr, "DIR",
            "program folder with barcode.txt, ttt.txt, tagpress.ini and EN/ (default: this program's folder)" },
        { "--template", nullptr, "FILE", "label template (default: DIR/EN/barcodeqr.fr3)" },
        { "--output", "-o", "OUT",
            "output file: .pdf, .png, .svg, .html (.htm), .xml (Excel XML spreadsheet), .xlsx or .zpl (default: "
            "labels.pdf); pictures and SVG one file per page, ZPL one printer format per label" },
        { "--dpi", nullptr, "N",
            "resolution of PNG pages, 1 to 4800 (default: 300), or of the ZPL printer, 203, 300 or 600 (default: "
            "the template's PrintOptions.TargetDpi, else 300)" },
        { "--start", nullptr, "N",
            "first free label of a part-used sheet, counted from 1 along the rows (default: 1); the first page "
            "leaves the labels before it empty" },
        { "--mail-to", nullptr, "ADDRESS",
            "send the labels as a PDF attachment to ADDRESS (several separated by commas) through the mail server of "
            "tagpress.ini [mail]; no file is written unless -o is given too" },
        { "--subject", nullptr, "TEXT", "subject of the mail (default: Labels)" },
        { "--printer", nullptr, "[QUEUE]",
            "print the labels on the CUPS queue QUEUE, or on the default queue when no name (or --printer=) is "
            "given; a raw queue of a label printer gets ZPL, any other queue the pages. Waits until the scheduler "
            "has taken the job (at most tagpress.ini [print] timeout seconds, default 30) and says its number" },
        { "--title", nullptr, "TEXT", "name of the print job (default: tagpress: N labels)" },
        { "--list-printers", nullptr, nullptr,
            "list the CUPS queues, one a line: the name, then \"default\" for the default queue, \"raw\" for a "
            "raw one, \"rejecting\" for one that does not accept jobs (separated by tabs)" },
        { "--set", nullptr, "NAME=VALUE",
            "value of the template's dialog control NAME (or DIALOG.NAME): an edit's or combo box's text, true or "
            "false for a check box, yyyy-mm-dd for a date; may be given several times. Dialogs are never shown" },
        { "--keep-going", nullptr, nullptr,
            "write and send the labels even when the run has errors (a start-up error, an error while laying the "
            "labels out); the exit status still says so" },
        { "--records", nullptr, nullptr, "print the label records as tab-separated lines instead of rendering" },
        { "--check", nullptr, nullptr,
            "encode every label's barcodes and list those that fail or do not fit, instead of rendering" },
        { "--verify", nullptr, nullptr,
            "with --check: also print each distinct symbol at the printer's --dpi (default: tagpress.ini [labels] "
            "verify_dpi, else 300) and read it back; list those a scanner would not read, and why" },
        { "--help", "-h", nullptr, "show this help" },
    };

    // A linear search over long names and aliases. It returns a pointer into the static table, or
    // null for an unknown word.
    const OptionEntry* find(const std::string& arg)
    {
        for (const OptionEntry& o : kOptions)
            if (arg == o.name || (o.alias && arg == o.alias))
                return &o;
        return nullptr;
    }

} // namespace

std::span<const OptionEntry> optionTable() { return kOptions; }

std::vector<completion::CompletionOption> completionOptions()
{
    // The argument's placeholder says what the value is.
    std::vector<completion::CompletionOption> options;
    for (const OptionEntry& o : kOptions) {
        using completion::ValueKind;
        const std::string argument = o.argument ? o.argument : "";
        // "DIR" maps to a folder, "FILE" and "OUT" to a file, "[QUEUE]" to a printer, and "N",
        // "TEXT", "ADDRESS" and "NAME=VALUE" to free values. Renaming a placeholder therefore
        // changes its completion.
        const ValueKind value = argument.empty()      ? ValueKind::None
            : argument == "DIR"                       ? ValueKind::Folder
            : argument == "FILE" || argument == "OUT" ? ValueKind::File
            : argument == "[QUEUE]"                   ? ValueKind::Printer
                                                      : ValueKind::Free;
        // A null alias becomes an empty string, which the completion code treats as having no
        // alias.
        options.push_back({ o.name, o.alias ? o.alias : "", value, {} });
    }
    return options;
}

BatchOptions parseOptions(const std::vector<std::string>& args)
{
    BatchOptions opts;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        // Only words starting with "--" are split, at the first '='. So "--set=A=B" gives the name
        // "--set" and the value "A=B", while "-o=x" is not split and fails as unknown.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        const OptionEntry* option = find(arg);
        // The message quotes the whole original word, including any value.
        if (!option)
            throw UsageError("unknown option '" + args[i] + "'");
        // An optional value ("[QUEUE]") is the next word unless that is an
        // option; the tool takes no plain arguments, so nothing else is lost.
        const bool optionalValue = option->argument && option->argument[0] == '[';
        if (optionalValue && !inlineValue) {
            // "--printer office" takes "office". "--printer -o x" and a trailing "--printer" take
            // nothing and leave the value empty, which stands for the default queue. Any word
            // starting with a dash counts as an option, "-" included.
            if (i + 1 < args.size() && args[i + 1].rfind('-', 0) != 0)
                value = args[++i];
        } else if (option->argument && !inlineValue) {
            // A required value is the next word whatever it looks like, so "--subject -o" makes
            // "-o" the subject.
            if (i + 1 >= args.size())
                throw UsageError("option '" + arg + "' needs " + option->argument);
            value = args[++i];
        } else if (!option->argument && inlineValue) {
            throw UsageError("option '" + arg + "' takes no value");
        }
        // Branches on the long name, so the alias and the long spelling behave the same.
        const std::string name = option->name;
        const QString text = QString::fromLocal8Bit(value);
        if (name == "--folder") {
            if (text.isEmpty())
                throw UsageError("--folder needs a folder");
            opts.folder = text;
        } else if (name == "--template") {
            if (text.isEmpty())
                throw UsageError("--template needs a file");
            opts.templateFile = text;
        } else if (name == "--output") {
            if (text.isEmpty())
                throw UsageError("-o needs a file name");
            opts.output = text;
            opts.outputGiven = true;
        } else if (name == "--mail-to") {
            // A value of only spaces is rejected, but the untrimmed text is stored.
            if (text.trimmed().isEmpty())
                throw UsageError("--mail-to needs an address");
            opts.mailTo = text;
        } else if (name == "--subject") {
            opts.subject = text;
        } else if (name == "--dpi") {
            int dpi = 0;
            // from_chars must consume the whole value, so "300dpi", "" and "+300" fail. An
            // overflowing number fails through ec, and "-5" parses but fails the range check.
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), dpi);
            if (ec != std::errc() || end != value.data() + value.size() || dpi < 1 || dpi > 4800)
                throw UsageError("--dpi takes a whole number from 1 to 4800, not '" + value + "'");
            opts.dpi = dpi;
            // dpiGiven tells an explicit --dpi 300 apart from the default, which the value alone
            // cannot.
            opts.dpiGiven = true;
        } else if (name == "--start") {
            int start = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), start);
            if (ec != std::errc() || end != value.data() + value.size() || start < 1 || start > 10000)
                throw UsageError("--start takes a label number from 1 to 10000, not '" + value + "'");
            opts.start = start;
        } else if (name == "--printer") {
            // The raw bytes are checked, not the converted text; an empty value (the default
            // queue) skips the check.
            if (!value.empty() && !platform::cupsQueueNameValid(value))
                throw UsageError("--printer: '" + value + "' is not a name a print queue can have");
            opts.print = true;
            opts.printer = text;
        } else if (name == "--title") {
            if (text.trimmed().isEmpty())
                throw UsageError("--title needs a text");
            opts.title = text;
        } else if (name == "--list-printers") {
            opts.listPrinters = true;
        } else if (name == "--set") {
            // Splits at the first '=', so "Copies==2" gives the name "Copies" and the value "=2".
            // The name is trimmed and the value is not. eq <= 0 rejects a missing '=' and an empty
            // name. Every --set is kept in order, duplicates included.
            const qsizetype eq = text.indexOf(u'=');
            if (eq <= 0)
                throw UsageError("--set takes NAME=VALUE, not '" + value + "'");
            opts.dialogValues.emplace_back(text.left(eq).trimmed(), text.mid(eq + 1));
        } else if (name == "--keep-going") {
            opts.keepGoing = true;
        } else if (name == "--records") {
            opts.records = true;
        } else if (name == "--check") {
            opts.check = true;
        } else if (name == "--verify") {
            // --verify also sets check, so the conflict with --records below catches it too, and
            // the message then names --verify.
            opts.check = true;
            opts.verify = true;
        } else if (name == "--help") {
            opts.help = true;
        }
    }
    // These checks run after every word is read, so the order of options on the command line does
    // not matter; the first failing check is reported.
    if (opts.records && opts.check)
        throw UsageError(
            std::string(opts.verify ? "--records and --verify" : "--records and --check") + " cannot be used together");
    if (opts.print && opts.records)
        throw UsageError("--records and --printer cannot be used together");
    if (opts.print && !opts.mailTo.isEmpty())
        throw UsageError("--mail-to and --printer cannot be used together");
    if (opts.print && opts.outputGiven)
        throw UsageError("-o and --printer cannot be used together");
    if (!opts.title.isEmpty() && !opts.print)
        throw UsageError("--title names a print job: it needs --printer");
    // The default "labels.pdf" passes, so this fails only for an -o whose extension is unknown.
    if (!opts.records && !opts.check && !opts.help && outputFormat(opts.output).isEmpty())
        throw UsageError("cannot write '" + opts.output.toStdString()
            + "': the output must end in .pdf, .png, .svg, .html, .htm, .xml, .xlsx or .zpl");
    // Uses the stored dpi even without --dpi, where the default 300 passes.
    if (outputFormat(opts.output) == u"zpl" && opts.dpi != 203 && opts.dpi != 300 && opts.dpi != 600)
        throw UsageError("ZPL printers print at 203, 300 or 600 dpi, not " + std::to_string(opts.dpi));
    return opts;
}

QString outputFormat(const QString& output)
{
    // The suffix is taken after the last dot and lowercased: "Labels.PDF" gives "pdf", "a.tar.zpl"
    // gives "zpl", and a name with no dot gives an empty string, which is rejected.
    const QString suffix = QFileInfo(output).suffix().toLower();
    // htm is normalised to html, so later code compares against one name.
    if (suffix == u"htm")
        return QStringLiteral("html");
    if (suffix == u"pdf" || suffix == u"png" || suffix == u"svg" || suffix == u"html" || suffix == u"xml"
        || suffix == u"xlsx" || suffix == u"zpl")
        return suffix;
    return {};
}

std::string usageText()
{
    std::string text = "usage: tagpress-batch [--folder DIR] [--template FILE] [-o OUT] [--dpi N] [--start N]\n"
                       "                      [--mail-to ADDRESS [--subject TEXT]] [--printer[=QUEUE] [--title TEXT]]\n"
                       "                      [--keep-going] [--records | --check [--verify]] | --list-printers\n\n"
                       "The label run without a window: reads barcode.txt and ttt.txt of the program folder,\n"
                       "makes one label per copy, lays the labels out with the template and writes them.\n\n";
    for (const OptionEntry& o : kOptions) {
        // "  -o, --output OUT" is 18 characters and is padded to 24, so its help starts in column
        // 25. A left part of 24 or more characters gets its help on the next line, indented 24
        // spaces.
        std::string left = std::string("  ") + (o.alias ? std::string(o.alias) + ", " : "") + o.name;
        if (o.argument)
            left += std::string(" ") + o.argument;
        if (left.size() < 24)
            left.resize(24, ' ');
        else
            left += "\n" + std::string(24, ' ');
        text += left + o.help + "\n";
    }
    text += "\nThe mail server: tagpress.ini [mail] host, port (25), user, password, from, starttls\n"
            "(auto, required, off), or TAGPRESS_MAIL_HOST ... TAGPRESS_MAIL_STARTTLS.\n";
    text += "\nExit status: 0 done; 1 the run failed (template damaged, output not writable, errors in\n"
            "the layout); 2 bad usage; 3 done, but a start-up step reported an error; 4 --check found\n"
            "labels that cannot print (or, with --verify, that a scanner would not read); with --printer,\n"
            "1 also when the queue is unknown or rejects jobs, or the scheduler is down or does not answer.\n";
    return text;
}

} // namespace batch
