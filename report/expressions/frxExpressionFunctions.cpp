/*
 * Built-in functions an expression can call. Each one receives a FunctionCall whose arguments are
 * already evaluated, converts them with the shared argument helpers, and returns a QVariant; a
 * helper that meets the wrong kind fails with the function's name and the 1-based argument number.
 * kFunctions pairs each name with its smallest and largest argument count and its implementation,
 * and FindFunction looks a name up in that table. The implementations index call.arguments
 * directly without checking the count, so they rely on every call matching the bounds in the
 * table.
 */
#include "report/expressions/frxExpressionFunctions.h"

#include "report/expressions/frxExpressionValue.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace frx::expr {

namespace {

    // Never returns. The message numbers arguments from 1 and names the kind the argument actually
    // has.
    [[noreturn]] void failArgument(const FunctionCall& call, std::size_t index, const QString& expected)
    {
        Fail(QStringLiteral("%1: argument %2 must be %3, not %4")
                 .arg(QLatin1String(call.name))
                 .arg(index + 1)
                 .arg(expected, QLatin1String(KindName(KindOf(call.arguments[index])))),
            call.position);
    }

    QString textArgument(const FunctionCall& call, std::size_t index)
    {
        // Any kind is turned into text, with numbers written using the context's decimal
        // separator.
        return ToText(call.arguments[index], call.context.DecimalSeparator());
    }

    double numberArgument(const FunctionCall& call, std::size_t index)
    {
        const QVariant& v = call.arguments[index];
        // Null counts as 0. Text is a type error here, never parsed as a number.
        switch (KindOf(v)) {
        case ValueKind::Null:
            return 0.0;
        case ValueKind::Integer:
        case ValueKind::Float:
            return v.toDouble();
        default:
            failArgument(call, index, QStringLiteral("a number"));
        }
    }

    qlonglong integerArgument(const FunctionCall& call, std::size_t index)
    {
        const ValueKind k = KindOf(call.arguments[index]);
        // The kind check comes first, so text fails as a type error before ToInteger sees it.
        if (k != ValueKind::Null && k != ValueKind::Integer && k != ValueKind::Float)
            failArgument(call, index, QStringLiteral("a number"));
        return ToInteger(call.arguments[index], QLatin1String(call.name), call.position);
    }

    QDateTime dateArgument(const FunctionCall& call, std::size_t index)
    {
        const QVariant& v = call.arguments[index];
        switch (KindOf(v)) {
        // A QDateTime is returned as it is; any other date kind goes through its day number.
        case ValueKind::DateTime:
            if (v.typeId() == QMetaType::QDateTime)
                return v.toDateTime();
            return FromDays(ToDays(v), call.position);
        case ValueKind::Integer:
        case ValueKind::Float:
            // A number is taken as a day number, the same way floating formats dates.
            return FromDays(v.toDouble(), call.position);
        default:
            failArgument(call, index, QStringLiteral("a date"));
        }
    }

    // Blanks and control characters, as the scripts' Trim removes them.
    bool isTrimmed(QChar c) { return c.unicode() <= u' '; }

    // "12", " -3 ", "$1F": optional blanks around an optional sign and digits,
    // or "$" and hexadecimal digits.
    std::optional<qlonglong> parseInteger(const QString& text)
    {
        // Examples: "12" gives 12, " -3 " gives -3, "$1F" gives 31. "$" alone, a lone sign, "-$1F"
        // and empty text all give nullopt.
        const QString t = text.trimmed();
        bool ok = false;
        qlonglong v = 0;
        if (t.startsWith(u'$'))
            v = QStringView(t).mid(1).toLongLong(&ok, 16);
        else if (!t.isEmpty() && (t[0].isDigit() || ((t[0] == u'-' || t[0] == u'+') && t.size() > 1)))
            v = t.toLongLong(&ok, 10);
        if (!ok)
            return std::nullopt;
        return v;
    }

