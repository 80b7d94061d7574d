// FormatFloat, FloatToStr and FormatDateTime with the report scripts' format
// strings.
#include "report/expressions/frxExpression.h"

#include <QLocale>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace frx::expr {

namespace {

    // Decimals worked out from the value; further "0" places print as zeros (a
    // double holds no more).
    constexpr int kMaxDecimals = 18;
    // Caps how far an exponent is zero-padded: "E+000000" asks for six digits but pads to four.
    constexpr int kMaxExponentDigits = 4;

    // Single and double quotes both open a literal, in number formats and in date formats.
    bool isQuote(QChar c) { return c == u'\'' || c == u'"'; }

    // Index past a quoted literal that starts at `i` (or the text's end).
    qsizetype skipQuoted(const QString& s, qsizetype i)
    {
        const QChar quote = s[i];
        ++i;
        while (i < s.size() && s[i] != quote)
            ++i;
        // An unclosed quote runs to the end of the text: for "'abc" from 0 the loop stops at 4,
        // and min(5, 4) returns 4, the size.
        return std::min(i + 1, s.size());
    }

    // Splits at unquoted ';' into at most three sections; once two splits are made, any further
    // ';' stays inside the last section. "0;(0);'-'" gives "0", "(0)" and "'-'".
    QStringList splitSections(const QString& format)
    {
        QStringList sections;
        qsizetype from = 0;
        for (qsizetype i = 0; i < format.size();) {
            if (isQuote(format[i])) {
                i = skipQuoted(format, i);
                continue;
            }
            if (format[i] == u';' && sections.size() < 2) {
                sections.append(format.mid(from, i - from));
                from = i + 1;
            }
            ++i;
        }
        sections.append(format.mid(from));
        return sections;
    }

    // What a section asks for: digit places before and after the point, how
    // many of them are "0" (always printed), grouping and an exponent.
    struct Layout {
        // Integer places count both '0' and '#'; intZeros counts those from the first '0' up to
        // the point.
        int intPlaces = 0;
        int intZeros = 0;
        int decPlaces = 0;
        // One-based index of the last '0' decimal place: "0.0#0#" has decPlaces 4 and decZeros 3.
        int decZeros = 0;
        bool thousands = false;
        bool scientific = false;
    };

    // The exponent part at `i` ("E+00", "e-0"): its length, 0 if none.
    qsizetype exponentAt(const QString& s, qsizetype i)
    {
        // A sign must follow the E, so "E00" is not an exponent; "E+" alone has length 2 and no
        // digits.
        if ((s[i] != u'E' && s[i] != u'e') || i + 1 >= s.size() || (s[i + 1] != u'+' && s[i + 1] != u'-'))
            return 0;
        qsizetype j = i + 2;
        while (j < s.size() && s[j] == u'0')
            ++j;
        return j - i;
    }

    // Reads the placeholders in one pass. Quoted text is skipped, a ',' counts only before the
    // point, and the scan stops at the first exponent, so later characters add no places.
    Layout analyse(const QString& section)
    {
        Layout layout;
        bool point = false;
        int firstIntZero = -1;
        for (qsizetype i = 0; i < section.size();) {
            const QChar c = section[i];
            if (isQuote(c)) {
                i = skipQuoted(section, i);
                continue;
            }
            if (exponentAt(section, i) > 0) {
                layout.scientific = true;
                break;
            }
            // Both '0' and '#' are places. Before the point the first '0' is remembered; after it
            // each '0' moves decZeros to the current place.
            if (c == u'0' || c == u'#') {
                if (point) {
                    ++layout.decPlaces;
                    if (c == u'0')
                        layout.decZeros = layout.decPlaces;
                } else {
                    if (c == u'0' && firstIntZero < 0)
                        firstIntZero = layout.intPlaces;
                    ++layout.intPlaces;
                }
            } else if (c == u'.') {
                point = true;
            } else if (c == u',' && !point) {
                layout.thousands = true;
            }
            ++i;
        }
        // A '0' makes every later integer place compulsory: "#0##" gives intPlaces 4 and intZeros
        // 3, so 5 prints as "005".
        layout.intZeros = firstIntZero < 0 ? 0 : layout.intPlaces - firstIntZero;
        return layout;
    }

