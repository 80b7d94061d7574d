#pragma once
// Text to tree: a recursive-descent parser that reads the characters
// directly (a "<" starts a field where an operand is due and compares where
// an operator is).
#include "report/expressions/frxExpressionNodes.h"

namespace frx::expr {

// Longest expression text; a template holds any number of them.
constexpr qsizetype kMaxExpressionLength = 65536;
// Brackets, signs, "not" and function calls nested within each other.
constexpr int kMaxNesting = 256;

struct ParsedExpression {
    NodePtr root;
    qsizetype end; // offset just past the expression (at `closing` if given)
    // With `closing` "]": where a value's own format starts ("#n0.00" after
    // the expression, up to the "]"), or -1.
    qsizetype formatStart = -1;
};

// Parses the expression that starts at `start` in `text`. Without `closing`
// it must run to the end of the text; with one it ends at that character
// where an operator or the end is due. Positions count in the whole text.
[[nodiscard]] ParsedExpression ParseExpressionText(
    const QString& text, qsizetype start, std::optional<QChar> closing = std::nullopt);

} // namespace frx::expr
