/*
 * Gives the parsed tree its value rules: it sorts QVariants into six kinds, converts between them
 * and applies the unary and binary operators. Normalize folds the other Qt number and text types
 * into the few that KindOf recognises. ApplyBinary and ApplyUnary then dispatch by operator to
 * boolean or bitwise logic, to compare, or to arithmetic. Null acts as zero, false, empty text or
 * day zero in most operations. Dates are counted in days from day zero through ToDays and
 * FromDays, so date arithmetic is arithmetic on plain doubles. Every error goes through Fail,
 * which throws ExpressionError with a text position.
 */
#include "report/expressions/frxExpressionValue.h"

#include "report/data/frxDataSet.h"

#include "platform/system/Rounding.h"

#include <cmath>
#include <compare>
#include <limits>

namespace frx::expr {

namespace {

    // Julian day of 1899-12-30, day 0 of the scripts' calendar.
    constexpr qint64 kDayZero = 2415019;
    // Milliseconds in a day. A time of day is stored as this fraction of a day.
    constexpr double kMsPerDay = 86400000.0;
    // Far beyond any label's date, near enough that day arithmetic stays exact.
    constexpr double kMaxDays = 1e7;

    // Null counts as a whole number, so Null + 1 is the integer 1 and Null div 2 is 0.
    bool isNumeric(ValueKind k) { return k == ValueKind::Integer || k == ValueKind::Float || k == ValueKind::Null; }
    bool isWhole(ValueKind k) { return k == ValueKind::Integer || k == ValueKind::Null; }

    // An invalid QVariant reads as 0, which is how Null becomes zero in arithmetic.
    qlonglong integerOf(const QVariant& v) { return v.isValid() ? v.toLongLong() : 0; }
    double numberOf(const QVariant& v) { return v.isValid() ? v.toDouble() : 0.0; }

    // Gives the operator's text as the parser reads it, for error messages only.
    QString operatorText(BinaryOp op)
    {
        switch (op) {
        case BinaryOp::Or:
            return QStringLiteral("or");
        case BinaryOp::Xor:
            return QStringLiteral("xor");
        case BinaryOp::And:
            return QStringLiteral("and");
        case BinaryOp::Equal:
            return QStringLiteral("=");
        case BinaryOp::NotEqual:
            return QStringLiteral("<>");
        case BinaryOp::Less:
            return QStringLiteral("<");
        case BinaryOp::Greater:
            return QStringLiteral(">");
        case BinaryOp::LessEqual:
            return QStringLiteral("<=");
        case BinaryOp::GreaterEqual:
            return QStringLiteral(">=");
        case BinaryOp::Add:
            return QStringLiteral("+");
        case BinaryOp::Subtract:
            return QStringLiteral("-");
        case BinaryOp::Multiply:
            return QStringLiteral("*");
        case BinaryOp::Divide:
            return QStringLiteral("/");
        case BinaryOp::IntDiv:
            return QStringLiteral("div");
        case BinaryOp::Mod:
            return QStringLiteral("mod");
        }
        return {};
    }

    [[noreturn]] void failOperands(BinaryOp op, ValueKind a, ValueKind b, int position)
    {
        Fail(QStringLiteral("operator \"%1\" cannot be applied to %2 and %3")
                 .arg(operatorText(op), QLatin1String(KindName(a)), QLatin1String(KindName(b))),
            position);
    }

    // Integer arithmetic that leaves the 64-bit range goes on in floating point
    // rather than wrapping around.
    QVariant integerArithmetic(BinaryOp op, qlonglong a, qlonglong b)
    {
        qlonglong r = 0;
        bool overflow = false;
        switch (op) {
        case BinaryOp::Add:
            overflow = __builtin_add_overflow(a, b, &r);
            break;
        case BinaryOp::Subtract:
            overflow = __builtin_sub_overflow(a, b, &r);
            break;
        default:
            overflow = __builtin_mul_overflow(a, b, &r);
            break;
        }
        if (!overflow)
            return QVariant(r);
        const double x = static_cast<double>(a);
        const double y = static_cast<double>(b);
        return QVariant(op == BinaryOp::Add ? x + y : op == BinaryOp::Subtract ? x - y : x * y);
    }

