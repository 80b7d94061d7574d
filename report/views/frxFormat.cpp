/*
 * Implements TfrxFormat::Format. The three helpers try to read a QVariant as a number, a date-time
 * or a truth value, and each returns nullopt when the value does not fit. Format picks the helper
 * by Kind, and whenever the value does not fit, it falls back to VarToStr.
 */
#include "report/views/frxFormat.h"

#include "report/data/frxDataSet.h"
#include "report/expressions/frxExpression.h"

#include <QDateTime>
#include <QMetaType>
#include <QStringList>
#include <climits>
#include <optional>

namespace {

std::optional<double> asNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        // Every numeric type is widened to double; 64-bit integers can lose digits here, which is
        // why Format re-checks integers.
        return value.toDouble();
    case QMetaType::QString: {
        // Data sets may hand numbers over as text; a word stays a word.
        bool ok = false;
        // Surrounding blanks are ignored, so " 12.5 " counts as a number.
        const double d = value.toString().trimmed().toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QDateTime> asDateTime(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        // A date alone becomes that date at midnight.
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        // A time alone is a time on the platform's day zero.
        return QDateTime(QDate(1899, 12, 30), value.toTime());
    default:
        return std::nullopt;
    }
}

std::optional<bool> asTruth(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Strings are never truth values, so "1" under fkBoolean falls back to VarToStr.
    if (value.typeId() != QMetaType::QString)
        if (const auto n = asNumber(value))
            return *n != 0;
    return std::nullopt;
}

} // namespace

QString TfrxFormat::Format(const QVariant& value, QChar decimalSeparator, QChar thousandSeparator) const
{
    if (value.isNull() || !value.isValid())
        return {};
    if (FormatStr.isEmpty())
        return VarToStr(value);
    switch (Kind) {
    case frx::fkNumeric:
        if (const auto n = asNumber(value)) {
            // "%2.2f" is a Format specifier, "0.00" a FormatFloat pattern. An
            // integer stays one, so "%d" takes it whole however large.
            if (!FormatStr.contains(u'%'))
                return frx::expr::FormatFloat(FormatStr, *n, decimalSeparator, thousandSeparator);
            const int type = value.typeId();
            // An integer keeps exact digits as a long long; a ULongLong above LLONG_MAX would wrap
            // in toLongLong, so it goes as the double instead.
            const bool integer = type != QMetaType::Double && type != QMetaType::Float && type != QMetaType::QString
                && (type != QMetaType::ULongLong || value.toULongLong() <= qulonglong(LLONG_MAX));
            const QVariant number = integer ? QVariant(value.toLongLong()) : QVariant(*n);
            return frx::expr::FormatValues(FormatStr, { &number, 1 }, decimalSeparator, thousandSeparator);
        }
        break;
    case frx::fkDateTime:
        if (const auto d = asDateTime(value))
            return frx::expr::FormatDateTime(FormatStr, *d);
        break;
    case frx::fkBoolean:
        if (const auto b = asTruth(value)) {
            const QStringList words = FormatStr.split(u',');
            // For "No,Yes", false gives "No" and true gives "Yes"; with fewer than two words the
            // plain conversion applies.
            if (words.size() >= 2)
                return *b ? words.at(1) : words.at(0);
        }
        break;
    case frx::fkText:
        break;
    }
    return VarToStr(value);
}
