// Fuzz target for the expression engine: any bytes, read as UTF-8, go
// through the expression parser and the text template parser and are
// evaluated against a small label record with a few variables (one of them
// the input itself, so it may read itself); they also serve as FormatFloat,
// Format and FormatDateTime formats. An ExpressionError is the expected
// outcome for bad text; anything else escaping (or a crash) is a finding.
#include "report/expressions/frxExpression.h"
#include "report/expressions/frxExpressionVariables.h"

#include <QDateTime>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

namespace {

class Record : public TfrxDataSet {
public:
    Record()
        : TfrxDataSet("frxsttemp")
    {
    }
    [[nodiscard]] int RecordCount() const override { return 1; }
    [[nodiscard]] QStringList FieldNames() const override { return names_; }
    [[nodiscard]] QVariant ValueAt(int field) const override
    {
        switch (field) {
        case 0:
            return QString("4006381333931");
        case 1:
            return 12.5;
        case 2:
            return 3;
        case 4:
            return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
        default:
            return {};
        }
    }

private:
    QStringList names_ { "ITEM", "PRICE1", "QUANTITY", "ID", "EXP_DATE", "unit price" };
};

class FuzzContext : public frx::expr::Context {
public:
    explicit FuzzContext(const QString& input)
        : variables_ { { "Title", "'Stock'" }, { "Twice", "frxsttemp.QUANTITY * 2" }, { "A", "<B>" }, { "B", "A" },
            { "Input", input } }
    {
    }
    [[nodiscard]] TfrxDataSet* FindDataSet(const QString& name) const override
    {
        return name.compare(u"frxsttemp", Qt::CaseInsensitive) == 0 ? &record_ : nullptr;
    }
    [[nodiscard]] std::optional<QVariant> Variable(const QString& name) const override
    {
        for (const auto& [variable, expression] : variables_)
            if (variable.compare(name, Qt::CaseInsensitive) == 0)
                return evaluator_.Evaluate(variable, expression, *this);
        if (name.compare(u"bcCodeEAN13", Qt::CaseInsensitive) == 0)
            return QVariant(8);
        if (name.compare(u"Page#", Qt::CaseInsensitive) == 0)
            return QVariant(1);
        return std::nullopt;
    }
    [[nodiscard]] bool IgnoreDivByZero() const override { return ignoreDivByZero; }

    bool ignoreDivByZero = true;

private:
    mutable Record record_;
    std::vector<std::pair<QString, QString>> variables_;
    frx::expr::VariableEvaluator evaluator_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    FuzzContext context(text);
    try {
        const frx::expr::Expression expression = frx::expr::Expression::Parse(text);
        for (const bool ignore : { true, false }) {
            context.ignoreDivByZero = ignore;
            try {
                (void)expression.Evaluate(context);
                (void)expression.Evaluate(context); // again, through the cached field indexes
            } catch (const frx::expr::ExpressionError&) {
            }
        }
    } catch (const frx::expr::ExpressionError& e) {
        if (e.Position() < -1 || e.Position() > text.size())
            std::abort();
    }
    try {
        const frx::expr::TextTemplate textTemplate = frx::expr::TextTemplate::Parse(text);
        (void)textTemplate.Evaluate(context);
    } catch (const frx::expr::ExpressionError& e) {
        if (e.Position() < -1 || e.Position() > text.size())
            std::abort();
    }
    for (const double value : { 0.0, -1234.5678, 0.125, 1e308, -5e-324, std::numeric_limits<double>::quiet_NaN() })
        (void)frx::expr::FormatFloat(text, value, u',', u'.');
    for (const QVariant& value :
        { QVariant(qlonglong(-42)), QVariant(-1234.5678), QVariant(1e308), QVariant(QString("abc")), QVariant() }) {
        try {
            (void)frx::expr::FormatValues(text, { &value, 1 }, u',', u'.');
        } catch (const frx::expr::ExpressionError&) {
        }
    }
    (void)frx::expr::FormatDateTime(text, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)));
    (void)frx::expr::FormatDateTime(text, QDateTime());
    return 0;
}
