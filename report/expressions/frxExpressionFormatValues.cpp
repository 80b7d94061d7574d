// Format(Fmt, [Values]) as the report scripts have it: printf-like
// specifiers for numbers and text, used by the Format function and by a
// numeric display format written with "%".
#include "report/expressions/frxExpression.h"
#include "report/expressions/frxExpressionValue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace frx::expr {

namespace {

    // Widths and precisions beyond this are refused rather than padded out.
    constexpr int kMaxWidth = 1000;
    // Places a double can still say something in; more are cut to this.
    constexpr int kMaxPrecision = 18;
    constexpr int kDefaultFixedPrecision = 2; // f, n, m
    constexpr int kDefaultSignificant = 15; // e, g

    // One parsed conversion. An index of -1 means the next argument in turn. A precision of -1
    // means none was given, so each type picks its own default. The type is stored lowercased, so
    // "%D" and "%d" are the same.
    struct Spec {
        int index = -1;
        bool left = false;
        int width = 0;
        int precision = -1;
        char16_t type = 0;
    };

    // Walks the format once, copying literal text and replacing each specifier with its converted
    // and padded argument. The argument counter next_ carries over from one specifier to the next,
    // so a Formatter serves a single Run.
    class Formatter {
    public:
        Formatter(const QString& format, std::span<const QVariant> values, QChar decimal, QChar thousands, int position)
            : format_(format)
            , values_(values)
            , decimal_(decimal)
            , thousands_(thousands)
            , position_(position)
        {
        }

        // A "%%" gives a literal percent sign. A lone "%" at the very end fails because readSpec
        // finds no type letter. Example: "%d%%" with the value 5 gives "5%".
        QString Run()
        {
            QString out;
            qsizetype i = 0;
            while (i < format_.size()) {
                const QChar c = format_[i++];
                if (c != u'%') {
                    out.append(c);
                    continue;
                }
                if (i < format_.size() && format_[i] == u'%') {
                    out.append(u'%');
                    ++i;
                    continue;
                }
                // readSpec leaves i just past the type letter, so the loop resumes at the literal
                // text that follows.
                const Spec spec = readSpec(i);
                out += pad(convert(spec), spec);
            }
            return out;
        }

    private:
        // Never returns. The message quotes at most 80 characters of the format and carries the
        // expression's position.
        [[noreturn]] void fail() const
        {
            Fail(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format_.left(80)), position_);
        }

        // Digits at `i`, -1 if none; more than kMaxWidth fails.
        int number(qsizetype& i) const
        {
            // Returns -1 without consuming anything, so callers can tell an absent number from an
            // explicit 0.
            if (i >= format_.size() || format_[i] < u'0' || format_[i] > u'9')
                return -1;
            int n = 0;
            while (i < format_.size() && format_[i] >= u'0' && format_[i] <= u'9') {
                n = n * 10 + (format_[i++].unicode() - u'0');
                // Checked after every digit, so n never goes past 10009 before failing and cannot
                // overflow an int. Example: "1001" fails at its fourth digit.
                if (n > kMaxWidth)
                    Fail(
                        QStringLiteral("Format '%1': width or precision above %2").arg(format_.left(80)).arg(kMaxWidth),
                        position_);
            }
            return n;
        }

        // "%" [index ":"] ["-"] [width] ["." precision] type; `i` is past the "%".
        Spec readSpec(qsizetype& i) const
        {
            Spec spec;
            // The leading digits are read on a scratch copy and taken as an index only when a ':'
            // follows. Otherwise i stays put and the same digits are read again as the width.
            // "%3:5d" gives index 3 and width 5, while "%5d" gives index -1 and width 5.
            qsizetype at = i;
            const int first = number(at);
            if (first >= 0 && at < format_.size() && format_[at] == u':') {
                spec.index = first;
                i = at + 1;
            }
            if (i < format_.size() && format_[i] == u'-') {
                spec.left = true;
                ++i;
            }
            // A missing width becomes 0, which pad treats as no padding. A '.' with no digits
            // after it gives precision 0.
            spec.width = std::max(number(i), 0);
            if (i < format_.size() && format_[i] == u'.') {
                ++i;
                spec.precision = std::max(number(i), 0);
            }
            // The format ended before any type letter.
            if (i >= format_.size())
                fail();
            spec.type = format_[i++].toLower().unicode();
            return spec;
        }

        QVariant argument(const Spec& spec)
        {
            // An explicit index also moves the running counter, so the specifiers after it
            // continue from there. "%1:s %s" uses values 1 and 2.
            if (spec.index >= 0)
                next_ = static_cast<std::size_t>(spec.index);
            // A bad index and too few values both fail the same way.
            if (next_ >= values_.size())
                fail();
            return Normalize(values_[next_++]);
        }