    // Digits with the context's decimal separator and an optional exponent;
    // nothing else (no "inf", no thousands separators).
    std::optional<double> parseFloat(const QString& text, QChar decimalSeparator)
    {
        const QString t = text.trimmed();
        QByteArray plain;
        plain.reserve(t.size());
        qsizetype i = 0;
        const auto digits = [&] {
            const qsizetype from = i;
            while (i < t.size() && t[i] >= u'0' && t[i] <= u'9')
                plain.append(static_cast<char>(t[i++].unicode()));
            return i - from;
        };
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
            plain.append(static_cast<char>(t[i++].unicode()));
        qsizetype mantissa = digits();
        if (i < t.size() && t[i] == decimalSeparator) {
            ++i;
            plain.append('.');
            mantissa += digits();
        }
        // At least one digit on either side of the separator is needed: ",5" is accepted, while
        // "," and "e3" are not.
        if (mantissa == 0)
            return std::nullopt;
        if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
            ++i;
            plain.append('e');
            if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
                plain.append(static_cast<char>(t[i++].unicode()));
            if (digits() == 0)
                return std::nullopt;
        }
        // Anything left over fails, such as a thousands separator or a trailing letter.
        if (i != t.size())
            return std::nullopt;
        bool ok = false;
        const double v = plain.toDouble(&ok);
        // Beyond the double range the text is no valid value either.
        if (!ok || !std::isfinite(v))
            return std::nullopt;
        return v;
    }

    QVariant formatFloat(const FunctionCall& c)
    {
        // The second argument must be a number; text fails instead of being parsed.
        return FormatFloat(
            textArgument(c, 0), numberArgument(c, 1), c.context.DecimalSeparator(), c.context.ThousandSeparator());
    }

    QVariant format(const FunctionCall& c)
    {
        // The values for the specifiers are every argument after the format.
        return FormatValues(textArgument(c, 0), c.arguments.subspan(1), c.context.DecimalSeparator(),
            c.context.ThousandSeparator(), c.position);
    }

    QVariant formatDateTime(const FunctionCall& c) { return FormatDateTime(textArgument(c, 0), dateArgument(c, 1)); }

    // Copy(S, Index, Count) as Pascal clamps it: an index below 1 starts at the
    // first character, past the end gives empty text, the count is cut to what
    // is there.
    QVariant copy(const FunctionCall& c)
    {
        // Examples: Copy("Hello", 0, 3) gives "Hel", Copy("Hello", 4, 10) gives "lo",
        // Copy("Hello", 9, 1) and Copy("Hello", 2, -1) give empty text.
        const QString s = textArgument(c, 0);
        const qlonglong length = s.size();
        qlonglong index = integerArgument(c, 1);
        qlonglong count = integerArgument(c, 2);
        // After this line index is 0-based and lies in 0..length, so length - index is never
        // negative and the clamp bounds stay ordered.
        index = index < 1 ? 0 : std::min(index - 1, length);
        count = std::clamp(count, qlonglong(0), length - index);
        return QVariant(s.mid(index, count));
    }

    // Counts UTF-16 code units, as QString::size does.
    QVariant length(const FunctionCall& c) { return QVariant(qlonglong(textArgument(c, 0).size())); }

    QVariant trim(const FunctionCall& c)
    {
        const QString s = textArgument(c, 0);
        qsizetype from = 0;
        qsizetype to = s.size();
        // Trims from both ends, characters up to and including the space, which keeps control
        // characters out as well.
        while (from < to && isTrimmed(s[from]))
            ++from;
        while (to > from && isTrimmed(s[to - 1]))
            --to;
        return QVariant(s.mid(from, to - from));
    }

    QVariant upperCase(const FunctionCall& c) { return QVariant(textArgument(c, 0).toUpper()); }
    QVariant lowerCase(const FunctionCall& c) { return QVariant(textArgument(c, 0).toLower()); }
    QVariant intToStr(const FunctionCall& c) { return QVariant(QString::number(integerArgument(c, 0))); }

    QVariant floatToStr(const FunctionCall& c)
    {
        return QVariant(FloatToStr(numberArgument(c, 0), c.context.DecimalSeparator()));
    }

    QVariant strToFloat(const FunctionCall& c)
    {
        // The argument goes through ToText first, so a number argument is written out and parsed
        // again with the same separator.
        const QString s = textArgument(c, 0);
        if (const std::optional<double> v = parseFloat(s, c.context.DecimalSeparator()))
            return QVariant(*v);
        // Never returns; the message quotes at most 40 characters of the text.
        Fail(QStringLiteral("StrToFloat: '%1' is not a valid floating point value").arg(s.left(40)), c.position);
    }

    QVariant strToInt(const FunctionCall& c)
    {
        const QString s = textArgument(c, 0);
        if (const std::optional<qlonglong> v = parseInteger(s))
            return QVariant(*v);
        Fail(QStringLiteral("StrToInt: '%1' is not a valid integer value").arg(s.left(40)), c.position);
    }

    QVariant round(const FunctionCall& c)
    {
        numberArgument(c, 0); // a text is a type error, not a conversion
        // ToInteger gets the original argument, not the double, so it decides the rounding itself.
        return QVariant(ToInteger(c.arguments[0], QStringLiteral("Round"), c.position));
    }

    QVariant trunc(const FunctionCall& c)
    {
        // An integer comes back unchanged and so never passes through a double, which would lose
        // digits beyond 2^53.
        if (KindOf(c.arguments[0]) == ValueKind::Integer)
            return c.arguments[0];
        const double v = std::trunc(numberArgument(c, 0));
        return QVariant(ToInteger(QVariant(v), QStringLiteral("Trunc"), c.position));
    }

    // These read the clock on every evaluation, so two calls in one report can differ.
    QVariant date(const FunctionCall&) { return QVariant(QDate::currentDate()); }
    QVariant now(const FunctionCall&) { return QVariant(QDateTime::currentDateTime()); }
    QVariant time(const FunctionCall&) { return QVariant(QTime::currentTime()); }

    QVariant pos(const FunctionCall& c)
    {
        const QString needle = textArgument(c, 0);
        // An empty needle gives 0, the value for not found, not position 1. Otherwise the result
        // is the 1-based position of the first match, or 0 when there is none.
        if (needle.isEmpty())
            return QVariant(qlonglong(0));
        return QVariant(qlonglong(textArgument(c, 1).indexOf(needle, 0, Qt::CaseSensitive) + 1));
    }

    // IIF never runs through here: the parser makes it a conditional node so
    // that only the chosen branch is evaluated.
    QVariant iif(const FunctionCall& c) { return ToBoolean(c.arguments[0]) ? c.arguments[1] : c.arguments[2]; }

    // Each entry holds a name, which FindFunction matches ignoring case, the smallest and largest
    // argument count, and the implementation.
    constexpr FunctionDef kFunctions[] = {
        { "FormatFloat", 2, 2, formatFloat },
        { "FormatDateTime", 2, 2, formatDateTime },
        { "Copy", 3, 3, copy },
        { "Length", 1, 1, length },
        { "Trim", 1, 1, trim },
        { "UpperCase", 1, 1, upperCase },
        { "LowerCase", 1, 1, lowerCase },
        { "IntToStr", 1, 1, intToStr },
        { "FloatToStr", 1, 1, floatToStr },
        { "StrToFloat", 1, 1, strToFloat },
        { "StrToInt", 1, 1, strToInt },
        { "Round", 1, 1, round },
        { "Trunc", 1, 1, trunc },
        { "Date", 0, 0, date },
        { "Now", 0, 0, now },
        { "Time", 0, 0, time },
        { "IIF", 3, 3, iif },
        { "Pos", 2, 2, pos },
        { "Format", 2, 2, format },
    };

    // CallNode::Evaluate holds arguments in an array of kMaxArguments and evaluates at most that
    // many, so an entry allowing more would not compile rather than lose arguments.
    static_assert(
        std::ranges::all_of(kFunctions, [](const FunctionDef& f) { return f.maxArguments <= kMaxArguments; }));

} // namespace

const FunctionDef* FindFunction(const QString& name)
{
    // A linear scan that stops at the first match. The pointer returned is into the static table
    // and stays valid for the whole program.
    for (const FunctionDef& f : kFunctions)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

} // namespace frx::expr
