/*
 * Builds Expression and TextTemplate objects from text and evaluates them. Both reject text over
 * their length caps and then rely on ParseExpressionText. A template calls it at each unescaped
 * '[' with ']' as the stop character, so every error position counts in the whole text. A template
 * stores one more literal than it has expressions, and Evaluate interleaves them, sending each
 * value through the caller's formatter or through plain text conversion.
 */
#include "report/expressions/frxExpression.h"

#include "report/expressions/frxExpressionParser.h"

namespace frx::expr {

namespace {

    // A memo's text with its expressions; no label needs more.
    constexpr qsizetype kMaxTemplateLength = 1 << 20;

} // namespace

Expression::Expression(QString text, std::unique_ptr<Node> root)
    : text_(std::move(text))
    , root_(std::move(root))
{
}
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;
Expression::~Expression() = default;

Expression Expression::Parse(const QString& text)
{
    if (text.size() > kMaxExpressionLength)
        Fail(QStringLiteral("expression too long (maximum %1 characters)").arg(kMaxExpressionLength), 0);
    ParsedExpression parsed = ParseExpressionText(text, 0);
    return Expression(text, std::move(parsed.root));
}

QVariant Expression::Evaluate(const Context& context) const { return root_->Evaluate(context); }

int Expression::Depth() const { return root_->Depth(); }

TextTemplate TextTemplate::Parse(const QString& text)
{
    if (text.size() > kMaxTemplateLength)
        Fail(QStringLiteral("text too long (maximum %1 characters)").arg(kMaxTemplateLength), 0);
    TextTemplate result;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != u'[') {
            literal.append(c);
            ++i;
            continue;
        }
        // A doubled bracket is an escape: "a[[b" gives the literal "a[b" and no expression.
        if (i + 1 < text.size() && text[i + 1] == u'[') {
            literal.append(u'[');
            i += 2;
            continue;
        }
        ParsedExpression parsed = ParseExpressionText(text, i + 1, QChar(u']'));
        result.literals_.push_back(std::move(literal));
        literal.clear();
        // The stored expression text stops before an inline format, and parsed.end indexes the
        // closing ']'.
        const qsizetype expressionEnd = parsed.formatStart >= 0 ? parsed.formatStart : parsed.end;
        result.expressions_.push_back(std::make_shared<const Expression>(
            Expression(text.mid(i + 1, expressionEnd - i - 1).trimmed(), std::move(parsed.root))));
        // The character after formatStart is the kind, lowered, and the rest up to the ']' is the
        // format: "[<x> #n0.00]" gives 'n' and "0.00".
        if (parsed.formatStart >= 0)
            result.formats_.push_back(InlineFormat { text[parsed.formatStart + 1].toLower(),
                text.mid(parsed.formatStart + 2, parsed.end - parsed.formatStart - 2) });
        else
            result.formats_.push_back(std::nullopt);
        i = parsed.end + 1;
    }
    // The trailing literal, possibly empty, makes literals_ one longer than expressions_; empty
    // input yields one empty literal.
    result.literals_.push_back(std::move(literal));
    return result;
}

QString TextTemplate::Evaluate(const Context& context, const Formatter& format) const
{
    QString result = literals_.front();
    for (std::size_t i = 0; i < expressions_.size(); ++i) {
        const QVariant value = expressions_[i]->Evaluate(context);
        const InlineFormat* own = formats_[i] ? &*formats_[i] : nullptr;
        result += format ? format(value, own) : ToText(value, context.DecimalSeparator());
        result += literals_[i + 1];
    }
    return result;
}

} // namespace frx::expr