    struct Digits {
        QString whole; // integer digits, padded to the "0" places
        QString fraction; // decimals, trailing optional zeros removed
        int exponent = 0;
        bool zero = true; // every printed digit is 0
    };

    // Digits of |value| rounded to the layout's decimals; the rounding of an
    // exact half goes to the even digit, as everywhere in this program.
    Digits digitsOf(double value, const Layout& layout)
    {
        const int decimals = std::min(layout.decPlaces, kMaxDecimals);
        // Fixed notation of the largest double needs 309 integer digits, a point and up to 18
        // decimals, which fits in 400 characters.
        std::array<char, 400> buffer {};
        // In scientific mode the precision counts the mantissa's decimals, so 1234.5 with two
        // decimals gives "1.23e+03".
        const auto format = layout.scientific ? std::chars_format::scientific : std::chars_format::fixed;
        const auto result
            = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), format, decimals);
        std::string_view text(buffer.data(), result.ptr - buffer.data());
        Digits d;
        if (layout.scientific) {
            const auto e = text.find('e');
            // Skips an explicit '+' before reading the exponent, because from_chars takes a
            // leading '-' but not a '+'.
            std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), d.exponent);
            text = text.substr(0, e);
        }
        const auto dot = text.find('.');
        const std::string_view whole = text.substr(0, dot);
        const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
        // Zero is judged after rounding, so 0.004 with "0.00" counts as zero, and formatSection
        // then prints no minus sign.
        d.zero = whole.find_first_not_of('0') == std::string_view::npos
            && fraction.find_first_not_of('0') == std::string_view::npos;
        d.whole = QString::fromLatin1(whole.data(), static_cast<qsizetype>(whole.size()));
        // A lone leading 0 is dropped so that "#.##" prints 0.5 as ".5"; '0' places bring it back
        // through the intZeros padding. A scientific mantissa keeps it.
        if (d.whole == u"0" && !layout.scientific)
            d.whole.clear();
        if (d.whole.size() < layout.intZeros)
            d.whole.prepend(QString(layout.intZeros - d.whole.size(), u'0'));
        d.fraction = QString::fromLatin1(fraction.data(), static_cast<qsizetype>(fraction.size()));
        qsizetype keep = d.fraction.size();
        // Optional decimals lose their trailing zeros, but never below the last '0' place: "0.0##"
        // prints 1.5 as "1.5" and 1.25 as "1.25".
        while (keep > layout.decZeros && d.fraction[keep - 1] == u'0')
            --keep;
        d.fraction.truncate(keep);
        if (d.fraction.size() < layout.decZeros)
            d.fraction.append(QString(layout.decZeros - d.fraction.size(), u'0'));
        return d;
    }

    // Puts the digits into the section's places: excess integer digits go to
    // the first place, literals stay where they stand, the sign goes right
    // before the first digit.
    QString render(const QString& section, const Layout& layout, const Digits& d, bool negative, QChar decimalSeparator,
        QChar thousandSeparator)
    {
        QString out;
        out.reserve(section.size() + d.whole.size() + d.fraction.size() + 8);
        // A non-negative value starts with the sign done, and sign() prints the minus at most
        // once, before the first digit or decimal separator shown.
        bool signDone = !negative;
        bool wholeDone = false;
        int intSeen = 0;
        int decSeen = 0;
        bool point = false;
        const auto sign = [&] {
            if (!signDone) {
                out.append(u'-');
                signDone = true;
            }
        };
        const auto wholeDigit = [&](qsizetype index) {
            out.append(d.whole[index]);
            const qsizetype fromRight = d.whole.size() - 1 - index;
            // A separator follows each digit whose count of digits to its right is a positive
            // multiple of three: 1234567 gives "1,234,567", however many places the section has.
            if (layout.thousands && !layout.scientific && fromRight > 0 && fromRight % 3 == 0)
                out.append(thousandSeparator);
        };
        // Runs once, at the first integer place, point or exponent, and prints the sign and any
        // digits beyond the section's places. 12345 with "#,##0" emits "1" here, and the four
        // places then print "2,345".
        const auto excessWhole = [&] {
            if (wholeDone)
                return;
            wholeDone = true;
            if (!d.whole.isEmpty())
                sign();
            // When there are fewer digits than places the bound is negative and nothing prints
            // here.
            for (qsizetype k = 0; k < d.whole.size() - layout.intPlaces; ++k)
                wholeDigit(k);
        };
        bool exponentDone = false;
        for (qsizetype i = 0; i < section.size();) {
            const QChar c = section[i];
            if (isQuote(c)) {
                const qsizetype end = skipQuoted(section, i);
                // An unclosed quote has no closing character to drop, so its text runs to the end
                // of the section.
                const qsizetype closing = end - 1 > i && section[end - 1] == c ? end - 1 : end;
                out.append(QStringView(section).mid(i + 1, closing - i - 1));
                i = end;
                continue;
            }
            // After the exponent every character is literal, as the layout read it.
            if (exponentDone) {
                out.append(c);
                ++i;
                continue;
            }
            // Only a section that analyse marked scientific treats "E+0" as an exponent.
            if (const qsizetype length = layout.scientific ? exponentAt(section, i) : 0; length > 0) {
                exponentDone = true;
                excessWhole();
                out.append(c);
                // A negative exponent always gets '-', while '+' appears only when the format
                // writes "E+": 1234.5 with "0.0E-00" gives "1.2E03".
                if (d.exponent < 0)
                    out.append(u'-');
                else if (section[i + 1] == u'+')
                    out.append(u'+');
                const QString digits = QString::number(std::abs(d.exponent));
                const int width = std::min<int>(static_cast<int>(length) - 2, kMaxExponentDigits);
                if (digits.size() < width)
                    out.append(QString(width - digits.size(), u'0'));
                out.append(digits);
                i += length;
                continue;
            }
            if ((c == u'0' || c == u'#') && !point) {
                excessWhole();
                // Places map to digits counted from the right: with three places and whole "7",
                // the first two places get indexes -2 and -1 and print nothing.
                const qsizetype index = d.whole.size() - (layout.intPlaces - intSeen);
                ++intSeen;
                if (index >= 0 && index < d.whole.size())
                    wholeDigit(index);
            } else if ((c == u'0' || c == u'#') && point) {
                // A decimal place past the kept fraction prints nothing, which is how '#' decimals
                // vanish.
                if (decSeen < d.fraction.size())
                    out.append(d.fraction[decSeen]);
                ++decSeen;
            } else if (c == u'.' && !point) {
                excessWhole();
                point = true;
                // The separator appears only when decimals follow, so "0.##" prints 3 as "3".
                if (!d.fraction.isEmpty()) {
                    sign();
                    out.append(decimalSeparator);
                }
            } else if (c != u',' && c != u'.') {
                out.append(c);
            }
            ++i;
        }
        return out;
    }

    // Reports the zero flag through `zero` so that FormatFloat can switch to the third section.
    QString formatSection(const QString& section, double value, bool negative, QChar decimalSeparator,
        QChar thousandSeparator, bool* zero)
    {
        const Layout layout = analyse(section);
        const Digits digits = digitsOf(value, layout);
        *zero = digits.zero;
        return render(section, layout, digits, negative && !digits.zero, decimalSeparator, thousandSeparator);
    }

    // Pieces of a date format, longest first so "yyyy" wins over "yy".
    enum class DatePart {
        None,
        Year4,
        Year2,
        MonthName,
        MonthShort,
        Month2,
        Month,
        DayName,
        DayShort,
        Day2,
        Day,
        Hour2,
        Hour,
        Minute2,
        Minute,
        Second2,
        Second,
        Milli3,
        Milli,
        AmPm,
        AP
    };

    struct DateToken {
        const char* text;
        DatePart part;
    };

    // The first entry that matches at a position wins. Longer spellings therefore come first,
    // "am/pm" precedes "a/p", and "yyy" maps to the four-digit year.
    constexpr DateToken kDateTokens[] = {
        { "am/pm", DatePart::AmPm },
        { "yyyy", DatePart::Year4 },
        { "mmmm", DatePart::MonthName },
        { "dddd", DatePart::DayName },
        { "yyy", DatePart::Year4 },
        { "mmm", DatePart::MonthShort },
        { "ddd", DatePart::DayShort },
        { "zzz", DatePart::Milli3 },
        { "a/p", DatePart::AP },
        { "yy", DatePart::Year2 },
        { "mm", DatePart::Month2 },
        { "dd", DatePart::Day2 },
        { "hh", DatePart::Hour2 },
        { "nn", DatePart::Minute2 },
        { "ss", DatePart::Second2 },
        { "y", DatePart::Year2 },
        { "m", DatePart::Month },
        { "d", DatePart::Day },
        { "h", DatePart::Hour },
        { "n", DatePart::Minute },
        { "s", DatePart::Second },
        { "z", DatePart::Milli },
    };

    // Matches in any letter case. A character that starts no token gives None with length 1, and
    // the caller copies it as it stands.
    DatePart dateTokenAt(const QString& format, qsizetype i, qsizetype* length)
    {
        for (const DateToken& token : kDateTokens) {
            const QLatin1StringView text(token.text);
            if (QStringView(format).mid(i).startsWith(text, Qt::CaseInsensitive)) {
                *length = text.size();
                return token.part;
            }
        }
        *length = 1;
        return DatePart::None;
    }

    // Pads to two digits but never cuts: 7 gives "07", and 123 stays "123".
    QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0')); }

} // namespace

