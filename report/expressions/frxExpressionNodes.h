#pragma once
// The parsed tree of an expression. Every node keeps the offset of the text
// it came from, so an error while evaluating points at it.
#include "report/expressions/frxExpressionFunctions.h"
#include "report/expressions/frxExpressionValue.h"

#include <array>

namespace frx::expr {

// Evaluation recurses once per tree level; this keeps the stack small
// whatever the text (a long chain "1+1+...+1" is as deep as it is long).
constexpr int kMaxTreeDepth = 1024;

class Node {
public:
    explicit Node(int position)
        : position_(position)
    {
    }
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    [[nodiscard]] virtual QVariant Evaluate(const Context& context) const = 0;
    [[nodiscard]] int Position() const { return position_; }
    [[nodiscard]] int Depth() const { return depth_; }

protected:
    // Depth of a node over these children; fails past kMaxTreeDepth.
    void SetDepthOver(std::initializer_list<const Node*> children);
    void SetDepth(int depth);

private:
    int position_;
    int depth_ = 1;
};

using NodePtr = std::unique_ptr<Node>;

class ConstantNode : public Node {
public:
    ConstantNode(QVariant value, int position);
    [[nodiscard]] QVariant Evaluate(const Context& context) const override;

private:
    QVariant value_;
};

// <data set.field>: the data set is looked up by name on every evaluation
// (the report may have replaced it); the field's index is kept while the
// data set and its field list stay the same.
class FieldNode : public Node {
public:
    FieldNode(QString dataSet, QString field, int position);
    [[nodiscard]] QVariant Evaluate(const Context& context) const override;

private:
    [[nodiscard]] int fieldIndex(const TfrxDataSet& dataSet) const;

    QString dataSet_;
    QString field_;
    mutable const TfrxDataSet* cachedDataSet_ = nullptr;
    mutable QStringList cachedNames_; // held, so its buffer cannot be reused by another list
    mutable int cachedIndex_ = -1;
};

// A bare name: a report variable or enumeration value from the context, or
// else a function without arguments (Now, Date, Time). An error of a
// variable's expression is reported at the name.
class NameNode : public Node {
public:
    NameNode(QString name, const FunctionDef* function, int position);
    [[nodiscard]] QVariant Evaluate(const Context& context) const override;

private:
    QString name_;
    const FunctionDef* function_;
};

class UnaryNode : public Node {
public:
    UnaryNode(UnaryOp op, NodePtr operand, int position);
    [[nodiscard]] QVariant Evaluate(const Context& context) const override;

private:
    UnaryOp op_;
    NodePtr operand_;
};

class BinaryNode : public Node {
public:
    BinaryNode(BinaryOp op, NodePtr left, NodePtr right, int position);
    [[nodiscard]] QVariant Evaluate(const Context& context) const override;

private:
    BinaryOp op_;
    NodePtr left_;
    NodePtr right_;
};

class CallNode : public Node {
public:
    CallNode(const FunctionDef& function, std::vector<NodePtr> arguments, int position);
    [[nodiscard]] QVariant Evaluate(const Context& context) const override;

private:
    const FunctionDef& function_;
    std::vector<NodePtr> arguments_;
};

// IIF(condition, then, else) evaluates only the branch it returns.
class ConditionalNode : public Node {
public:
    ConditionalNode(NodePtr condition, NodePtr whenTrue, NodePtr whenFalse, int position);
    [[nodiscard]] QVariant Evaluate(const Context& context) const override;

private:
    NodePtr condition_;
    NodePtr whenTrue_;
    NodePtr whenFalse_;
};

} // namespace frx::expr
