// tagpress-batch: what starting the label window and pressing "Bar Code "
// do, without a window. Start-up errors are printed as the error box would
// show them and the run goes on, as the window does.
#include "elements/Registration.h"
#include "elements/zpl/frxExportZPL.h"
#include "labelapp/core/ItemList.h"
#include "labelapp/core/LabelCheck.h"
#include "labelapp/core/LabelError.h"
#include "labelapp/core/LabelExpansion.h"
#include "labelapp/core/LabelRun.h"
#include "labelapp/core/LabelTable.h"
#include "labelapp/core/RecordsText.h"
#include "labelapp/core/StartupFiles.h"
#include "labelapp/module/p_mymodule.h"
#include "labelapp/verify/LabelVerify.h"
#include "platform/qtcore/PrintableText.h"
#include "platform/system/StopSignals.h"
#include "report/data/frxDialogControls.h"
#include "report/engine/frxReport.h"
#include "report/export/frxExport.h"
#include "report/export/frxExportFiles.h"
#include "report/export/frxExportRun.h"
#include "report/mail/frxDeliverySettings.h"
#include "report/mail/frxExportMail.h"
#include "report/model/frxModuleSize.h"
#include "tools/tagpress-batch/BatchOptions.h"
#include "tools/tagpress-batch/BatchPrint.h"
#include "tools/tagpress-batch/BatchStream.h"

#include <QDir>
#include <QGuiApplication>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum Exit { kDone = 0, kRunFailed = 1, kUsage = 2, kStartupError = 3, kCheckFailed = 4 };

// Said when a run with errors delivers nothing.
const char* const kNotDelivered = "nothing was written or sent (--keep-going delivers despite errors)";

void say(const QString& message)
{
    std::fprintf(stderr, "tagpress-batch: %s\n", platform::printableText(message).toLocal8Bit().constData());
}

QString withSlash(const QString& folder)
{
    QString f = QDir::cleanPath(QDir(folder).absolutePath());
    return f.endsWith(u'/') ? f : f + u'/';
}

// A progress line that rewrites itself, only where someone watches. Every
// page and label also asks whether a signal stopped the run.
TfrxReport::Progress progressLine(const char* what)
{
    const bool shown = isatty(STDERR_FILENO);
    return [what, shown](int done, int total) {
        if (platform::stopSignal() != 0)
            return false;
        if (!shown)
            return true;
        std::fprintf(stderr, "\rtagpress-batch: %s %d of %d ", what, done, total);
        if (done >= total)
            std::fprintf(stderr, "\r\033[K");
        return true;
    };
}

// The file export of -o, staged in `files` for the caller to commit.
report::ExportResult stageReport(TfrxReport& report, const batch::BatchOptions& opts, report::ExportFiles& files)
{
    const QString format = batch::outputFormat(opts.output);
    report.SetProgress(progressLine("page"));
    if (format == u"png")
        return report::exportImages(report, opts.output, opts.dpi, files);
    if (format == u"svg")
        return report::exportSvg(report, opts.output, files);
    if (format == u"zpl") // the printer the template was made for, unless told otherwise
        return frxExportZPL(report, opts.output, opts.dpiGiven ? opts.dpi : frx::TargetDpiOf(report), files);
    if (format == u"html")
        return report::exportHtml(report, opts.output, files);
    if (format == u"xml")
        return report::exportXml(report, opts.output, files);
    if (format == u"xlsx")
        return report::exportXlsx(report, opts.output, files);
    return report::exportPdf(report, opts.output, files);
}

// Whether the run may still deliver: empty, or why not.
using Gate = std::function<QString()>;

// Puts the staged files in place, the one step a stop does not cut short.
report::ExportResult commitFiles(report::ExportFiles& files)
{
    report::ExportResult result;
    if (!platform::beginFinalStep())
        return result;
    result.ok = files.Commit(result.error);
    platform::endFinalStep();
    result.files = files.Files();
    return result;
}

// Every way out of the run, each made complete before anything leaves:
// the file staged, then the gate asked, then the mail sent, then the file
// put in place. A new way out adds its branch before the commit.
report::ExportResult deliverReport(
    TfrxReport& report, const batch::BatchOptions& opts, const report::MailSettings& mail, const Gate& gate)
{
    report::ExportFiles files;
    const bool fileWanted = opts.mailTo.isEmpty() || opts.outputGiven;
    if (fileWanted) {
        const report::ExportResult staged = stageReport(report, opts, files);
        if (!staged.ok)
            return staged;
    }
    if (!opts.mailTo.isEmpty()) {
        report::MailRequest request;
        request.to = opts.mailTo;
        request.subject = opts.subject;
        request.beforeSend = gate;
        report.SetProgress(progressLine("page"));
        const report::ExportResult sent = report::exportMail(report, mail, request);
        if (!sent.ok)
            return sent;
    } else if (const QString why = gate(); !why.isEmpty()) {
        report::ExportResult refused;
        refused.error = why;
        return refused;
    }
    if (!fileWanted) {
        report::ExportResult sent;
        sent.ok = true;
        return sent;
    }
    return commitFiles(files);
}