// Takes the shortest round-trip digits from to_chars in scientific form and lays them out plain or
// with an exponent. 0.00012 has digits "12" and exponent -4 and prints "0.00012"; 1.5e20 prints
// "1.5E20".
QString FloatToStr(double value, QChar decimalSeparator)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Tested first so that -0.0 also prints "0", not "-0".
    if (value == 0.0)
        return QStringLiteral("0");
    std::array<char, 64> buffer {};
    const auto result
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    const std::string_view text(buffer.data(), result.ptr - buffer.data());
    // "-d.ddde+XX": sign, significant digits, exponent.
    const bool negative = text.front() == '-';
    const auto e = text.find('e');
    QString digits;
    for (char ch : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
        if (ch != '.')
            digits.append(QLatin1Char(ch));
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);

    QString out = negative ? QStringLiteral("-") : QString();
    // Exponents -5 through 14 print plain, so 1E15 prints as "1E15" and 1E-6 as "1E-6".
    if (exponent >= -5 && exponent < 15) {
        if (exponent < 0) {
            out += u'0';
            out += decimalSeparator;
            out += QString(-exponent - 1, u'0');
            out += digits;
        } else {
            const qsizetype whole = exponent + 1;
            // With fewer digits than integer positions, zeros are appended: 1200 has digits "12"
            // and exponent 3 and gives "1200".
            if (digits.size() <= whole) {
                out += digits + QString(whole - digits.size(), u'0');
            } else {
                out += digits.left(whole);
                out += decimalSeparator;
                out += digits.mid(whole);
            }
        }
        return out;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += decimalSeparator;
        out += digits.mid(1);
    }
    out += u'E';
    out += QString::number(exponent);
    return out;
}

