#pragma once
// The installation settings file of the label program, tagpress.ini in the
// program folder, as every settings reader of the program opens it.
#include <QSettings>
#include <QString>
#include <QStringList>

namespace labelapp {

inline QString installationIniName() { return QStringLiteral("tagpress.ini"); }
inline QString installationIniPath(const QString& programFolder) { return programFolder + installationIniName(); }

// QSettings reads an unquoted value with commas as a list; the text as
// written is wanted.
inline QString iniText(const QSettings& ini, const QString& key)
{
    const QVariant v = ini.value(key);
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

} // namespace labelapp
