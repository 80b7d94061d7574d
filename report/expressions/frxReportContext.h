#pragma once
// What expressions see of the report while it lays out and draws: its data
// sets, the page being made or drawn, the record's line number, today.
#include "report/engine/frxReport.h"
#include "report/expressions/frxExpressionVariables.h"
#include "report/template/frxClassFactory.h"

#include <QDate>
#include <QTime>

class TfrxReport::Context : public frx::expr::Context {
public:
    explicit Context(const TfrxReport& report)
        : report_(report)
    {
    }
    [[nodiscard]] TfrxDataSet* FindDataSet(const QString& name) const override { return report_.FindDataSet(name); }
    [[nodiscard]] std::optional<QVariant> Variable(const QString& name) const override
    {
        // The template's own variables come first: it named them.
        if (const TfrxReport::Variable* v = report_.FindVariable(name))
            return variables_.Evaluate(v->name, v->expression, *this);
        if (name.compare(u"Page#", Qt::CaseInsensitive) == 0 || name.compare(u"Page", Qt::CaseInsensitive) == 0)
            return QVariant(page + 1);
        if (name.compare(u"TotalPages#", Qt::CaseInsensitive) == 0)
            return QVariant(totalPages);
        if (name.compare(u"Line#", Qt::CaseInsensitive) == 0 || name.compare(u"Line", Qt::CaseInsensitive) == 0)
            return QVariant(line);
        if (name.compare(u"Date", Qt::CaseInsensitive) == 0)
            return QVariant(QDate::currentDate());
        if (name.compare(u"Time", Qt::CaseInsensitive) == 0)
            return QVariant(QTime::currentTime());
        if (const auto value = report::findEnumValue(name))
            return QVariant(*value);
        return std::nullopt;
    }
    [[nodiscard]] bool IgnoreDivByZero() const override { return report_.EngineOptions()->IgnoreDevByZero; }

    int page = 0;
    int totalPages = 0;
    int line = 0;

private:
    const TfrxReport& report_;
    frx::expr::VariableEvaluator variables_;
};
