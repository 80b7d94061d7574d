#pragma once
// Values while an expression runs: the few kinds a QVariant holds here, their
// conversions, and the operators between them.
#include "report/expressions/frxExpression.h"

namespace frx::expr {

enum class ValueKind { Null, Boolean, Integer, Float, Text, DateTime };

// The kind of a value that went through Normalize (invalid dates count as
// null).
[[nodiscard]] ValueKind KindOf(const QVariant& value);
[[nodiscard]] const char* KindName(ValueKind kind);

// Brings a value from a data set or the context into the kinds above: every
// integer type becomes qlonglong, float double, other types text.
[[nodiscard]] QVariant Normalize(const QVariant& value);

// Text of a value as concatenation makes it: null is empty, a float reads
// as FloatToStr, a date as yyyy-mm-dd, a time as hh:nn:ss.
[[nodiscard]] QString ToText(const QVariant& value, QChar decimalSeparator);

// Days since 1899-12-30 of a date, time or date and time (read as written,
// without time zone), the calendar the report scripts count in.
[[nodiscard]] double ToDays(const QVariant& value);
[[nodiscard]] QDateTime FromDays(double days, int position);

// A whole number from an integer, null (0) or float (rounded, halves to
// even); anything else, or a float out of range, fails naming `what`.
[[nodiscard]] qlonglong ToInteger(const QVariant& value, const QString& what, int position);

enum class BinaryOp {
    Or,
    Xor,
    And,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    Add,
    Subtract,
    Multiply,
    Divide,
    IntDiv,
    Mod
};
enum class UnaryOp { Negate, Plus, Not };

[[nodiscard]] QVariant ApplyBinary(
    BinaryOp op, const QVariant& a, const QVariant& b, const Context& context, int position);
[[nodiscard]] QVariant ApplyUnary(UnaryOp op, const QVariant& a, int position);
// Truth of a condition (and, or, IIF): a boolean, null as false.
[[nodiscard]] bool IsBoolean(const QVariant& value);
[[nodiscard]] bool ToBoolean(const QVariant& value);

[[noreturn]] void Fail(const QString& message, int position);

} // namespace frx::expr
