/*
 * Reads installation settings from the ini file and the environment into LabelSettings, starting
 * from the struct defaults with the separator taken from the locale. Each key found in the file
 * goes to an apply helper. The helper either overwrites the field or keeps the current value and
 * appends a problem line naming the source, key, rejected text and value kept. The environment
 * variable is applied last, so a usable one overrides the file's separator, and a bad one keeps
 * whatever the file or locale gave.
 */
#include "labelapp/core/LabelSettings.h"

#include "labelapp/core/InstallationIni.h"

#include <QSettings>
#include <limits>

namespace labelapp {

namespace {

    // The upper bound for max_labels, matching the int32 record count that LabelTable::post
    // refuses to exceed.
    constexpr std::int64_t maxLabelsLimit = std::numeric_limits<std::int32_t>::max(); // records are counted in int

    // One character that cannot be part of a number otherwise.
    bool usableSeparator(const QString& text)
    {
        // Refuses empty and multi-character texts, so the separator is always exactly one UTF-16
        // unit.
        if (text.size() != 1)
            return false;
        const QChar c = text[0];
        // parseDecimalNumber tests for these characters before or after the separator. A digit
        // would be swallowed by its digit loop, a sign or space would clash with the sign and
        // padding rules, and e or E would turn an exponent into a decimal part ("1e5" read as
        // 1.5).
        return !c.isDigit() && !c.isSpace() && c.category() != QChar::Other_Control && c != u'+' && c != u'-'
            && c != u'e' && c != u'E';
    }

    void applySeparator(const QString& text, const QString& source, char16_t& target, QStringList& problems)
    {
        if (usableSeparator(text)) {
            target = text[0].unicode();
            return;
        }
        problems << QStringLiteral("%1: decimal_separator \"%2\" is not one character that can separate decimals; "
                                   "using \"%3\"")
                        .arg(source, text, QString(QChar(target)));
    }

    void applyMaxLabels(const QString& text, const QString& source, std::int64_t& target, QStringList& problems)
    {
        bool ok = false;
        // Surrounding spaces are ignored, so " 500 " gives 500, while "5e2", "500.0" or empty text
        // fail and keep the current value.
        const qlonglong value = text.trimmed().toLongLong(&ok);
        if (ok && value >= 1 && value <= maxLabelsLimit) {
            target = value;
            return;
        }
        // The message names the value still in target, the one the run will use.
        problems << QStringLiteral("%1: max_labels \"%2\" is not a whole number from 1 to %3; using %4")
                        .arg(source, text)
                        .arg(maxLabelsLimit)
                        .arg(target);
    }

    void applySwitch(const QString& text, const QString& source, const char* key, bool& target, QStringList& problems)
    {
        // Case-insensitive after trimming: "Yes" and " ON " give true; anything else, including
        // empty text, leaves target unchanged and is reported.
        const QString value = text.trimmed().toLower();
        if (value == u"true" || value == u"yes" || value == u"on" || value == u"1")
            target = true;
        else if (value == u"false" || value == u"no" || value == u"off" || value == u"0")
            target = false;
        else
            problems << QStringLiteral("%1: %2 \"%3\" is neither true nor false; using %4")
                            .arg(source, QString::fromLatin1(key), text, target ? u"true" : u"false");
    }

    void applyDpi(const QString& text, const QString& source, int& target, QStringList& problems)
    {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        // 0, negatives and anything above 4800 are refused.
        if (ok && value >= 1 && value <= 4800) {
            target = value;
            return;
        }
        problems << QStringLiteral("%1: verify_dpi \"%2\" is not a whole number from 1 to 4800; using %3")
                        .arg(source, text)
                        .arg(target);
    }

} // namespace

LoadedLabelSettings loadLabelSettings(
    const QString& programFolder, const QProcessEnvironment& environment, char16_t localeSeparator)
{
    LoadedLabelSettings loaded;
    LabelSettings& s = loaded.settings;
    // The locale's separator replaces the struct's '.' before the file is read, so it is the
    // fallback for a bad or absent file value.
    s.decimalSeparator = localeSeparator;

    // When the file is missing, every contains() below is false, so all defaults stand and no
    // problem lines are added.
    QSettings ini(installationIniPath(programFolder), QSettings::IniFormat);
    if (ini.contains(QStringLiteral("locale/decimal_separator")))
        applySeparator(iniText(ini, QStringLiteral("locale/decimal_separator")), installationIniName(),
            s.decimalSeparator, loaded.problems);
    if (ini.contains(QStringLiteral("labels/max_labels")))
        applyMaxLabels(
            iniText(ini, QStringLiteral("labels/max_labels")), installationIniName(), s.maxLabels, loaded.problems);
    if (ini.contains(QStringLiteral("labels/check_before_printing")))
        applySwitch(iniText(ini, QStringLiteral("labels/check_before_printing")), installationIniName(),
            "check_before_printing", s.checkBeforePrinting, loaded.problems);
    if (ini.contains(QStringLiteral("labels/verify_before_printing")))
        applySwitch(iniText(ini, QStringLiteral("labels/verify_before_printing")), installationIniName(),
            "verify_before_printing", s.verifyBeforePrinting, loaded.problems);
    if (ini.contains(QStringLiteral("labels/verify_dpi")))
        applyDpi(
            iniText(ini, QStringLiteral("labels/verify_dpi")), installationIniName(), s.verifyDpi, loaded.problems);

    const QString separatorVariable = QStringLiteral("TAGPRESS_DECIMAL_SEPARATOR");
    // Checked after the file, so a usable environment value wins; an unusable one is reported with
    // the variable name as its source.
    if (environment.contains(separatorVariable))
        applySeparator(environment.value(separatorVariable), separatorVariable, s.decimalSeparator, loaded.problems);
    return loaded;
}

} // namespace labelapp
