#pragma once
// Template expressions: parsed once into a tree, evaluated per record.
//
// Syntax (reads like the report scripts' Pascal):
//   literals     12  1.5  2.5e3  'text' ('' inside is one quote)  True  False  Null
//   fields       <frxsttemp.ITEM>  <"my data"."unit price"> (quote a name that
//                holds blanks, dots or quotes; "" inside is one quote)
//   names        enumeration values (bcCodeEAN13) and report variables
//                (Page#, TotalPages#, Line#, Date, Time) by name
//   operators    lowest first: or xor | and | not | = <> < > <= >= |
//                + - (numbers add, texts concatenate) | * / div mod | unary - +
//   functions    FormatFloat FormatDateTime Copy Length Trim UpperCase
//                LowerCase IntToStr FloatToStr StrToFloat StrToInt Round
//                Trunc Date Now Time IIF Pos (names in any case)
//
// Text with embedded expressions ("EUR [FormatFloat('0.00',
// <frxsttemp.PRICE1>)]") is a TextTemplate: literal parts and expressions in
// square brackets.
#include "report/frxDataSet.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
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

private:
    Expression(QString text, std::unique_ptr<Node> root);
    QString text_;
    std::unique_ptr<Node> root_;
};

// A text with embedded expressions in square brackets. A bracket inside a
// quoted string or a field name of an expression does not end it; "[[" is
// a literal "[".
class TextTemplate {
public:
    // Throws ExpressionError (position within the whole text).
    static TextTemplate Parse(const QString& text);
    // Each expression's value goes through `format` (the memo's display
    // format); without one, VarToStr.
    using Formatter = std::function<QString(const QVariant&)>;
    [[nodiscard]] QString Evaluate(const Context& context, const Formatter& format = {}) const;
    [[nodiscard]] bool IsConstant() const { return expressions_.empty(); }

private:
    std::vector<QString> literals_; // literals_.size() == expressions_.size() + 1
    std::vector<std::shared_ptr<const Expression>> expressions_;
};

// Number and date formatting as the report functions do it (also used by
// the memo's display format).
[[nodiscard]] QString FormatFloat(
    const QString& format, double value, QChar decimalSeparator = u'.', QChar thousandSeparator = u',');
[[nodiscard]] QString FormatDateTime(const QString& format, const QDateTime& value);

} // namespace frx::expr
