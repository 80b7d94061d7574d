#include "report/zpl/frxExportZPL.h"

#include "report/frxReport.h"

#include <QProcess>
#include <QTemporaryFile>

bool frxPrintZPL(TfrxReport& report, const QString& queue, int fromPage, int toPage, int copies, QString& error)
{
    const int target = report.PrintOptions()->TargetDpi;
    const int dpi = frxZplResolutionSupported(target) ? target : 203;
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