// The file of -o written while the labels are laid out, then delivered as
// deliverReport delivers it.
report::ExportResult deliverStreamed(TfrxReport& report, const batch::BatchOptions& opts, const Gate& gate)
{
    report::ExportFiles files;
    report::ExportResult staged = batch::streamReport(report, opts, files);
    if (!staged.ok || platform::stopSignal() != 0)
        return staged;
    if (const QString why = gate(); !why.isEmpty()) {
        report::ExportResult refused;
        refused.error = why;
        return refused;
    }
    return commitFiles(files);
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread: SIGINT and SIGTERM end the run within a second with
    // nothing written or sent, whatever the database client makes of them.
    static std::atomic<bool> stopSaid { false };
    const auto sayStopped = [](int signal) {
        if (!stopSaid.exchange(true))
            std::fprintf(stderr, "tagpress-batch: stopped by %s: nothing was written or sent\n",
                signal == SIGINT ? "SIGINT" : "SIGTERM");
    };
    platform::takeStopSignals([sayStopped](int signal) {
        if (platform::waitForStop(800)) {
            sayStopped(signal);
            _exit(128 + signal);
        }
    });
    // The batch never opens a window; fonts still need Qt's GUI side, which
    // wants a private runtime folder: the one Qt would pick, made quietly.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        const std::string runtime = "/tmp/runtime-" + std::to_string(getuid());
        if (mkdir(runtime.c_str(), 0700) == 0 || errno == EEXIST)
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 0);
    }
    // Hidden: the build writes the installed completion script with it.
    if (argc == 2 && std::string_view(argv[1]) == "--bash-completion") {
        std::cout << completion::bashScript("tagpress-batch", batch::completionOptions(), false);
        return std::cout ? kDone : kRunFailed;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    batch::BatchOptions opts;
    try {
        opts = batch::parseOptions(args);
    } catch (const batch::UsageError& e) {
        std::fprintf(stderr, "tagpress-batch: %s\nTry 'tagpress-batch --help'.\n", e.what());
        return kUsage;
    }
    if (opts.help) {
        std::cout << batch::usageText();
        return kDone;
    }
    QGuiApplication app(argc, argv);
    const QString folder = opts.folder.isEmpty() ? labelapp::programFolder() : withSlash(opts.folder);
    if (opts.listPrinters)
        return batch::listPrinters(folder);
    labelapp::Tmodule module(folder);
    const report::LoadedMailSettings mailSettings = module.frxReport1.DeliverySettings().mail;
    for (const QString& problem : module.settingsProblems() + mailSettings.problems)
        say(QStringLiteral("warning: ") + problem);
    const labelapp::LabelSettings& settings = module.labelSettings();
    elements::registerTemplateClasses();

    bool startupError = false;
    auto startupStep = [&](const auto& step) {
        try {
            step();
        } catch (const std::exception& e) {
            say(labelapp::errorBoxText(QString::fromUtf8(e.what())));
            startupError = true;
        }
    };
    // FormCreate: the database path, the connection, the stock query.
    startupStep([&] { module.connectToDatabase(); });
    // FormShow: the item list. No grid shows it and only the check names
    // rows: any other run makes the label records as the rows are read and
    // keeps no list, so a run's memory does not grow with its labels.
    labelapp::ItemList list;
    labelapp::LabelTable& table = module.sttmp;
    std::optional<labelapp::LabelExpander> expander;
    if (!opts.check)
        expander.emplace(table, settings.maxLabels);
    QStringList listWarnings;
    startupStep([&] {
        if (expander)
            module.loadItemRows(*expander, &listWarnings);
        else
            module.loadItemList(list, &listWarnings);
    });
    for (const QString& warning : listWarnings)
        say(QStringLiteral("warning: ") + warning);
    const auto expand = [&] {
        if (expander)
            expander->finish();
        else
            labelapp::expandItemList(list, table, settings.maxLabels);
    };

    if (opts.records) {
        try {
            expand();
        } catch (const std::exception& e) {
            say(labelapp::errorBoxText(QString::fromUtf8(e.what())));
            return kRunFailed;
        }
        labelapp::writeRecords(table, std::cout);
        std::cout.flush();
        return std::cout ? (startupError ? kStartupError : kDone) : kRunFailed;
    }

    TfrxReport& report = module.frxReport1;
    const QString templateFile = opts.templateFile.isEmpty() ? labelapp::templatePath(folder) : opts.templateFile;
    report::ExportResult written;
    labelapp::LabelRunResult run;
    std::vector<labelapp::LabelProblem> problems;
    QString dialogError;
    bool noLabels = false;
    bool refused = false; // delivery refused for the run's errors
    try {
        run = labelapp::runLabelTable(
            table, report, templateFile,
            [&](TfrxReport& r) {
                // In place of the dialogs the window would show.
                for (const auto& [name, value] : opts.dialogValues)
                    if (dialogError = report::setDialogValue(r, name, value); !dialogError.isEmpty())
                        return;
                // A check before printing: only labels that pass go out.
                if (opts.check) {
                    const auto dpi
                        = opts.verify ? std::optional(opts.dpiGiven ? opts.dpi : settings.verifyDpi) : std::nullopt;
                    problems = labelapp::runLabelCheck(
                        list, r, dpi, progressLine(opts.verify ? "verifying row" : "checking row"));
                    if (!opts.print || labelapp::hasFailures(problems))
                        return;
                }
                if (table.RecordCount() == 0) {
                    noLabels = true;
                    return;
                }
                const QStringList loadErrors = r.Errors(); // warnings: they change nothing printed
                r.EngineOptions()->StartLabel = opts.start;
                r.SetProgress(progressLine("label"));
                const Gate gate = [&]() -> QString {
                    if (platform::stopSignal() != 0)
                        return report::cancelledText();
                    if (opts.keepGoing)
                        return {};
                    bool failed = startupError;
                    for (const QString& e : r.Errors())
                        failed = failed || !loadErrors.contains(e);
                    refused = failed;
                    return failed ? QString::fromLatin1(kNotDelivered) : QString();
                };
                if (batch::streamsPages(opts, r)) {
                    written = deliverStreamed(r, opts, gate);
                    return;
                }
                if (!r.PrepareReport(true, false) || platform::stopSignal() != 0)
                    return;
                if (!opts.print) {
                    written = deliverReport(r, opts, mailSettings.settings, gate);
                } else if (const QString why = gate(); !why.isEmpty()) {
                    written.error = why; // a print cannot be taken back: asked before it goes
                } else {
                    written = batch::printReport(r, opts);
                }
            },
            expand);
    } catch (const std::exception& e) {
        say(labelapp::errorBoxText(QString::fromUtf8(e.what())));
        return kRunFailed;
    }

    if (const int signal = platform::stopSignal(); signal != 0) {
        sayStopped(signal);
        return 128 + signal;
    }
    using Template = labelapp::LabelRunResult::Template;
    int status = startupError ? kStartupError : kDone;
    if (run.templateState == Template::Absent) {
        say(QStringLiteral("the template \"%1\" does not exist").arg(templateFile));
        return kRunFailed;
    }
    for (const QString& e : run.templateErrors)
        say(e);
    if (run.templateState == Template::Damaged)
        return kRunFailed;
    if (!dialogError.isEmpty()) {
        say(dialogError);
        return kUsage;
    }
    if (!run.escapedError.isEmpty()) {
        say(run.escapedError);
        return kRunFailed;
    }
    for (const QString& e : run.reportErrors)
        if (!run.templateErrors.contains(e)) {
            say(e);
            status = kRunFailed;
        }
    if (opts.check) {
        for (const labelapp::LabelProblem& p : problems)
            std::cout << platform::printableText(labelapp::problemLine(p)).toLocal8Bit().constData() << '\n';
        std::cout.flush();
        if (!std::cout)
            return kRunFailed;
        // Warnings are listed; only a label that would not be what the list
        // says fails the check. A check that passes goes on to the printer.
        if (labelapp::hasFailures(problems))
            return kCheckFailed;
        if (!opts.print)
            return status;
    }
    if (noLabels) {
        say(QStringLiteral("no labels to print: no row of the item list has a copy to print; nothing was written or "
                           "sent"));
        return kRunFailed;
    }
    if (!written.ok) {
        if (!written.error.isEmpty() || status != kRunFailed) // else the layout's errors said why
            say(written.error.isEmpty() ? QStringLiteral("the template has no page to lay out") : written.error);
        return refused ? std::max<int>(status, kRunFailed) : kRunFailed;
    }
    if (!opts.mailTo.isEmpty() && isatty(STDERR_FILENO))
        say(QStringLiteral("%1 labels on %2 pages sent to %3")
                .arg(run.labelCount)
                .arg(report.PageCount())
                .arg(opts.mailTo));
    else if (isatty(STDERR_FILENO) && !opts.print)
        say(QStringLiteral("%1 labels on %2 pages: %3")
                .arg(run.labelCount)
                .arg(report.PageCount())
                .arg(written.files.size() == 1 ? written.files.front()
                                               : QStringLiteral("%1 files").arg(written.files.size())));
    return status;
}
