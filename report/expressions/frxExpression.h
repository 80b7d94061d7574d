#pragma once
// Template expressions: parsed once into a tree, evaluated per record.
//
// Syntax (reads like the report scripts' Pascal):
//   literals     12  $1F  1.5  2.5e3  'text' ('' inside is one quote)  True
//                False  Null
//   fields       <frxsttemp.ITEM>  <"my data"."unit price"> (quote a name that
//                holds blanks, dots or quotes; "" inside is one quote);
//                <Page#> (no dot) is the name Page#. Without brackets as the
//                designer writes a dropped field: frxsttemp."DESCR1" or
//                frxsttemp.ITEM (a plain data set name; the same reference)
//   names        enumeration values (bcCodeEAN13), the template's variables
//                and the engine's (Page#, TotalPages#, Line#, Date, Time) by
//                name, bare or in angle brackets (<Title>), asked of
//                Context::Variable on every evaluation
//   operators    lowest first: or xor | and | not | = <> < > <= >= |
//                + - (numbers add, texts concatenate) | * / div mod | unary - +
//   functions    FormatFloat FormatDateTime Copy Length Trim UpperCase
//                LowerCase IntToStr FloatToStr StrToFloat StrToInt Round
//                Trunc Date Now Time IIF Pos Format (names in any case;
//                Date, Now and Time also without brackets). Format(Fmt, Value)
//                takes one value (there are no array literals)
//
// Values are QVariants of a few kinds: null, bool, qlonglong, double,
// QString, and QDate/QTime/QDateTime. Data set and context values are
// brought to these kinds (any integer type to qlonglong).
//   - Arithmetic: integer op integer stays integer, except "/" which is
//     always floating; mixing gives double; an integer result beyond 64 bits
//     goes on as double. Null counts as 0.
//   - "+" with a text on either side concatenates; the other side becomes
//     text as FloatToStr writes numbers (null empty, True/False, dates as
//     yyyy-mm-dd, times hh:nn:ss).
//   - "/" by zero gives 0 when Context::IgnoreDivByZero(), else an error;
//     "div" and "mod" by zero are always errors. Their operands are whole
//     numbers (floats round, halves to even).
//   - Dates: date +/- number moves by days (a QDate moved by whole days stays
//     a QDate), date - date gives the days between.
//   - Comparisons: numbers numerically, texts by UTF-16 code unit (case
//     sensitive), booleans False < True, dates by time. Null compares as the
//     other side's empty value (0, '', False). Text against number (or any
//     other mix of kinds) is an error.
//   - and/or/xor/not: on booleans (null is False) logical, "and" and "or"
//     stopping once the result is known; on integers bitwise.
//   - Round rounds halves to even (2.5 -> 2, 3.5 -> 4), as FormatFloat does;
//     Trunc cuts toward zero. Copy(S, Index, Count) counts from 1 and clamps
//     like Pascal. IIF(C, A, B) evaluates only the branch it returns.
//     Text arguments accept any value (converted as for "+"); number
//     arguments accept numbers and null.
//
// Limits that keep hostile text harmless: 65536 characters per expression,
// 256 nested brackets/signs/calls, 1024 tree levels (a chain "1+1+...").
// An Expression caches field indexes inside itself: evaluate one from one
// thread at a time.
//
// Text with embedded expressions ("EUR [FormatFloat('0.00',
// <frxsttemp.PRICE1>)]") is a TextTemplate: literal parts and expressions in
// square brackets.
#include "report/data/frxDataSet.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

namespace frx::expr {

// What an expression can see while it is evaluated.
class Context {
public:
    virtual ~Context() = default;
    // A data set by its user name (letter case ignored), null if none.
    [[nodiscard]] virtual TfrxDataSet* FindDataSet(const QString& name) const = 0;
    // A report variable or registered enumeration value by name.
    [[nodiscard]] virtual std::optional<QVariant> Variable(const QString& name) const
    {
        Q_UNUSED(name);
        return std::nullopt;
    }
    // Floating division by zero gives 0 instead of an error.
    [[nodiscard]] virtual bool IgnoreDivByZero() const { return true; }
    // Decimal and thousands separators of FormatFloat and FloatToStr.
    [[nodiscard]] virtual QChar DecimalSeparator() const { return u'.'; }
    [[nodiscard]] virtual QChar ThousandSeparator() const { return u','; }
};

// A parse or evaluation error; `position` is the 0-based character offset
// in the expression's text where it was found (-1 when none applies).
class ExpressionError : public std::runtime_error {
public:
    ExpressionError(const std::string& message, int position = -1)
        : std::runtime_error(message)
        , position_(position)
    {
    }
    [[nodiscard]] int Position() const { return position_; }

private:
    int position_;
};

class Node;

class Expression {
public:
    // Throws ExpressionError for text that is not an expression.
    static Expression Parse(const QString& text);
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;
    ~Expression();