    // Whole days and milliseconds apart count separately, so the time of
    // day keeps its precision next to a large day number.
    double daysBetween(const QVariant& a, const QVariant& b)
    {
        // A plain time is placed on day zero, so a time minus a date on day zero compares only the
        // times.
        const auto split = [](const QVariant& v) -> std::pair<qint64, qint64> {
            switch (v.typeId()) {
            case QMetaType::QDate:
                return { v.toDate().toJulianDay(), 0 };
            case QMetaType::QTime:
                return { kDayZero, v.toTime().msecsSinceStartOfDay() };
            default: {
                const QDateTime dt = v.toDateTime();
                return { dt.date().toJulianDay(), dt.time().msecsSinceStartOfDay() };
            }
            }
        };
        const auto [dayA, msA] = split(a);
        const auto [dayB, msB] = split(b);
        // For a date at midnight minus the day before at 12:00, the result is 1 + (0 − 43200000) /
        // 86400000 = 0.5.
        return static_cast<double>(dayA - dayB) + static_cast<double>(msA - msB) / kMsPerDay;
    }

    // The tests run in a fixed order: text concatenation, then integer division and mod, then
    // plain numbers, then dates. The first case that matches decides the result, and any other
    // pairing fails.
    QVariant arithmetic(BinaryOp op, const QVariant& a, const QVariant& b, const Context& context, int position)
    {
        const ValueKind ka = KindOf(a);
        const ValueKind kb = KindOf(b);
        // When either side is text, "+" always concatenates: 'No. ' + 5 gives "No. 5", and Null +
        // 'x' gives "x". No other operator accepts text.
        if (op == BinaryOp::Add && (ka == ValueKind::Text || kb == ValueKind::Text))
            return ToText(a, context.DecimalSeparator()) + ToText(b, context.DecimalSeparator());
        if (op == BinaryOp::IntDiv || op == BinaryOp::Mod) {
            if (!isNumeric(ka) || !isNumeric(kb))
                failOperands(op, ka, kb, position);
            const qlonglong x = ToInteger(a, operatorText(op), position);
            const qlonglong y = ToInteger(b, operatorText(op), position);
            if (y == 0)
                Fail(QStringLiteral("integer division by zero"), position);
            // x div -1 is -x, and only the minimum integer overflows, so it becomes a double. x
            // mod -1 is always 0, which also avoids the minimum % -1 in C++, where that result is
            // undefined.
            if (y == -1) // the one quotient that leaves the range
                return op == BinaryOp::Mod                       ? QVariant(qlonglong(0))
                    : x == std::numeric_limits<qlonglong>::min() ? QVariant(-static_cast<double>(x))
                                                                 : QVariant(-x);
            // C++ rounds the quotient toward zero: -7 div 2 is -3 and -7 mod 2 is -1.
            return QVariant(op == BinaryOp::Mod ? x % y : x / y);
        }
        if (isNumeric(ka) && isNumeric(kb)) {
            // "/" always gives a double: 7 / 2 is 3.5. A Null divisor counts as zero. With the
            // context's IgnoreDivByZero set, dividing by zero yields 0.0 instead of an error.
            if (op == BinaryOp::Divide) {
                const double y = numberOf(b);
                if (y == 0.0) {
                    if (!context.IgnoreDivByZero())
                        Fail(QStringLiteral("division by zero"), position);
                    return QVariant(0.0);
                }
                return QVariant(numberOf(a) / y);
            }
            if (isWhole(ka) && isWhole(kb))
                return integerArithmetic(op, integerOf(a), integerOf(b));
            const double x = numberOf(a);
            const double y = numberOf(b);
            return QVariant(op == BinaryOp::Add ? x + y : op == BinaryOp::Subtract ? x - y : x * y);
        }
        // Dates move by days (fractions are hours); two dates are days apart.
        const bool da = ka == ValueKind::DateTime;
        const bool db = kb == ValueKind::DateTime;
        if (op == BinaryOp::Subtract && da && db)
            return QVariant(daysBetween(a, b));
        // A number may be added on either side of a date, but it may only be subtracted from a
        // date, so 3 - date fails.
        if ((op == BinaryOp::Add && ((da && isNumeric(kb)) || (db && isNumeric(ka))))
            || (op == BinaryOp::Subtract && da && isNumeric(kb))) {
            const QVariant& date = da ? a : b;
            const QVariant& days = da ? b : a;
            const double sign = op == BinaryOp::Subtract ? -1.0 : 1.0;
            // A date moved by whole days stays a date.
            if (date.typeId() == QMetaType::QDate && isWhole(KindOf(days))) {
                const double n = sign * static_cast<double>(integerOf(days));
                return QVariant(FromDays(ToDays(date) + n, position).date());
            }
            return QVariant(FromDays(ToDays(date) + sign * numberOf(days), position));
        }
        failOperands(op, ka, kb, position);
    }

