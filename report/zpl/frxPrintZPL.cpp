#include "report/zpl/frxExportZPL.h"

#include "report/frxModuleSize.h"
#include "report/frxReport.h"

#include <QProcess>
#include <QTemporaryFile>

bool frxPrintZPL(TfrxReport& report, const QString& queue, int fromPage, int toPage, int copies, QString& error)
{
    // The printer the template was made for: labels sent at another
    // resolution would print larger or smaller than designed, so a
    // resolution no ZPL printer has is refused rather than guessed.
    const int dpi = frx::TargetDpiOf(report);
    if (!frxZplResolutionSupported(dpi)) {
        error = QStringLiteral("The label printer \"%1\" prints at 203, 300 or 600 dpi; the template is made for "
                               "%2 dpi (PrintOptions.TargetDpi)")
                    .arg(queue)
                    .arg(dpi);
        return false;
    }
    QTemporaryFile file;
    if (!file.open()) {
        error = QStringLiteral("Cannot create a temporary file for the printer. %1").arg(file.errorString());
        return false;
    }
    if (!frxWriteZPL(report, file, dpi, error, fromPage, toPage))
        return false;
    if (!file.flush()) {
        error = file.errorString();
        return false;
    }
    // The queue name goes to lp as one argument, never through a shell.
    QProcess lp;
    lp.setProcessChannelMode(QProcess::MergedChannels);
    lp.start(QStringLiteral("lp"),
        { QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-n"),
            QString::number(std::clamp(copies, 1, 999)), QStringLiteral("-t"), QStringLiteral("tagpress labels"),
            QStringLiteral("--"), file.fileName() });
    if (!lp.waitForFinished(60'000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(lp.readAll()).trimmed();
        error = QStringLiteral("The printer \"%1\" did not take the labels. %2")
                    .arg(queue, said.isEmpty() ? lp.errorString() : said);
        return false;
    }
    return true;
}
