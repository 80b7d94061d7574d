// tagpress-batch: what starting the label window and pressing "Bar Code "
// do, without a window. Start-up errors are printed as the error box would
// show them and the run goes on, as the window does.
#include "labelapp/core/GeometryProblems.h"
#include "labelapp/core/InstallationIni.h"
#include "labelapp/core/ItemList.h"
#include "labelapp/core/LabelCheck.h"
#include "labelapp/core/LabelError.h"
#include "labelapp/core/LabelExpansion.h"
#include "labelapp/core/LabelRun.h"
#include "labelapp/core/LabelTable.h"
#include "labelapp/core/RecordsText.h"
#include "labelapp/core/StartupFiles.h"
#include "labelapp/core/TemplateClasses.h"
#include "labelapp/module/p_mymodule.h"
#include "labelapp/verify/LabelVerify.h"
#include "platform/PrintableText.h"
#include "report/frxDialogControls.h"
#include "report/frxExport.h"
#include "report/frxExportMail.h"
#include "report/frxModuleSize.h"
#include "report/frxReport.h"
#include "report/zpl/frxExportZPL.h"
#include "tools/tagpress-batch/BatchOptions.h"
#include "tools/tagpress-batch/BatchPrint.h"

#include <QDir>
#include <QGuiApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum Exit { kDone = 0, kRunFailed = 1, kUsage = 2, kStartupError = 3, kCheckFailed = 4 };

void say(const QString& message)
{
    std::fprintf(stderr, "tagpress-batch: %s\n", platform::printableText(message).toLocal8Bit().constData());
}

QString withSlash(const QString& folder)
{
    QString f = QDir::cleanPath(QDir(folder).absolutePath());
    return f.endsWith(u'/') ? f : f + u'/';
}

// A progress line that rewrites itself, only where someone watches.
TfrxReport::Progress progressLine(const char* what)
{
    if (!isatty(STDERR_FILENO))
        return {};
    return [what](int done, int total) {
        std::fprintf(stderr, "\rtagpress-batch: %s %d of %d ", what, done, total);
        if (done >= total)
            std::fprintf(stderr, "\r\033[K");
        return true;
    };
}

TfrxExportResult exportReport(TfrxReport& report, const batch::BatchOptions& opts)
{
    const QString format = batch::outputFormat(opts.output);
    report.SetProgress(progressLine("page"));
    if (format == u"png")
        return frxExportImages(report, opts.output, opts.dpi);
    if (format == u"svg")
        return frxExportSVG(report, opts.output);
    if (format == u"zpl") // the printer the template was made for, unless told otherwise
        return frxExportZPL(report, opts.output, opts.dpiGiven ? opts.dpi : frx::TargetDpiOf(report));
    if (format == u"html")
        return frxExportHTML(report, opts.output);
    if (format == u"xml")
        return frxExportXML(report, opts.output);
    if (format == u"xlsx")
        return frxExportXLSX(report, opts.output);
    return frxExportPDF(report, opts.output);
}

// Mails the labels, and writes the file too when one was asked for.
TfrxExportResult deliverReport(TfrxReport& report, const batch::BatchOptions& opts, const TfrxMailSettings& mail)
{
    if (opts.mailTo.isEmpty())
        return exportReport(report, opts);
    TfrxExportResult file;
    if (opts.outputGiven) {
        file = exportReport(report, opts);
        if (!file.ok)
            return file;
    }
    TfrxMailRequest request;
    request.to = opts.mailTo;
    request.subject = opts.subject;
    report.SetProgress({});
    TfrxExportResult sent = frxExportMail(report, mail, request);
    sent.files = file.files;
    return sent;
}

} // namespace

int main(int argc, char** argv)
{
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
        return batch::listPrinters(labelapp::installationIniPath(folder));
    labelapp::Tmodule module(folder);
    const auto mailSettings = frxLoadMailSettings(labelapp::installationIniPath(folder));
    for (const QString& problem : module.settingsProblems() + mailSettings.problems)
        say(QStringLiteral("warning: ") + problem);
    const labelapp::LabelSettings& settings = module.labelSettings();
    labelapp::registerTemplateClasses();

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
    // FormShow: the item list.
    labelapp::ItemList list;
    startupStep([&] { module.loadItemList(list); });

    labelapp::LabelTable& table = module.sttmp;
    if (opts.records) {
        try {
            table.open();
            labelapp::expandItemList(list, table, settings.maxLabels);
            list.clear(); // the records are all that is written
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
    TfrxExportResult written;
    labelapp::LabelRunResult run;
    std::vector<labelapp::LabelProblem> problems;
    QString dialogError;
    try {
        run = labelapp::runLabels(
            list, table, report, templateFile,
            [&](TfrxReport& r) {
                // In place of the dialogs the window would show.
                for (const auto& [name, value] : opts.dialogValues)
                    if (dialogError = frxSetDialogValue(r, name, value); !dialogError.isEmpty())
                        return;
                // A check before printing: only labels that pass go out.
                if (opts.verify) {
                    problems = labelapp::withGeometryProblems(r,
                        labelapp::groupRepeatedProblems(
                            labelapp::checkAndVerifyLabels(
                                list, r, opts.dpiGiven ? opts.dpi : settings.verifyDpi, progressLine("verifying row")),
                            list));
                    if (!opts.print || labelapp::hasFailures(problems))
                        return;
                } else if (opts.check) {
                    problems = labelapp::withGeometryProblems(r,
                        labelapp::groupRepeatedProblems(
                            labelapp::checkLabels(list, r, {}, progressLine("checking row")), list));
                    if (!opts.print || labelapp::hasFailures(problems))
                        return;
                }
                r.EngineOptions()->StartLabel = opts.start;
                r.SetProgress(progressLine("label"));
                if (r.PrepareReport(true, false))
                    written = opts.print ? batch::printReport(r, opts, labelapp::installationIniPath(folder))
                                         : deliverReport(r, opts, mailSettings.settings);
            },
            settings.maxLabels,
            // No grid shows the list: its memory is better spent on the pages.
            // The check names rows, so it keeps it.
            [&list, &opts] {
                if (!opts.check)
                    list.clear();
            });
    } catch (const std::exception& e) {
        say(labelapp::errorBoxText(QString::fromUtf8(e.what())));
        return kRunFailed;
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
    if (!written.ok) {
        if (!written.error.isEmpty() || status != kRunFailed) // else the layout's errors said why
            say(written.error.isEmpty() ? QStringLiteral("the template has no page to lay out") : written.error);
        return kRunFailed;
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