    // With doubles, a NaN gives unordered. In that case every comparison operator is false except
    // "<>".
    template <typename T> std::partial_ordering order(const T& x, const T& y) { return x <=> y; }

    std::partial_ordering compare(const QVariant& a, const QVariant& b, int position)
    {
        ValueKind ka = KindOf(a);
        ValueKind kb = KindOf(b);
        if (ka == ValueKind::Null && kb == ValueKind::Null)
            return std::partial_ordering::equivalent;
        // Null stands for the other side's empty value.
        if (ka == ValueKind::Null || kb == ValueKind::Null) {
            const bool nullLeft = ka == ValueKind::Null;
            const ValueKind k = nullLeft ? kb : ka;
            const QVariant& v = nullLeft ? b : a;
            std::partial_ordering r = std::partial_ordering::equivalent;
            switch (k) {
            case ValueKind::Boolean:
                r = order(false, v.toBool());
                break;
            case ValueKind::Integer:
                r = order(qlonglong(0), v.toLongLong());
                break;
            case ValueKind::Float:
                r = order(0.0, v.toDouble());
                break;
            case ValueKind::Text:
                r = v.toString().isEmpty() ? std::partial_ordering::equivalent : std::partial_ordering::less;
                break;
            case ValueKind::DateTime:
                r = order(0.0, ToDays(v));
                break;
            case ValueKind::Null:
                break;
            }
            // r was computed with the null on the left, so it is mirrored when the null is on the
            // right.
            if (!nullLeft) {
                if (r == std::partial_ordering::less)
                    return std::partial_ordering::greater;
                if (r == std::partial_ordering::greater)
                    return std::partial_ordering::less;
            }
            return r;
        }
        if (ka == ValueKind::Integer && kb == ValueKind::Integer)
            return order(a.toLongLong(), b.toLongLong());
        // An integer and a float are compared as doubles, so integers above 2^53 can compare equal
        // to nearby values.
        if (isNumeric(ka) && isNumeric(kb))
            return order(a.toDouble(), b.toDouble());
        if (ka == ValueKind::Text && kb == ValueKind::Text) {
            // The comparison is by character code and case-sensitive, with no locale, so 'B' <
            // 'a'.
            const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
            return order(c, 0);
        }
        if (ka == ValueKind::Boolean && kb == ValueKind::Boolean)
            return order(a.toBool(), b.toBool());
        if (ka == ValueKind::DateTime && kb == ValueKind::DateTime)
            return order(ToDays(a), ToDays(b));
        // Kinds that do not match fail instead of converting: '5' = 5 is an error, not false.
        Fail(QStringLiteral("cannot compare %1 with %2").arg(QLatin1String(KindName(ka)), QLatin1String(KindName(kb))),
            position);
    }

} // namespace

// Never returns; every [[noreturn]] helper above relies on this throw.
void Fail(const QString& message, int position) { throw ExpressionError(message.toStdString(), position); }

// Only the exact Qt types listed here count as numbers or dates. Every other type, including an
// int that was not normalised, counts as Text. An invalid date or time counts as Null, so an empty
// date field acts as Null.
ValueKind KindOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return ValueKind::Null;
    case QMetaType::Bool:
        return ValueKind::Boolean;
    case QMetaType::LongLong:
        return ValueKind::Integer;
    case QMetaType::Double:
        return ValueKind::Float;
    case QMetaType::QDate:
        return value.toDate().isValid() ? ValueKind::DateTime : ValueKind::Null;
    case QMetaType::QTime:
        return value.toTime().isValid() ? ValueKind::DateTime : ValueKind::Null;
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? ValueKind::DateTime : ValueKind::Null;
    default:
        return ValueKind::Text;
    }
}