        QString pad(const QString& text, const Spec& spec) const
        {
            // The width is only a minimum: longer text is never cut.
            if (text.size() >= spec.width)
                return text;
            const QString fill(spec.width - text.size(), u' ');
            return spec.left ? text + fill : fill + text;
        }

        // Any type letter other than those listed fails, whatever the argument is.
        QString convert(const Spec& spec)
        {
            switch (spec.type) {
            case u'd':
            case u'u':
            case u'x':
                return integer(spec, argument(spec));
            case u'e':
            case u'f':
            case u'g':
            case u'n':
            case u'm':
                return floating(spec, argument(spec));
            case u's': {
                const QString text = ToText(argument(spec), decimal_);
                // For strings the precision is the largest number of characters kept: "%.3s" of
                // "abcdef" gives "abc".
                return spec.precision >= 0 ? text.left(spec.precision) : text;
            }
            default:
                fail();
            }
        }

        QString integer(const Spec& spec, const QVariant& value) const
        {
            qlonglong n = 0;
            // A null value formats as 0. Text, booleans and dates fail.
            switch (KindOf(value)) {
            case ValueKind::Null:
                break;
            case ValueKind::Integer:
                n = value.toLongLong();
                break;
            case ValueKind::Float: {
                // A whole number held as a float (as numeric fields often
                // are) is an integer; anything with a fraction is not.
                const double d = value.toDouble();
                // Only finite whole numbers whose magnitude is below 2^63 get through, so the cast
                // below cannot overflow. 3.0 gives 3, and 3.5 fails.
                if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9223372036854775808.0)
                    fail();
                n = static_cast<qlonglong>(d);
                break;
            }
            default:
                fail();
            }
            QString digits;
            bool negative = false;
            // The minus sign is kept apart from the digits, so the precision's zero padding goes
            // between them: "%.4d" of -7 gives "-0007".
            if (spec.type == u'd') {
                negative = n < 0;
                // The magnitude as unsigned, so the smallest integer works too.
                const auto magnitude = negative ? 0 - static_cast<qulonglong>(n) : static_cast<qulonglong>(n);
                digits = QString::number(magnitude);
            } else {
                // For u and x a negative value is taken as its 64-bit two's complement, so "%x" of
                // -1 gives FFFFFFFFFFFFFFFF. Hex digits are upper case.
                digits = QString::number(static_cast<qulonglong>(n), spec.type == u'x' ? 16 : 10).toUpper();
            }
            // For integers the precision is the smallest digit count, padded with zeros on the
            // left.
            if (digits.size() < spec.precision)
                digits.prepend(QString(spec.precision - digits.size(), u'0'));
            return negative ? u'-' + digits : digits;
        }

        QString floating(const Spec& spec, const QVariant& value) const
        {
            double d = 0.0;
            switch (KindOf(value)) {
            case ValueKind::Null:
                break;
            case ValueKind::Integer:
            case ValueKind::Float:
                d = value.toDouble();
                break;
            case ValueKind::DateTime:
                d = ToDays(value); // a date is its day number, as the scripts keep it
                break;
            default:
                fail();
            }
            // NaN and the infinities give fixed words whatever the precision; pad still applies to
            // them.
            if (std::isnan(d))
                return QStringLiteral("NAN");
            if (std::isinf(d))
                return d < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
            switch (spec.type) {
            case u'e':
                // For e and g the precision counts significant digits, with a default of 15. For
                // f, n and m it counts places after the point, with a default of 2, and is cut to
                // kMaxPrecision.
                return scientific(d, spec.precision < 0 ? kDefaultSignificant : spec.precision);
            case u'g':
                return general(d, spec.precision < 0 ? kDefaultSignificant : spec.precision);
            default: {
                const int places
                    = std::min(spec.precision < 0 ? kDefaultFixedPrecision : spec.precision, kMaxPrecision);
                // n and m group thousands; f does not.
                return fixed(d, places, spec.type != u'f');
            }
            }
        }

        // |d| in std::chars_format `format` with `precision`.
        static std::string digitsOf(double d, std::chars_format format, int precision)
        {
            // This leaves room for the widest fixed output: the largest double has 309 whole
            // digits, plus at most 18 places.
            std::array<char, 400> buffer {};
            // The digits are produced for the magnitude only; signed_ adds the sign afterwards.
            const auto result
                = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(d), format, precision);
            return std::string(buffer.data(), result.ptr);
        }

        // A minus sign unless every shown digit is 0.
        static QString signed_(bool negative, const std::string& digits, QString text)
        {
            // Example: -0.004 with "%.2f" has the digits "0.00", so it shows as "0.00" and not
            // "-0.00".
            if (negative && digits.find_first_of("123456789") != std::string::npos)
                text.prepend(u'-');
            return text;
        }

        QString fixed(double d, int places, bool grouped) const
        {
            const std::string text = digitsOf(d, std::chars_format::fixed, places);
            const auto dot = text.find('.');
            const std::string_view whole = std::string_view(text).substr(0, dot);
            QString out;
            for (std::size_t k = 0; k < whole.size(); ++k) {
                out.append(QLatin1Char(whole[k]));
                // fromRight counts the digits still to come, and a separator follows every digit
                // that leaves a multiple of three. With ',' as the separator, 1234567 gives
                // "1,234,567".
                const std::size_t fromRight = whole.size() - 1 - k;
                if (grouped && fromRight > 0 && fromRight % 3 == 0)
                    out.append(thousands_);
            }
            // With 0 places to_chars writes no point, and then neither a decimal separator nor a
            // fraction is added.
            if (dot != std::string::npos)
                out += decimal_ + QString::fromLatin1(text.substr(dot + 1));
            return signed_(d < 0, text, out);
        }

        // d.ddd...E+ddd with `significant` digits in all.
        QString scientific(double d, int significant) const
        {
            // A precision of 0 still gives one significant digit.
            significant = std::clamp(significant, 1, kMaxPrecision);
            // One digit before the point, so significant - 1 digits after it. Example: 1234.5 with
            // "%.3e" gives "1.23e+03", which comes out as "1.23E+003".
            const std::string text = digitsOf(d, std::chars_format::scientific, significant - 1);
            const auto e = text.find('e');
            QString mantissa = QString::fromLatin1(text.substr(0, e));
            mantissa.replace(u'.', decimal_);
            const int exponent = std::stoi(text.substr(e + 1));
            // The exponent always gets a sign and at least three digits, padded with zeros.
            QString out = mantissa + (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+"))
                + QStringLiteral("%1").arg(std::abs(exponent), 3, 10, QChar(u'0'));
            return signed_(d < 0, text, out);
        }

        // The shorter of plain and scientific: plain while the digits before
        // the point fit in `significant` and the value is from 0.00001 up;
        // no trailing zeros, the exponent as FloatToStr writes it.
        QString general(double d, int significant) const
        {
            significant = std::clamp(significant, 1, kMaxPrecision);
            // Example: 1234.5 with the default 15 digits gives "1.23450000000000e+03". The
            // mantissa digits become "12345" once the point and the trailing zeros are dropped,
            // and the exponent 3 lies below 15, so the result is "1234.5".
            const std::string text = digitsOf(d, std::chars_format::scientific, significant - 1);
            const auto e = text.find('e');
            const int exponent = std::stoi(text.substr(e + 1));
            std::string mantissa = text.substr(0, e);
            mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
            while (mantissa.size() > 1 && mantissa.back() == '0')
                mantissa.pop_back();
            // Zero, negative zero included, gives a bare "0" with no sign.
            if (mantissa == "0")
                return QStringLiteral("0");
            QString out;
            // Scientific form is used when the exponent reaches significant or falls below -5.
            // 0.0000123 has exponent -5 and stays plain as "0.0000123", while 0.00000123 gives
            // "1.23E-6".
            if (exponent >= significant || exponent < -5) {
                out = QString::fromLatin1(mantissa.substr(0, 1));
                if (mantissa.size() > 1)
                    out += decimal_ + QString::fromLatin1(mantissa.substr(1));
                // The exponent here has no padding and no plus sign: 1e20 gives "1E20".
                out += u'E' + QString::number(exponent);
            } else if (exponent < 0) {
                // -exponent - 1 zeros go between the point and the digits: exponent -3 with the
                // digits "5" gives "0.005".
                out = u'0' + QString(decimal_) + QString(-exponent - 1, u'0') + QString::fromLatin1(mantissa);
            } else {
                const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
                // When the whole part needs more digits than the trailing-zero trim left, zeros
                // are added back: 1200 has the mantissa "12" and exponent 3, giving "1200".
                if (mantissa.size() < wholeDigits)
                    mantissa.append(wholeDigits - mantissa.size(), '0');
                out = QString::fromLatin1(mantissa.substr(0, wholeDigits));
                if (mantissa.size() > wholeDigits)
                    out += decimal_ + QString::fromLatin1(mantissa.substr(wholeDigits));
            }
            return signed_(d < 0, mantissa, out);
        }

        // Held by reference, so the format string must outlive the Formatter.
        const QString& format_;
        std::span<const QVariant> values_;
        QChar decimal_;
        QChar thousands_;
        int position_;
        // Index into values_ of the value for the next specifier without an explicit index.
        std::size_t next_ = 0;
    };

} // namespace

QString FormatValues(const QString& format, std::span<const QVariant> values, QChar decimalSeparator,
    QChar thousandSeparator, int position)
{
    // A fresh Formatter for each call, so argument numbering starts over every time. Every error
    // carries position.
    return Formatter(format, values, decimalSeparator, thousandSeparator, position).Run();
}

} // namespace frx::expr