// Negatives use the second section when it is present and non-empty; otherwise the first section
// is used with the sign rendered in. If rounding leaves only zeros, a third section replaces the
// result. With "0.0;(0.0);'nil'", -3.26 gives "(3.3)" and 0.04 gives "nil".
QString FormatFloat(const QString& format, double value, QChar decimalSeparator, QChar thousandSeparator)
{
    if (!std::isfinite(value) || format.isEmpty())
        return FloatToStr(value, decimalSeparator);
    const QStringList sections = splitSections(format);
    // The != 0.0 test keeps -0.0 from choosing the negative section.
    const bool negative = std::signbit(value) && value != 0.0;
    bool zero = false;
    QString out;
    // An empty negative section, as in "0;;'zero'", falls back to the first section with a minus
    // sign.
    if (negative && sections.size() > 1 && !sections[1].isEmpty())
        out = formatSection(sections[1], value, false, decimalSeparator, thousandSeparator, &zero);
    else
        out = formatSection(sections[0], value, negative, decimalSeparator, thousandSeparator, &zero);
    if (zero && sections.size() > 2 && !sections[2].isEmpty())
        out = formatSection(sections[2], 0.0, false, decimalSeparator, thousandSeparator, &zero);
    return out;
}

QString FormatDateTime(const QString& format, const QDateTime& value)
{
    const QDate date = value.isValid() ? value.date() : QDate(1899, 12, 30);
    const QTime time = value.isValid() ? value.time() : QTime(0, 0);
    // QLocale::c() supplies English month and day names whatever the system locale is.
    const QLocale english = QLocale::c();

    // With am/pm anywhere the hours count 1 to 12.
    bool twelveHours = false;
    for (qsizetype i = 0; i < format.size();) {
        if (isQuote(format[i])) {
            // Quoted text is skipped, so a quoted "am/pm" does not switch the hours to twelve.
            i = skipQuoted(format, i);
            continue;
        }
        qsizetype length = 1;
        const DatePart part = dateTokenAt(format, i, &length);
        twelveHours = twelveHours || part == DatePart::AmPm || part == DatePart::AP;
        i += length;
    }
    // Maps hour 0 to 12 and 13 to 1, while 12 stays 12.
    const int hour = twelveHours ? (time.hour() + 11) % 12 + 1 : time.hour();

    QString out;
    bool afterHour = false; // "m" right after an hour means minutes
    // The second pass emits each token, or each literal character, in the order of the format.
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (isQuote(c)) {
            const qsizetype end = skipQuoted(format, i);
            const qsizetype closing = end - 1 > i && format[end - 1] == c ? end - 1 : end;
            out.append(QStringView(format).mid(i + 1, closing - i - 1));
            i = end;
            continue;
        }
        qsizetype length = 1;
        DatePart part = dateTokenAt(format, i, &length);
        // An "m" or "mm" after an hour token means minutes, so "hh:mm" reads as hours and minutes,
        // while "hh yyyy mm" ends with a month.
        if (afterHour && part == DatePart::Month2)
            part = DatePart::Minute2;
        else if (afterHour && part == DatePart::Month)
            part = DatePart::Minute;
        // Only tokens update the flag; a literal such as ':' leaves it unchanged, which keeps
        // "hh:mm" linked.
        if (part != DatePart::None)
            afterHour = part == DatePart::Hour || part == DatePart::Hour2;
        switch (part) {
        case DatePart::None:
            out.append(c);
            break;
        case DatePart::Year4:
            // Pads to at least four digits, so year 987 prints "0987".
            out += QStringLiteral("%1").arg(date.year(), 4, 10, QChar(u'0'));
            break;
        case DatePart::Year2:
            // Keeps the remainder non-negative for negative years: year -1 gives "99".
            out += twoDigits(((date.year() % 100) + 100) % 100);
            break;
        case DatePart::MonthName:
            out += english.monthName(date.month(), QLocale::LongFormat);
            break;
        case DatePart::MonthShort:
            out += english.monthName(date.month(), QLocale::ShortFormat);
            break;
        case DatePart::Month2:
            out += twoDigits(date.month());
            break;
        case DatePart::Month:
            out += QString::number(date.month());
            break;
        case DatePart::DayName:
            out += english.dayName(date.dayOfWeek(), QLocale::LongFormat);
            break;
        case DatePart::DayShort:
            out += english.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            break;
        case DatePart::Day2:
            out += twoDigits(date.day());
            break;
        case DatePart::Day:
            out += QString::number(date.day());
            break;
        case DatePart::Hour2:
            out += twoDigits(hour);
            break;
        case DatePart::Hour:
            out += QString::number(hour);
            break;
        case DatePart::Minute2:
            out += twoDigits(time.minute());
            break;
        case DatePart::Minute:
            out += QString::number(time.minute());
            break;
        case DatePart::Second2:
            out += twoDigits(time.second());
            break;
        case DatePart::Second:
            out += QString::number(time.second());
            break;
        case DatePart::Milli3:
            // Always three digits, so 5 ms gives "005"; a single "z" prints "5".
            out += QStringLiteral("%1").arg(time.msec(), 3, 10, QChar(u'0'));
            break;
        case DatePart::Milli:
            out += QString::number(time.msec());
            break;
        case DatePart::AmPm: {
            // The letters keep the case the format gives them.
            const bool upper = c.isUpper();
            const QString text = time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            out += upper ? text.toUpper() : text;
            break;
        }
        case DatePart::AP: {
            const bool upper = c.isUpper();
            // The AM/PM choice uses the 24-hour value, so midnight is "a" and noon is "p".
            const QString text = time.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
            out += upper ? text.toUpper() : text;
            break;
        }
        }
        i += length;
    }
    return out;
}

} // namespace frx::expr