const char* KindName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Null:
        return "null";
    case ValueKind::Boolean:
        return "boolean";
    case ValueKind::Integer:
        return "integer";
    case ValueKind::Float:
        return "float";
    case ValueKind::Text:
        return "text";
    case ValueKind::DateTime:
        return "date";
    }
    return "?";
}

// Maps the other Qt number types onto qlonglong and double, so that KindOf sees them as numbers.
// An unsigned value above the qlonglong maximum becomes a double instead of wrapping to a negative
// number.
QVariant Normalize(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return value;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char:
        return QVariant(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = value.toULongLong();
        if (u > static_cast<qulonglong>(std::numeric_limits<qlonglong>::max()))
            return QVariant(static_cast<double>(u));
        return QVariant(static_cast<qlonglong>(u));
    }
    case QMetaType::Float:
        return QVariant(value.toDouble());
    case QMetaType::QByteArray:
        // Bytes are a blob's text as every text of the database is read;
        // other bytes (a picture) become meaningless text, never an error.
        return QVariant(VarToStr(value));
    default:
        return QVariant(value.toString());
    }
}

// Null becomes empty text and booleans become True or False. Floats use the separator given by the
// caller, and dates use fixed formats without regard to locale.
QString ToText(const QVariant& value, QChar decimalSeparator)
{
    switch (KindOf(value)) {
    case ValueKind::Null:
        return {};
    case ValueKind::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ValueKind::Integer:
        return QString::number(value.toLongLong());
    case ValueKind::Float:
        return FloatToStr(value.toDouble(), decimalSeparator);
    case ValueKind::Text:
        return value.toString();
    case ValueKind::DateTime:
        switch (value.typeId()) {
        case QMetaType::QDate:
            return value.toDate().toString(u"yyyy-MM-dd");
        case QMetaType::QTime:
            return value.toTime().toString(u"HH:mm:ss");
        default:
            return value.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss");
        }
    }
    return {};
}

// Whole days since day zero plus the time as a fraction. A date three days after day zero at 06:00
// gives 3.25. A plain time gives only its fraction, and any other type gives 0.
double ToDays(const QVariant& value)
{
    const auto dayOf = [](const QDate& d) { return static_cast<double>(d.toJulianDay() - kDayZero); };
    const auto fractionOf = [](const QTime& t) { return t.msecsSinceStartOfDay() / kMsPerDay; };
    switch (value.typeId()) {
    case QMetaType::QDate:
        return dayOf(value.toDate());
    case QMetaType::QTime:
        return fractionOf(value.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dayOf(dt.date()) + fractionOf(dt.time());
    }
    default:
        return 0.0;
    }
}

// floor splits the day from the fraction even for negative values: -0.25 becomes day -1 at 18:00.
// The result is always in UTC.
QDateTime FromDays(double days, int position)
{
    if (!std::isfinite(days) || std::fabs(days) > kMaxDays)
        Fail(QStringLiteral("date out of range"), position);
    double day = std::floor(days);
    auto ms = static_cast<qint64>(std::llround((days - day) * kMsPerDay));
    // Rounding a fraction very close to 1 can give exactly 86400000 ms, which is not a valid time,
    // so the value rolls over to midnight of the next day.
    if (ms >= static_cast<qint64>(kMsPerDay)) {
        day += 1;
        ms -= static_cast<qint64>(kMsPerDay);
    }
    return QDateTime(QDate::fromJulianDay(kDayZero + static_cast<qint64>(day)),
        QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)), Qt::UTC);
}

// The what argument names the caller in the message, for example "div: expected a number, not
// text". Null gives 0, and a float is rounded by the platform helpers.
qlonglong ToInteger(const QVariant& value, const QString& what, int position)
{
    switch (KindOf(value)) {
    case ValueKind::Null:
        return 0;
    case ValueKind::Integer:
        return value.toLongLong();
    case ValueKind::Float: {
        const double v = value.toDouble();
        // 2^63 is the first value outside; rint keeps everything below it inside.
        if (!std::isfinite(v) || std::fabs(platform::roundHalfEven(v)) >= 9223372036854775808.0)
            Fail(QStringLiteral("%1: %2 is out of the integer range").arg(what, FloatToStr(v)), position);
        return static_cast<qlonglong>(platform::roundToInt64(v));
    }
    default:
        Fail(QStringLiteral("%1: expected a number, not %2").arg(what, QLatin1String(KindName(KindOf(value)))),
            position);
    }
}

