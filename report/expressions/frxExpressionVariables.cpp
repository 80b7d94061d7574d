#include "report/expressions/frxExpressionVariables.h"

#include "report/expressions/frxExpressionNodes.h"

namespace frx::expr {

namespace {

    // Distinct variable expressions a report keeps parsed; a template lists a
    // few dozen, so this only bounds what a hostile one could pile up.
    constexpr qsizetype kMaxParsed = 4096;
    // Frames a variable costs besides its expression's tree, counted as tree
    // levels (the name node, the context, this evaluator).
    constexpr int kLevelCost = 3;

} // namespace

// One variable on the chain for as long as it is evaluated.
class VariableEvaluator::Level {
public:
    Level(const VariableEvaluator& evaluator, const QString& name)
        : evaluator_(evaluator)
    {
        evaluator_.active_.append(name);
    }
    ~Level()
    {
        evaluator_.active_.removeLast();
        evaluator_.depth_ -= charged_;
    }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    void Charge(int levels)
    {
        charged_ += levels;
        evaluator_.depth_ += levels;
        if (evaluator_.depth_ > kMaxTreeDepth)
            Fail(QStringLiteral("variables nested too deeply (maximum %1 levels)").arg(kMaxTreeDepth), -1);
    }

private:
    const VariableEvaluator& evaluator_;
    int charged_ = 0;
};

QString VariableEvaluator::chain() const
{
    QStringList quoted;
    for (const QString& name : active_)
        quoted << u'"' + name + u'"';
    return quoted.join(QStringLiteral(" -> "));
}

QVariant VariableEvaluator::Evaluate(const QString& name, const QString& expression, const Context& context) const
{
    if (expression.trimmed().isEmpty())
        return {};
    if (active_.isEmpty())
        named_ = false;
    const bool cycle = active_.contains(name, Qt::CaseInsensitive);
    Level level(*this, name);
    try {
        if (cycle)
            Fail(QStringLiteral("the variable's value depends on itself"), -1);
        if (active_.size() > kMaxVariableNesting)
            Fail(QStringLiteral("variables nested too deeply (maximum %1 variables)").arg(kMaxVariableNesting), -1);
        // Held here: a full cache may be cleared while the expression runs.
        const auto it = parsed_.constFind(expression);
        const std::shared_ptr<const Expression> held
            = it != parsed_.constEnd() ? *it : std::make_shared<const Expression>(Expression::Parse(expression));
        if (it == parsed_.constEnd()) {
            if (parsed_.size() >= kMaxParsed)
                parsed_.clear();
            parsed_.insert(expression, held);
        }
        level.Charge(held->Depth() + kLevelCost);
        return held->Evaluate(context);
    } catch (const ExpressionError& e) {
        // The innermost variable names the chain; the ones around it pass the
        // message on. A position inside a variable's text means nothing where
        // it was read: the reading name puts its own.
        const bool outermost = active_.size() == 1;
        const bool named = named_;
        named_ = !outermost;
        if (named)
            throw ExpressionError(e.what(), -1);
        throw ExpressionError(
            QStringLiteral("variable %1: %2").arg(chain(), QString::fromUtf8(e.what())).toStdString(), -1);
    }
}

} // namespace frx::expr
