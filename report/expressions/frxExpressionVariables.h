#pragma once
// Report variables: a name whose value is another expression's. The
// expression is evaluated each time the variable is read, so it follows the
// record and the other variables; only its parsing is kept.
#include "report/expressions/frxExpression.h"

#include <QHash>
#include <QStringList>

namespace frx::expr {

// Variables read one another: more than this many in a chain is refused.
constexpr int kMaxVariableNesting = 64;

// Evaluates variables' expressions for one context (one thread at a time).
// A variable that reads itself, directly or through others, is an error
// naming the chain; so is a chain too deep to evaluate on the stack (its
// expressions' tree levels count against the tree limit together). Errors
// inside a variable's expression name the chain of variables that led to it
// and carry no position: the name that read the variable gives its own.
class VariableEvaluator {
public:
    // The value of variable `name` whose expression is `expression`. An empty
    // expression (the designer's category headings have none) is null.
    [[nodiscard]] QVariant Evaluate(const QString& name, const QString& expression, const Context& context) const;

private:
    class Level;
    [[nodiscard]] QString chain() const;

    mutable QHash<QString, std::shared_ptr<const Expression>> parsed_;
    mutable QStringList active_; // the variables being evaluated, outermost first
    mutable int depth_ = 0; // tree levels of their expressions together
    mutable bool named_ = false; // the error on its way out already names the chain
};

} // namespace frx::expr
