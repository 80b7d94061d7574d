/*
 * Reads the PDF deflate level from the installation ini and checks that it lies from 0 to 9, so
 * that the engine is never handed a level outside that range.
 */
#include "labelapp/core/PdfSettings.h"

#include "labelapp/core/InstallationIni.h"
#include "report/export/pdf/frxPdfSettings.h"

#include <QSettings>

namespace labelapp {

int loadPdfCompression(const QString& programFolder, QStringList* problems)
{
    const QSettings ini(installationIniPath(programFolder), QSettings::IniFormat);
    // An absent key is not a problem: only a key that is present but unreadable is reported.
    if (!ini.contains(QStringLiteral("pdf/compression")))
        return kPdfDefaultCompression;
    const QString text = ini.value(QStringLiteral("pdf/compression")).toString().trimmed();
    bool ok = false;
    const int level = text.toInt(&ok);
    // Text such as "6" gives 6; "high", "12" or "-1" fall through to the default.
    if (ok && level >= 0 && level <= 9)
        return level;
    if (problems)
        problems->append(QStringLiteral("tagpress.ini [pdf] compression \"%1\" is not a level from 0 to 9; %2 is used")
                             .arg(text)
                             .arg(kPdfDefaultCompression));
    return kPdfDefaultCompression;
}

} // namespace labelapp