    // Throws ExpressionError (unknown data set, field or name, wrong types,
    // integer division by zero, bad function arguments).
    [[nodiscard]] QVariant Evaluate(const Context& context) const;
    [[nodiscard]] const QString& Text() const { return text_; }
    // Levels of the parsed tree (at most 1024).
    [[nodiscard]] int Depth() const;

private:
    friend class TextTemplate;
    Expression(QString text, std::unique_ptr<Node> root);
    QString text_;
    std::unique_ptr<Node> root_;
};

// A text with embedded expressions in square brackets. A bracket inside a
// quoted string or a field name of an expression does not end it; "[[" is
// a literal "["; a "[" without its "]" is an error. Positions of errors,
// also while evaluating, count in the whole text.
// An expression may carry its value's own format after it, as the Windows
// program's designer writes one: "[<x> #n%2.2f]", "[<x> #n0.00]" (a number),
// "[<d> #dyyyy-mm-dd]" (a date and time), "[<b> #bNo,Yes]" (a truth value).
struct InlineFormat {
    QChar kind; // 'n', 'd' or 'b'
    QString format;
};

class TextTemplate {
public:
    // Throws ExpressionError (position within the whole text).
    static TextTemplate Parse(const QString& text);
    // Each expression's value goes through `format` (the memo's display
    // format, or the expression's own when it has one, given as the second
    // argument); without one it becomes text as "+" converts it.
    using Formatter = std::function<QString(const QVariant&, const InlineFormat*)>;
    [[nodiscard]] QString Evaluate(const Context& context, const Formatter& format = {}) const;
    [[nodiscard]] bool IsConstant() const { return expressions_.empty(); }

private:
    std::vector<QString> literals_; // literals_.size() == expressions_.size() + 1
    std::vector<std::shared_ptr<const Expression>> expressions_;
    std::vector<std::optional<InlineFormat>> formats_; // one per expression
};

// Number and date formatting as the report functions do it (also used by
// the memo's display format).
//
// FormatFloat: per section "0" (digit always shown), "#" (digit if any),
// "." (decimal separator, shown when decimals follow), "," (thousands
// grouping), "E+00"/"E-00" (exponent, sign always / only when negative),
// 'text' or "text" literally, any other character literally. Up to three
// sections split by ";": positive; negative (its digits without a sign);
// zero (used when the rounded value shows only zeros). Rounding to the
// places is exact on the double, halves to even. The minus sign stands just
// before the first digit. An empty format or a value that is not finite
// gives FloatToStr.
[[nodiscard]] QString FormatFloat(
    const QString& format, double value, QChar decimalSeparator = u'.', QChar thousandSeparator = u',');
// The shortest digits that read back as the same double; plain from 1E-5
// up to below 1E15, otherwise "1.5E20"/"1E-7"; INF, -INF and NAN.
[[nodiscard]] QString FloatToStr(double value, QChar decimalSeparator = u'.');
// Format(Fmt, [Values]): text of `format` with each specifier
// "%" [index ":"] ["-"] [width] ["." precision] type replaced by a value:
//   d  integer (a float must be whole), precision = least digits
//   u  the same as unsigned 64 bits;  x  hexadecimal (capitals)
//   f  fixed, precision = decimals (2);  n  f with thousands separators
//   m  money: n without a currency symbol (the engine keeps none)
//   e  d.dddE+ddd, precision = digits in all (15)
//   g  the shorter of plain and scientific, precision = significant digits
//      (15), no trailing zeros
//   s  text (as "+" converts), precision = most characters
// width pads with blanks on the left, "-" on the right; "%%" is "%". Null is
// 0; a date is its day number. Rounding as FormatFloat (halves to even). A
// bad specifier, a missing value or one of the wrong kind throws
// ExpressionError at `position`.
[[nodiscard]] QString FormatValues(const QString& format, std::span<const QVariant> values,
    QChar decimalSeparator = u'.', QChar thousandSeparator = u',', int position = -1);
// FormatDateTime: yyyy (yyy) yy (y) mmmm mmm mm m dddd ddd dd d hh h nn n
// ss s zzz z am/pm a/p (letters in any case; m or mm right after an hour
// are minutes; with am/pm the hours count 1 to 12), 'text' or "text"
// literally, other characters literally. Month and day names are English.
// An invalid value formats as 1899-12-30 00:00.
[[nodiscard]] QString FormatDateTime(const QString& format, const QDateTime& value);

} // namespace frx::expr
