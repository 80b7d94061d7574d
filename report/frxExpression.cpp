// Placeholder until the expression engine lands.
#include "report/frxExpression.h"

namespace frx::expr {

// A virtual destructor alone lets Expression own and destroy a root of any node kind.
class Node {
public:
    virtual ~Node() = default;
};

Expression::Expression(QString text, std::unique_ptr<Node> root)
    : text_(std::move(text))
    , root_(std::move(root))
{
}
// Defaulted here, where Node is complete, because unique_ptr<Node> needs the full type to delete
// it.
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;
Expression::~Expression() = default;

// Every text throws, so Parse never produces an Expression.
Expression Expression::Parse(const QString&) { throw ExpressionError("expressions are not available yet"); }
QVariant Expression::Evaluate(const Context&) const { return {}; }
// The whole text becomes the single literal and no expression is kept, so IsConstant is true and
// Evaluate returns the text unchanged, brackets included.
TextTemplate TextTemplate::Parse(const QString& text)
{
    TextTemplate t;
    t.literals_.push_back(text);
    return t;
}
QString TextTemplate::Evaluate(const Context&, const Formatter&) const { return literals_.front(); }
// Format and separators are ignored, and the value takes QString::number's default form.
QString FormatFloat(const QString&, double value, QChar, QChar) { return QString::number(value); }
QString FormatDateTime(const QString&, const QDateTime& value) { return value.toString(); }

} // namespace frx::expr
