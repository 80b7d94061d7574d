#pragma once
// The functions an expression can call, by name.
#include "report/expressions/frxExpression.h"

#include <span>

namespace frx::expr {

// No function takes more; the arguments live on the stack while it runs.
constexpr int kMaxArguments = 3;

struct FunctionCall {
    const char* name;
    std::span<const QVariant> arguments;
    const Context& context;
    int position;
};

struct FunctionDef {
    const char* name;
    int minArguments;
    int maxArguments;
    QVariant (*invoke)(const FunctionCall& call);
};

// A function by name, letter case ignored; null if there is none.
[[nodiscard]] const FunctionDef* FindFunction(const QString& name);

} // namespace frx::expr
