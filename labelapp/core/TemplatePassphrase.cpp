/*
 * Picks the template passphrase: the environment variable if it is present, otherwise the ini
 * value.
 */
#include "labelapp/core/TemplatePassphrase.h"

#include "labelapp/core/InstallationIni.h"

namespace labelapp {

QByteArray templatePassphrase(const QString& programFolder, const QProcessEnvironment& environment)
{
    const QString variable = QStringLiteral("TAGPRESS_TEMPLATE_PASSPHRASE");
    // Presence decides, not content: a variable that is set but empty gives an empty passphrase
    // even when the ini holds one.
    if (environment.contains(variable))
        return environment.value(variable).toUtf8();
    const QSettings ini(installationIniPath(programFolder), QSettings::IniFormat);
    return iniText(ini, QStringLiteral("templates/passphrase")).toUtf8();
}

} // namespace labelapp