// Null counts as a boolean, and ToBoolean reads it as false.
bool IsBoolean(const QVariant& value)
{
    const ValueKind k = KindOf(value);
    return k == ValueKind::Boolean || k == ValueKind::Null;
}

bool ToBoolean(const QVariant& value) { return value.isValid() && value.toBool(); }

// Both operands arrive already evaluated, so "and" and "or" do not short-circuit here.
QVariant ApplyBinary(BinaryOp op, const QVariant& a, const QVariant& b, const Context& context, int position)
{
    switch (op) {
    case BinaryOp::Or:
    case BinaryOp::Xor:
    case BinaryOp::And: {
        // Two booleans, or Null read as false, combine logically. Two whole numbers combine
        // bitwise: 6 and 3 is 2, 6 or 3 is 7, and 6 xor 3 is 5. A boolean mixed with an integer
        // fails.
        if (IsBoolean(a) && IsBoolean(b)) {
            const bool x = ToBoolean(a);
            const bool y = ToBoolean(b);
            return QVariant(op == BinaryOp::Or ? (x || y) : op == BinaryOp::And ? (x && y) : (x != y));
        }
        const ValueKind ka = KindOf(a);
        const ValueKind kb = KindOf(b);
        if (!isWhole(ka) || !isWhole(kb))
            failOperands(op, ka, kb, position);
        const qlonglong x = integerOf(a);
        const qlonglong y = integerOf(b);
        return QVariant(op == BinaryOp::Or ? (x | y) : op == BinaryOp::And ? (x & y) : (x ^ y));
    }
    case BinaryOp::Equal:
        // partial_ordering compares equal to 0 only when the values are equivalent, so an
        // unordered NaN result makes "=" false and "<>" true.
        return QVariant(compare(a, b, position) == 0);
    case BinaryOp::NotEqual:
        return QVariant(compare(a, b, position) != 0);
    case BinaryOp::Less:
        return QVariant(compare(a, b, position) < 0);
    case BinaryOp::Greater:
        return QVariant(compare(a, b, position) > 0);
    case BinaryOp::LessEqual:
        return QVariant(compare(a, b, position) <= 0);
    case BinaryOp::GreaterEqual:
        return QVariant(compare(a, b, position) >= 0);
    default:
        return arithmetic(op, a, b, context, position);
    }
}

// "not" of an integer is its bitwise complement, so not 0 is -1. A sign applied to Null gives the
// integer 0. Negating the minimum integer gives a double, as in integer division. "+" returns
// numbers unchanged and rejects every other kind.
QVariant ApplyUnary(UnaryOp op, const QVariant& a, int position)
{
    const ValueKind k = KindOf(a);
    switch (op) {
    case UnaryOp::Not:
        if (k == ValueKind::Boolean || k == ValueKind::Null)
            return QVariant(!ToBoolean(a));
        if (k == ValueKind::Integer)
            return QVariant(~a.toLongLong());
        break;
    case UnaryOp::Negate:
        if (k == ValueKind::Null)
            return QVariant(qlonglong(0));
        if (k == ValueKind::Integer) {
            const qlonglong v = a.toLongLong();
            if (v == std::numeric_limits<qlonglong>::min())
                return QVariant(-static_cast<double>(v));
            return QVariant(-v);
        }
        if (k == ValueKind::Float)
            return QVariant(-a.toDouble());
        break;
    case UnaryOp::Plus:
        if (k == ValueKind::Null)
            return QVariant(qlonglong(0));
        if (k == ValueKind::Integer || k == ValueKind::Float)
            return a;
        break;
    }
    const char* name = op == UnaryOp::Not ? "not" : op == UnaryOp::Negate ? "-" : "+";
    Fail(QStringLiteral("operator \"%1\" cannot be applied to %2").arg(QLatin1String(name), QLatin1String(KindName(k))),
        position);
}

} // namespace frx::expr
