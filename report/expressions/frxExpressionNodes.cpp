/*
 * Evaluation of the parsed expression tree. Each node's Evaluate recurses into its children, hands
 * the values to ApplyUnary, ApplyBinary or a function's implementation, and reports any failure at
 * the node's own text offset. Each constructor that takes child nodes records its depth as one
 * more than its deepest child and throws past kMaxTreeDepth. That happens while the tree is being
 * built, so evaluation never recurses deeper than that limit. FieldNode keeps a mutable
 * field-index cache, so its const Evaluate still changes state.
 */
#include "report/expressions/frxExpressionNodes.h"

#include <algorithm>

namespace frx::expr {

void Node::SetDepthOver(std::initializer_list<const Node*> children)
{
    // A node with no children gets depth 1, the same as a leaf keeps by default.
    int deepest = 0;
    for (const Node* child : children)
        deepest = std::max(deepest, child->Depth());
    SetDepth(deepest + 1);
}

void Node::SetDepth(int depth)
{
    depth_ = depth;
    // The throw happens inside the constructor, so an over-deep tree is refused before it is ever
    // evaluated.
    if (depth_ > kMaxTreeDepth)
        Fail(QStringLiteral("expression nested too deeply (maximum %1 levels)").arg(kMaxTreeDepth), position_);
}

ConstantNode::ConstantNode(QVariant value, int position)
    : Node(position)
    , value_(std::move(value))
{
}

QVariant ConstantNode::Evaluate(const Context&) const { return value_; }

FieldNode::FieldNode(QString dataSet, QString field, int position)
    : Node(position)
    , dataSet_(std::move(dataSet))
    , field_(std::move(field))
{
}

int FieldNode::fieldIndex(const TfrxDataSet& dataSet) const
{
    QStringList names = dataSet.FieldNames();
    // An unchanged list is the same shared buffer; a data set that builds
    // its list anew on every call is looked up every time.
    if (&dataSet == cachedDataSet_ && !names.isEmpty() && names.constData() == cachedNames_.constData()
        && names.size() == cachedNames_.size())
        return cachedIndex_;
    // A negative index for an unknown field is cached too, so repeated misses skip the lookup.
    const int index = dataSet.FieldIndex(field_);
    cachedDataSet_ = &dataSet;
    cachedNames_ = std::move(names);
    cachedIndex_ = index;
    return index;
}

QVariant FieldNode::Evaluate(const Context& context) const
{
    // The data set is resolved by name on every call, so a null result fails at this node each
    // time.
    const TfrxDataSet* dataSet = context.FindDataSet(dataSet_);
    if (!dataSet)
        Fail(QStringLiteral("unknown data set \"%1\"").arg(dataSet_), Position());
    const int index = fieldIndex(*dataSet);
    if (index < 0)
        Fail(QStringLiteral("unknown field \"%1\" in data set \"%2\"").arg(field_, dataSet_), Position());
    return Normalize(dataSet->ValueAt(index));
}

NameNode::NameNode(QString name, const FunctionDef* function, int position)
    : Node(position)
    , name_(std::move(name))
    , function_(function)
{
}

QVariant NameNode::Evaluate(const Context& context) const
{
    std::optional<QVariant> value;
    try {
        value = context.Variable(name_);
    } catch (const ExpressionError& e) {
        // A variable's own expression failed: point at the name that read it.
        if (e.Position() >= 0)
            throw;
        Fail(QString::fromUtf8(e.what()), Position());
    }
    // A variable takes precedence: one named "Date" hides the Date function.
    if (value)
        return Normalize(*value);
    // A bare function name is called with an empty argument list.
    if (function_)
        return function_->invoke(FunctionCall { function_->name, {}, context, Position() });
    Fail(QStringLiteral("unknown name \"%1\"").arg(name_), Position());
}

UnaryNode::UnaryNode(UnaryOp op, NodePtr operand, int position)
    : Node(position)
    , op_(op)
    , operand_(std::move(operand))
{
    SetDepthOver({ operand_.get() });
}

QVariant UnaryNode::Evaluate(const Context& context) const
{
    return ApplyUnary(op_, operand_->Evaluate(context), Position());
}

BinaryNode::BinaryNode(BinaryOp op, NodePtr left, NodePtr right, int position)
    : Node(position)
    , op_(op)
    , left_(std::move(left))
    , right_(std::move(right))
{
    SetDepthOver({ left_.get(), right_.get() });
}

QVariant BinaryNode::Evaluate(const Context& context) const
{
    QVariant left = left_->Evaluate(context);
    // "and" and "or" of booleans stop as soon as the answer is known, so a
    // guard like "<a.n> <> 0 and 10 / <a.n> > 1" works.
    if ((op_ == BinaryOp::And || op_ == BinaryOp::Or) && IsBoolean(left) && ToBoolean(left) == (op_ == BinaryOp::Or))
        return QVariant(op_ == BinaryOp::Or);
    return ApplyBinary(op_, left, right_->Evaluate(context), context, Position());
}

CallNode::CallNode(const FunctionDef& function, std::vector<NodePtr> arguments, int position)
    : Node(position)
    , function_(function)
    , arguments_(std::move(arguments))
{
    // Same as SetDepthOver, but over a vector, which an initializer list cannot take.
    int deepest = 0;
    for (const NodePtr& argument : arguments_)
        deepest = std::max(deepest, argument->Depth());
    SetDepth(deepest + 1);
}

QVariant CallNode::Evaluate(const Context& context) const
{
    // The arguments live in this stack array, and the span built below points into it. A function
    // must not keep the span after invoke returns.
    std::array<QVariant, kMaxArguments> values;
    const std::size_t count = std::min(arguments_.size(), values.size());
    for (std::size_t i = 0; i < count; ++i)
        values[i] = arguments_[i]->Evaluate(context);
    return function_.invoke(
        FunctionCall { function_.name, std::span<const QVariant>(values.data(), count), context, Position() });
}

ConditionalNode::ConditionalNode(NodePtr condition, NodePtr whenTrue, NodePtr whenFalse, int position)
    : Node(position)
    , condition_(std::move(condition))
    , whenTrue_(std::move(whenTrue))
    , whenFalse_(std::move(whenFalse))
{
    SetDepthOver({ condition_.get(), whenTrue_.get(), whenFalse_.get() });
}

QVariant ConditionalNode::Evaluate(const Context& context) const
{
    const QVariant condition = condition_->Evaluate(context);
    bool chosen = false;
    // Null and booleans go through ToBoolean, and any nonzero number counts as true. Text and
    // dates fail at the condition's own position.
    switch (KindOf(condition)) {
    case ValueKind::Null:
    case ValueKind::Boolean:
        chosen = ToBoolean(condition);
        break;
    case ValueKind::Integer:
    case ValueKind::Float:
        chosen = condition.toDouble() != 0.0;
        break;
    default:
        Fail(QStringLiteral("IIF: the condition must be a boolean, not %1")
                 .arg(QLatin1String(KindName(KindOf(condition)))),
            condition_->Position());
    }
    // Only the chosen branch is evaluated, so an error in the other one never shows.
    return (chosen ? whenTrue_ : whenFalse_)->Evaluate(context);
}

} // namespace frx::expr
