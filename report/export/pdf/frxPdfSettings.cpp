#include "report/export/pdf/frxPdfSettings.h"

#include "report/export/pdf/frxPdfDocument.h"

#include <QSettings>
#include <algorithm>
#include <atomic>

namespace {
std::atomic<int> compressionLevel { frx::pdf::kDefaultCompression };
} // namespace

int frxPdfCompression() { return compressionLevel.load(); }

void frxSetPdfCompression(int level) { compressionLevel.store(std::clamp(level, 0, 9)); }

int frxLoadPdfCompression(const QString& iniFile, QStringList* problems)
{
    const QSettings ini(iniFile, QSettings::IniFormat);
    if (!ini.contains(QStringLiteral("pdf/compression")))
        return frx::pdf::kDefaultCompression;
    const QString text = ini.value(QStringLiteral("pdf/compression")).toString().trimmed();
    bool ok = false;
    const int level = text.toInt(&ok);
    if (ok && level >= 0 && level <= 9)
        return level;
    if (problems)
        problems->append(QStringLiteral("tagpress.ini [pdf] compression \"%1\" is not a level from 0 to 9; %2 is used")
                             .arg(text)
                             .arg(frx::pdf::kDefaultCompression));
    return frx::pdf::kDefaultCompression;
}
