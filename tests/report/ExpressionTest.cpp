// Expressions evaluated against a small label record: one table of values,
// one of errors, and the things a table cannot show (caching, laziness,
// limits, templates, variables, a template printed end to end).
#include "report/engine/frxReport.h"
#include "report/expressions/frxExpression.h"
#include "report/expressions/frxExpressionVariables.h"
#include "report/template/Registration.h"
#include "report/template/frxClassFactory.h"
#include "report/views/frxViews.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <limits>

using frx::expr::Context;
using frx::expr::Expression;
using frx::expr::ExpressionError;
using frx::expr::InlineFormat;
using frx::expr::TextTemplate;

namespace {

// A label record; its field list is a fixed shared list, as the report's
// data set link keeps it, unless `freshNames` asks for a new list per call.
class RecordDataSet : public TfrxDataSet {
public:
    // Holds exactly one record, with values indexed like the names. The counters show how often an
    // expression asks for the field list and for a field index.
    RecordDataSet(const QString& name, QStringList names, QVariantList values)
        : TfrxDataSet(name)
        , names_(std::move(names))
        , values_(std::move(values))
    {
    }
    [[nodiscard]] int RecordCount() const override { return 1; }
    [[nodiscard]] QStringList FieldNames() const override
    {
        // A copy of names_ shares its data with every earlier copy, while a list built from the
        // iterators is new each time. The caching test expects a new list to trigger a fresh index
        // lookup on every evaluation.
        ++fieldNameCalls;
        return freshNames ? QStringList(names_.begin(), names_.end()) : names_;
    }
    [[nodiscard]] int FieldIndex(const QString& name) const override
    {
        ++fieldIndexCalls;
        // Counts the call, then leaves the case-insensitive name search to the base class.
        return TfrxDataSet::FieldIndex(name);
    }
    [[nodiscard]] QVariant ValueAt(int field) const override
    {
        // A negative or out-of-range field number gives a null QVariant rather than reading past
        // the list.
        return field >= 0 && field < values_.size() ? values_[field] : QVariant();
    }
    // Assigning a new list means later FieldNames copies no longer share data with one returned
    // before.
    void SetNames(QStringList names) { names_ = std::move(names); }
    void SetValue(int field, QVariant v) { values_[field] = std::move(v); }

    bool freshNames = false;
    // These are mutable because the const overrides above increment them.
    mutable int fieldNameCalls = 0;
    mutable int fieldIndexCalls = 0;

private:
    QStringList names_;
    QVariantList values_;
};

// Supplies two data sets, three variables, and the division and separator settings that evaluation
// asks for. Tests switch a setting by changing the public fields.
class FakeContext : public Context {
public:
    // The labels fields, in order, are: ITEM as text, PRICE1 12.5, QUANTITY 3, ID null, EXP_DATE
    // 2024-03-05 14:07:09, DESCR with surrounding blanks, and PACK as the whole float 10.0. The
    // spaced data set has names containing a blank, a dot and a double quote, for the quoted-name
    // syntax.
    FakeContext()
        : labels("frxsttemp", { "ITEM", "PRICE1", "QUANTITY", "ID", "EXP_DATE", "DESCR", "PACK" },
            { QString("4006381333931"), 12.5, 3, QVariant(), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)),
                QString("  Blue pen  "), 10.0 })
        , spaced("my data", { "unit price", "a.b", "q\"t" }, { 2.25, QString("dot"), QString("quote") })
    {
    }
    [[nodiscard]] TfrxDataSet* FindDataSet(const QString& name) const override
    {
        // Data set names match regardless of letter case. An unknown name gives nullptr, which
        // evaluation reports as unknown data set.
        for (RecordDataSet* ds : { &labels, &spaced })
            if (ds->UserName().compare(name, Qt::CaseInsensitive) == 0)
                return ds;
        return nullptr;
    }
    // Names not listed here return nullopt, which evaluation reports as unknown name. Date is a
    // fixed day, so results that use it do not depend on the clock.
    [[nodiscard]] std::optional<QVariant> Variable(const QString& name) const override
    {
        if (name.compare("bcCodeEAN13", Qt::CaseInsensitive) == 0)
            return QVariant(int(8));
        if (name.compare("Page#", Qt::CaseInsensitive) == 0)
            return QVariant(int(2));
        if (name.compare("Date", Qt::CaseInsensitive) == 0)
            return QVariant(QDate(2024, 3, 5));
        return std::nullopt;
    }
    [[nodiscard]] bool IgnoreDivByZero() const override { return ignoreDivByZero; }
    [[nodiscard]] QChar DecimalSeparator() const override { return decimal; }
    [[nodiscard]] QChar ThousandSeparator() const override { return thousands; }

    // These are mutable because FindDataSet is const but hands out non-const pointers to them.
    mutable RecordDataSet labels;
    mutable RecordDataSet spaced;
    bool ignoreDivByZero = true;
    QChar decimal = u'.';
    QChar thousands = u',';
};

// Parses and evaluates in one step, so both parse errors and evaluation errors reach the caller as
// ExpressionError.
QVariant eval(const QString& text, const Context& context) { return Expression::Parse(text).Evaluate(context); }

QVariant integer(qlonglong v) { return QVariant(v); }

struct ValueCase {
    const char* expression;
    QVariant expected;
    const char* note;
};

// / always gives a double, even when the division is exact. div truncates toward zero, so -7 div 2
// is -3, and mod keeps the dividend's sign, so -7 mod 3 is -1. Integer overflow carries on as a
// double: 9223372036854775807 + 1 gives 9223372036854775808.0. A null field counts as 0 in
// arithmetic and as empty text in concatenation.
const ValueCase kValues[] = {
    // literals and arithmetic
    { "12", integer(12), "integer literal" },
    { "1.5", QVariant(1.5), "float literal" },
    { "2.5e3", QVariant(2500.0), "exponent makes a float" },
    { "$1F", integer(31), "hexadecimal" },
    { "'it''s'", QVariant(QString("it's")), "doubled quote" },
    { "True", QVariant(true), "" },
    { "null", QVariant(), "keywords in any case" },
    { "1 + 2 * 3", integer(7), "precedence" },
    { "(1 + 2) * 3", integer(9), "brackets" },
    { "7 / 2", QVariant(3.5), "/ is floating" },
    { "6 / 3", QVariant(2.0), "/ stays floating when exact" },
    { "7 div 2", integer(3), "" },
    { "-7 div 2", integer(-3), "div truncates" },
    { "-7 mod 3", integer(-1), "mod takes the dividend's sign" },
    { "7.5 div 2", integer(4), "float operand of div rounds half to even (8)" },
    { "1 + 0.5", QVariant(1.5), "mixing gives double" },
    { "9223372036854775807 + 1", QVariant(9223372036854775808.0), "overflow goes on as double" },
    { "-9223372036854775808", integer(std::numeric_limits<qlonglong>::min()), "smallest integer literal" },
    { "99999999999999999999", QVariant(1e20), "too large for 64 bits reads as float" },
    { "- -3", integer(3), "" },
    { "1 / 0", QVariant(0.0), "ignored division by zero" },
    { "<frxsttemp.ID> + 1", integer(1), "null counts as 0" },
    { "-<frxsttemp.ID>", integer(0), "" },
    // text
    { "'a' + 'b'", QVariant(QString("ab")), "concatenation" },
    { "'n=' + 3", QVariant(QString("n=3")), "integer to text" },
    { "1.5 + 'x'", QVariant(QString("1.5x")), "float to text on the left" },
    { "'x' + <frxsttemp.ID>", QVariant(QString("x")), "null concatenates as empty" },
    { "'p' + <frxsttemp.PRICE1>", QVariant(QString("p12.5")), "" },
    { "'' + True", QVariant(QString("True")), "" },
    { "'' + <frxsttemp.EXP_DATE>", QVariant(QString("2024-03-05 14:07:09")), "date and time to text" },
    // fields and names
    { "<frxsttemp.ITEM>", QVariant(QString("4006381333931")), "" },
    { "<FRXSTTEMP.item>", QVariant(QString("4006381333931")), "names ignore letter case" },
    { "<frxsttemp.QUANTITY> * 2", integer(6), "int field is an integer" },
    { "<\"my data\".\"unit price\"> * 2", QVariant(4.5), "quoted names with blanks" },
    { "<\"my data\".\"a.b\">", QVariant(QString("dot")), "dot in a quoted name" },
    { "<\"my data\".\"q\"\"t\">", QVariant(QString("quote")), "doubled quote in a name" },
    { "bcCodeEAN13", integer(8), "enumeration through the context" },
    { "Page# + 1", integer(3), "report variable" },
    { "<Page#>", integer(2), "variable in angle brackets" },
    // comparisons and logic
    { "1 < 2", QVariant(true), "" },
    { "2 = 2.0", QVariant(true), "integer and float compare numerically" },
    { "'a' < 'b'", QVariant(true), "" },
    { "'B' < 'a'", QVariant(true), "by code unit, case sensitive" },
    { "'a' = 'A'", QVariant(false), "" },
    { "<frxsttemp.ID> = 0", QVariant(true), "null equals the empty number" },
    { "<frxsttemp.ID> = ''", QVariant(true), "null equals the empty text" },
    { "<frxsttemp.ID> = Null", QVariant(true), "" },
    { "<frxsttemp.EXP_DATE> > Date", QVariant(true), "date and time against a date" },
    { "not 1 = 2", QVariant(true), "not binds looser than =" },
    { "1 < 2 and 'a' <> 'b'", QVariant(true), "and binds looser than comparisons" },
    { "False or not False", QVariant(true), "" },
    { "True xor True", QVariant(false), "" },
    { "6 and 3", integer(2), "bitwise on integers" },
    { "False and <nowhere.x>", QVariant(false), "and stops at False" },
    { "True or 1 div 0", QVariant(true), "or stops at True" },
    // dates
    { "Date + 30", QVariant(QDate(2024, 4, 4)), "a date moved by whole days stays a date" },
    { "Date - Date", QVariant(0.0), "" },
    { "<frxsttemp.EXP_DATE> - Date", QVariant((14 * 3600 + 7 * 60 + 9) / 86400.0),
        "days between, with the time of day" },
    // functions
    { "FormatFloat('#,##0.00', 1234567.891)", QVariant(QString("1,234,567.89")), "" },
    { "formatfloat('0.00', <frxsttemp.PRICE1>)", QVariant(QString("12.50")), "function names ignore case" },
    { "FormatDateTime('dd.mm.yyyy hh:nn', <frxsttemp.EXP_DATE>)", QVariant(QString("05.03.2024 14:07")), "" },
    { "Copy('abcdef', 2, 3)", QVariant(QString("bcd")), "" },
    { "Copy('abcdef', 0, 2)", QVariant(QString("ab")), "index below 1 starts at the first" },
    { "Copy('abcdef', 5, 100)", QVariant(QString("ef")), "count clamps" },
    { "Copy('abcdef', 7, 1)", QVariant(QString()), "past the end" },
    { "Copy('abc', 2, -1)", QVariant(QString()), "negative count" },
    { "Copy('abc', -9223372036854775807, 9223372036854775807)", QVariant(QString("abc")), "extreme arguments" },
    { "Copy(<frxsttemp.ITEM>, 1, 3)", QVariant(QString("400")), "" },
    { "Length('abc')", integer(3), "" },
    { "Length(12345)", integer(5), "a number as text" },
    { "Length(<frxsttemp.ID>)", integer(0), "" },
    { "Trim(<frxsttemp.DESCR>)", QVariant(QString("Blue pen")), "" },
    { "UpperCase('abcä')", QVariant(QString("ABCÄ")), "" },
    { "LowerCase('ABC')", QVariant(QString("abc")), "" },
    { "IntToStr(42)", QVariant(QString("42")), "" },
    { "IntToStr(<frxsttemp.PACK>)", QVariant(QString("10")), "a whole float" },
    { "FloatToStr(0.1 + 0.2)", QVariant(QString("0.30000000000000004")), "shortest round trip" },
    { "StrToFloat(' 1.5e2 ')", QVariant(150.0), "blanks around are allowed" },
    { "StrToInt('-17')", integer(-17), "" },
    { "StrToInt('$ff')", integer(255), "" },
    { "Round(2.5)", integer(2), "half to even" },
    { "Round(3.5)", integer(4), "half to even" },
    { "Round(-2.5)", integer(-2), "" },
    { "Round(7)", integer(7), "" },
    { "Trunc(-2.7)", integer(-2), "" },
    { "Pos('b', 'abc')", integer(2), "" },
    { "Pos('x', 'abc')", integer(0), "" },
    { "IIF(<frxsttemp.QUANTITY> > 1, 'many', 'one')", QVariant(QString("many")), "" },
    { "IIF(False, 1 div 0, 'else')", QVariant(QString("else")), "only the chosen branch runs" },
    { "IIF(<frxsttemp.ID>, 1, 2)", integer(2), "null condition is false" },
    { "Format('%2.2f', <frxsttemp.PRICE1>)", QVariant(QString("12.50")), "" },
    { "format('%d pcs', <frxsttemp.QUANTITY>)", QVariant(QString("3 pcs")), "" },
    // fields without brackets, as the designer writes a dropped field
    { "frxsttemp.\"ITEM\"", QVariant(QString("4006381333931")), "quoted field name" },
    { "FRXSTTEMP.quantity * 2", integer(6), "plain field name, names in any case" },
    { "UpperCase(frxsttemp.\"DESCR\")", QVariant(QString("  BLUE PEN  ")), "as an argument" },
    { "Format('%.1f', frxsttemp.PRICE1)", QVariant(QString("12.5")), "" },
    { "frxsttemp.ID = Null", QVariant(true), "" },
};

TEST(Expression, EvaluatesTable)
{
    FakeContext context;
    for (const ValueCase& c : kValues) {
        SCOPED_TRACE(std::string(c.expression) + "  (" + c.note + ")");
        QVariant result;
        try {
            result = eval(QString::fromUtf8(c.expression), context);
        } catch (const ExpressionError& e) {
            ADD_FAILURE() << "error: " << e.what() << " at " << e.Position();
            // The failed row is reported and skipped, so the remaining rows still run.
            continue;
        }
        // The type is compared first, so an integer 2 where a double 2.0 is expected fails even
        // though the values compare equal. Doubles are compared with EXPECT_DOUBLE_EQ because
        // results such as a fraction of a day may differ in the last bits.
        EXPECT_EQ(result.typeId(), c.expected.typeId()) << result.typeName();
        if (c.expected.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(result.toDouble(), c.expected.toDouble());
        else
            EXPECT_EQ(result, c.expected) << result.toString().toStdString();
    }
}

// The position is a zero-based character offset into the expression text.
struct ErrorCase {
    const char* expression;
    const char* message;
    int position;
};

// Parse errors point at the token or at the end where parsing stopped: '1 +' reports 3, its
// length. Evaluation errors point at the operator or at the start of the reference. In
// '<frxsttemp.ITEM> = 4006381333931' the 16-character reference and a blank put the = at 17.
const ErrorCase kErrors[] = {
    // parse errors
    { "", "unexpected end of expression", 0 },
    { "1 +", "unexpected end of expression", 3 },
    { "(1 + 2", "expected \")\" but the expression ends", 6 },
    { "1 2", "unexpected character \"2\"", 2 },
    { "1 abc", "unexpected \"abc\"", 2 },
    { "'abc", "unterminated text", 0 },
    { "<frxsttemp.ITEM", "unterminated field reference", 0 },
    { "<frxsttemp.>", "expected a name in the field reference", 11 },
    { "< frxsttemp.ITEM>", "expected a name in the field reference", 1 },
    { "<my data.x>", "expected \".\" or \">\" in the field reference", 3 },
    { "1e", "bad number \"1e\"", 0 },
    { "1 ? 2", "unexpected character \"?\"", 2 },
    { "Foo(1)", "unknown function \"Foo\"", 0 },
    { "Copy('a', 1)", "Copy takes 3 arguments", 0 },
    { "Length('a', 'b')", "Length takes 1 argument", 0 },
    { "Now(1)", "Now takes 0 arguments", 0 },
    { "Copy", "Copy needs arguments", 0 },
    { "1 + and", "unexpected \"and\"", 4 },
    { "1e999", "number out of range \"1e999\"", 0 },
    // evaluation errors
    { "<nowhere.ITEM>", "unknown data set \"nowhere\"", 0 },
    { "1 + <frxsttemp.NOPE>", "unknown field \"NOPE\" in data set \"frxsttemp\"", 4 },
    { "bcNothing", "unknown name \"bcNothing\"", 0 },
    { "1 div 0", "integer division by zero", 2 },
    { "5 mod <frxsttemp.ID>", "integer division by zero", 2 },
    { "'a' < 1", "cannot compare text with integer", 4 },
    { "<frxsttemp.ITEM> = 4006381333931", "cannot compare text with integer", 17 },
    { "True < 1.5", "cannot compare boolean with float", 5 },
    { "'a' - 1", "operator \"-\" cannot be applied to text and integer", 4 },
    { "'a' * 'b'", "operator \"*\" cannot be applied to text and text", 4 },
    { "True + 1", "operator \"+\" cannot be applied to boolean and integer", 5 },
    { "1 and True", "operator \"and\" cannot be applied to integer and boolean", 2 },
    { "-'a'", "operator \"-\" cannot be applied to text", 0 },
    { "not 'a'", "operator \"not\" cannot be applied to text", 0 },
    { "FormatFloat('0', 'abc')", "FormatFloat: argument 2 must be a number, not text", 0 },
    { "FormatDateTime('yyyy', 'x')", "FormatDateTime: argument 2 must be a date, not text", 0 },
    { "Copy('abc', 'x', 1)", "Copy: argument 2 must be a number, not text", 0 },
    { "StrToFloat('1,5')", "StrToFloat: '1,5' is not a valid floating point value", 0 },
    { "StrToFloat('inf')", "StrToFloat: 'inf' is not a valid floating point value", 0 },
    { "StrToInt('12a')", "StrToInt: '12a' is not a valid integer value", 0 },
    { "StrToInt('99999999999999999999')", "StrToInt: '99999999999999999999' is not a valid integer value", 0 },
    { "Round(1e300)", "Round: 1E300 is out of the integer range", 0 },
    { "IIF('yes', 1, 2)", "IIF: the condition must be a boolean, not text", 4 },
    { "Date + 1e300", "date out of range", 5 },
    { "Format('%d', 1.5)", "Format '%d' invalid or incompatible with argument", 0 },
    { "Format('%d')", "Format takes 2 arguments", 0 },
    { "nowhere.ITEM", "unknown data set \"nowhere\"", 0 },
    { "1 + frxsttemp.\"NOPE\"", "unknown field \"NOPE\" in data set \"frxsttemp\"", 4 },
    { "frxsttemp.", "unexpected character \".\"", 9 },
    { "frxsttemp.\"ITEM", "unterminated name", 10 },
    { "Page#.x", "unexpected character \".\"", 5 },
};

TEST(Expression, ReportsErrorsWithPosition)
{
    FakeContext context;
    for (const ErrorCase& c : kErrors) {
        SCOPED_TRACE(c.expression);
        try {
            const QVariant v = eval(QString::fromUtf8(c.expression), context);
            ADD_FAILURE() << "no error, value " << v.toString().toStdString();
        } catch (const ExpressionError& e) {
            // Each expression must throw, and both the message and the position are fixed per row.
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(e.Position(), c.position);
        }
    }
}

// With division by zero no longer ignored, float division fails too, not only div. Position 8 is
// the / after 1.5 in '1 + 1.5 / (2 - 2)'.
TEST(Expression, DivisionByZeroFollowsTheSetting)
{
    FakeContext context;
    context.ignoreDivByZero = false;
    try {
        (void)eval("1 + 1.5 / (2 - 2)", context);
        FAIL() << "no error";
    } catch (const ExpressionError& e) {
        EXPECT_STREQ(e.what(), "division by zero");
        EXPECT_EQ(e.Position(), 8);
    }
    // Dividing by a non-zero value is unaffected by the setting.
    EXPECT_EQ(eval("3 / 2", context), QVariant(1.5));
}

// The context separators apply in both directions. Formatting and number-to-text use ',' as the
// decimal point and '.' for thousands, and StrToFloat then accepts 2,5 but refuses 2.5.
TEST(Expression, UsesTheContextSeparators)
{
    FakeContext context;
    context.decimal = u',';
    context.thousands = u'.';
    EXPECT_EQ(eval("FormatFloat('#,##0.00', 1234.5)", context), QVariant(QString("1.234,50")));
    EXPECT_EQ(eval("'' + 2.5", context), QVariant(QString("2,5")));
    EXPECT_EQ(eval("StrToFloat('2,5')", context), QVariant(2.5));
    EXPECT_THROW((void)eval("StrToFloat('2.5')", context), ExpressionError);
}

// A parsed Expression keeps the index it found for QUANTITY and looks it up again only when the
// data set hands back a different field list. fieldIndexCalls counts the lookups: 1 after two
// evaluations, 2 after SetNames, then one more per evaluation while freshNames builds a new list
// each time.
TEST(Expression, FollowsTheRecordAndKeepsTheFieldIndex)
{
    FakeContext context;
    const Expression e = Expression::Parse("<frxsttemp.QUANTITY> * 2");
    EXPECT_EQ(e.Evaluate(context), integer(6));
    // Field 2 is QUANTITY, so the same Expression now gives 5 * 2 = 10; values are read on every
    // evaluation and not cached.
    context.labels.SetValue(2, 5);
    EXPECT_EQ(e.Evaluate(context), integer(10));
    EXPECT_EQ(context.labels.fieldIndexCalls, 1) << "index looked up once for an unchanged field list";

    // A new field list moves QUANTITY: the index is looked up again.
    context.labels.SetNames({ "QUANTITY", "ITEM" });
    // After SetNames, QUANTITY is field 0, so this sets it to 7 and the result becomes 14.
    context.labels.SetValue(0, 7);
    EXPECT_EQ(e.Evaluate(context), integer(14));
    EXPECT_EQ(context.labels.fieldIndexCalls, 2);

    // A data set that builds its list anew is looked up every time, still right.
    context.labels.freshNames = true;
    EXPECT_EQ(e.Evaluate(context), integer(14));
    EXPECT_EQ(e.Evaluate(context), integer(14));
    EXPECT_EQ(context.labels.fieldIndexCalls, 4);
}

// One parsed Expression is used with two contexts. The reference is resolved against each
// context's own data set, where ITEM is field 0 in the first and field 1 in the second.
TEST(Expression, FollowsAnotherDataSetUnderTheSameName)
{
    const Expression e = Expression::Parse("<frxsttemp.ITEM>");
    FakeContext first;
    EXPECT_EQ(e.Evaluate(first), QVariant(QString("4006381333931")));
    FakeContext second;
    second.labels.SetNames({ "X", "ITEM" });
    second.labels.SetValue(1, QString("other"));
    EXPECT_EQ(e.Evaluate(second), QVariant(QString("other")));
}

// Brackets, unary minus and not each add a nesting level, with a limit of 256. A chain of + nests
// as well, with its own limit of 1024. Beyond 65536 characters the length check fires first, since
// 40000 additions make 80001 characters.
TEST(Expression, RefusesDeepNestingAndLongText)
{
    FakeContext context;
    const auto errorOf = [&](const QString& text) -> std::string {
        try {
            (void)eval(text, context);
        } catch (const ExpressionError& e) {
            return e.what();
        }
        return "no error";
    };
    EXPECT_EQ(
        errorOf(QString(300, u'(') + "1" + QString(300, u')')), "expression nested too deeply (maximum 256 levels)");
    EXPECT_EQ(errorOf(QString(300, u'-') + "1"), "expression nested too deeply (maximum 256 levels)");
    EXPECT_EQ(errorOf(QString("not ").repeated(300) + "True"), "expression nested too deeply (maximum 256 levels)");
    EXPECT_EQ(errorOf("1" + QString("+1").repeated(2000)), "expression nested too deeply (maximum 1024 levels)");
    EXPECT_EQ(errorOf("1" + QString("+1").repeated(40000)), "expression too long (maximum 65536 characters)");
    // Just inside the limits it works.
    EXPECT_EQ(eval(QString(200, u'(') + "1" + QString(200, u')'), context), integer(1));
    EXPECT_EQ(eval("1" + QString("+1").repeated(1000), context), integer(1001));
}

TEST(Expression, TodayAndNowComeFromTheClock)
{
    FakeContext context;
    const QDate before = QDate::currentDate();
    // Reading the clock before and after the calls allows for midnight passing between them;
    // either date is accepted.
    const QVariant today = eval("Date()", context); // the function, not the context's variable
    const QVariant now = eval("Now", context);
    const QDate after = QDate::currentDate();
    ASSERT_EQ(today.typeId(), QMetaType::QDate);
    EXPECT_TRUE(today.toDate() == before || today.toDate() == after);
    ASSERT_EQ(now.typeId(), QMetaType::QDateTime);
    EXPECT_TRUE(now.toDateTime().date() == before || now.toDateTime().date() == after);
    EXPECT_EQ(eval("Time", context).typeId(), QMetaType::QTime);
}

struct TemplateCase {
    const char* text;
    const char* expected;
    const char* note;
};

// Text outside [ ] is literal; [[ stands for a literal [, and a lone ] stays as it is. Inside an
// expression, brackets in quoted text and < used as a comparison do not end it. A null value
// prints as empty text and a boolean as True.
const TemplateCase kTemplates[] = {
    { "plain text", "plain text", "no expression" },
    { "EUR [FormatFloat('0.00', <frxsttemp.PRICE1>)]", "EUR 12.50", "" },
    { "[<frxsttemp.QUANTITY>] x [<frxsttemp.PRICE1>]", "3 x 12.5", "two expressions" },
    { "[IIF(1 < 2, ']', '[')]", "]", "brackets inside quoted text" },
    { "[<\"my data\".\"a.b\">]", "dot", "" },
    { "[[not an expression]", "[not an expression]", "[[ is a literal [" },
    { "a ] b", "a ] b", "a lone ] is literal" },
    { "[<frxsttemp.QUANTITY> < 5]", "True", "< as an operator after a field" },
    { "[<frxsttemp.ID>]|", "|", "null gives empty text" },
    { "[frxsttemp.\"PACK\"] x [frxsttemp.PRICE1]", "10 x 12.5", "fields as the designer drops them" },
    { "", "", "" },
};

TEST(TextTemplate, EvaluatesTable)
{
    FakeContext context;
    for (const TemplateCase& c : kTemplates) {
        SCOPED_TRACE(std::string(c.text) + "  (" + c.note + ")");
        try {
            const TextTemplate t = TextTemplate::Parse(QString::fromUtf8(c.text));
            // Parsing and evaluating both happen inside the try, so an error in either fails only
            // that row.
            EXPECT_EQ(t.Evaluate(context).toStdString(), c.expected);
        } catch (const ExpressionError& e) {
            ADD_FAILURE() << "error: " << e.what() << " at " << e.Position();
        }
    }
}

// Template errors give positions in the whole text, not within the expression: 'x [Foo(1)]'
// reports 3, where Foo starts, and a missing ] is reported at the end of the text, 10.
TEST(TextTemplate, ReportsErrorsInTheWholeText)
{
    const ErrorCase cases[] = {
        { "EUR [1 + 2", "missing \"]\" after the expression", 10 },
        { "x [Foo(1)]", "unknown function \"Foo\"", 3 },
        { "x []", "unexpected character \"]\"", 3 },
        { "x [1 [2]]", "unexpected character \"[\"", 5 },
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.expression);
        try {
            (void)TextTemplate::Parse(c.expression);
            ADD_FAILURE() << "no error";
        } catch (const ExpressionError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(e.Position(), c.position);
        }
    }
    FakeContext context;
    const TextTemplate t = TextTemplate::Parse("ab [<frxsttemp.NOPE>]");
    try {
        (void)t.Evaluate(context);
        FAIL() << "no error";
    } catch (const ExpressionError& e) {
        // Evaluation errors are shifted the same way: the field reference in 'ab
        // [<frxsttemp.NOPE>]' starts at offset 4.
        EXPECT_EQ(e.Position(), 4);
    }
}

TEST(TextTemplate, FormatterGetsEachValueWithItsOwnFormat)
{
    FakeContext context;
    // A format tag follows the expression after #. Its first letter is the kind, n or d, and the
    // rest is the format string, trailing blank included, as in '0.0 '. The first expression has
    // no tag, so the formatter receives nullptr for it.
    const TextTemplate t = TextTemplate::Parse("[<frxsttemp.PRICE1>] / [1 #n%2.2f] [3 #n0.0 ] [2#d]");
    EXPECT_FALSE(t.IsConstant());
    // [[x is only literal text, so the template is constant.
    EXPECT_TRUE(TextTemplate::Parse("[[x").IsConstant());
    // The formatter shows the value and, when a tag is present, its kind and format, so the
    // expected string reveals exactly what each expression passed.
    const auto shown = [](const QVariant& v, const InlineFormat* own) {
        return "<" + v.toString() + (own ? QStringLiteral("|") + own->kind + own->format : QString()) + ">";
    };
    EXPECT_EQ(t.Evaluate(context, shown), "<12.5> / <1|n%2.2f> <3|n0.0 > <2|d>");
    // A format tag only stands after a whole expression, before the "]".
    for (const char* bad : { "[#n0.00]", "[1 #n0.00", "[1 #x0.00]", "[1 + #n0]" }) {
        // Each malformed tag placement has to be refused when the template is parsed, not later
        // when it is evaluated.
        try {
            (void)TextTemplate::Parse(QString::fromLatin1(bad));
            ADD_FAILURE() << bad << ": no error";
        } catch (const ExpressionError&) {
        }
    }
}

// --- variables

// The label record with template variables, read as the report reads them.
class VariableContext : public FakeContext {
public:
    // Template variables match by name regardless of case and are evaluated through evaluator,
    // which also receives the name for error chains. Names not defined here fall through to
    // FakeContext's engine names such as Page#.
    [[nodiscard]] std::optional<QVariant> Variable(const QString& name) const override
    {
        for (const auto& [variable, expression] : variables)
            if (variable.compare(name, Qt::CaseInsensitive) == 0)
                return evaluator.Evaluate(variable, expression, *this);
        return FakeContext::Variable(name);
    }
    // Replaces the definition with exactly this name, case included, or appends a new one. Because
    // Variable matches without case, the first match in list order wins.
    void Set(const QString& name, const QString& expression)
    {
        for (auto& [variable, text] : variables)
            if (variable == name) {
                text = expression;
                return;
            }
        variables.emplace_back(name, expression);
    }

    std::vector<std::pair<QString, QString>> variables;
    // One evaluator per context serves every variable read; the error tests check that a failed
    // read still leaves Title readable afterwards.
    frx::expr::VariableEvaluator evaluator;
};

// Returns the error message, or 'no error, value ...' so that a missing error shows the value.
// position is written only when an error occurs, which is why callers start it at -2.
std::string errorOf(const QString& text, const Context& context, int* position = nullptr)
{
    try {
        const QVariant v = eval(text, context);
        return "no error, value " + v.toString().toStdString();
    } catch (const ExpressionError& e) {
        if (position)
            *position = e.Position();
        return e.what();
    }
}

// A variable named like a field, such as ITEM, is used wherever the syntax is a bare name or
// <name>, while data set references still read the field. ' Category' starts with a blank, so only
// the quoted form reaches it, and its empty definition yields null.
TEST(Variables, ReadByNameOrInBrackets)
{
    VariableContext context;
    context.Set("Title", "'Stock'");
    context.Set("Label", "frxsttemp.\"PACK\" + ' ' + <Title>");
    context.Set("Twice", "<frxsttemp.QUANTITY> * 2");
    context.Set(" Category", ""); // a heading of the designer's list: no value
    context.Set("ITEM", "'the variable'");
    const ValueCase cases[] = {
        { "Title", QVariant(QString("Stock")), "bare name" },
        { "<Title>", QVariant(QString("Stock")), "in angle brackets" },
        { "UpperCase(title)", QVariant(QString("STOCK")), "as an argument, name in any case" },
        { "Label", QVariant(QString("10 Stock")), "reads a field and another variable" },
        { "Twice + 1", integer(7), "its value keeps its kind" },
        { "<\" Category\">", QVariant(), "no expression: null" },
        { "ITEM", QVariant(QString("the variable")), "" },
        { "<ITEM>", QVariant(QString("the variable")), "" },
        { "<frxsttemp.ITEM>", QVariant(QString("4006381333931")), "where the syntax says field, the field" },
        { "frxsttemp.ITEM", QVariant(QString("4006381333931")), "" },
        { "Page#", integer(2), "the engine's names are still there" },
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.expression);
        try {
            EXPECT_EQ(eval(QString::fromUtf8(c.expression), context), c.expected);
        } catch (const ExpressionError& e) {
            ADD_FAILURE() << "error: " << e.what();
        }
    }
    EXPECT_EQ(errorOf("Category", context), "unknown name \"Category\"");
}

// The variable's expression is evaluated on each read, so both a new field value and a
// redefinition show up in the next result.
TEST(Variables, FollowTheRecordAndTheirDefinition)
{
    VariableContext context;
    context.Set("Twice", "<frxsttemp.QUANTITY> * 2");
    const Expression e = Expression::Parse("Twice");
    EXPECT_EQ(e.Evaluate(context), integer(6));
    context.labels.SetValue(2, 5);
    EXPECT_EQ(e.Evaluate(context), integer(10));
    context.Set("Twice", "<frxsttemp.QUANTITY> * 3");
    EXPECT_EQ(e.Evaluate(context), integer(15));
}

// An error names the chain of variables starting from the one read. Its position is where that
// first name stands in the outer expression: 4 in '1 + A', and 5 for Outer inside Trim(...).
TEST(Variables, ErrorsNameTheChainAndPointAtTheName)
{
    VariableContext context;
    context.Set("A", "<B>");
    context.Set("B", "<A> + 1");
    context.Set("Self", "Self + 1");
    context.Set("Bad", "<frxsttemp.NOPE>");
    context.Set("Outer", "'x' + Bad");
    context.Set("Broken", "1 +");
    context.Set("Title", "'Stock'");
    const ErrorCase cases[] = {
        { "1 + A", "variable \"A\" -> \"B\" -> \"A\": the variable's value depends on itself", 4 },
        { "<B>", "variable \"B\" -> \"A\" -> \"B\": the variable's value depends on itself", 0 },
        { "Self", "variable \"Self\" -> \"Self\": the variable's value depends on itself", 0 },
        { "Trim(Outer)", "variable \"Outer\" -> \"Bad\": unknown field \"NOPE\" in data set \"frxsttemp\"", 5 },
        { "Broken", "variable \"Broken\": unexpected end of expression", 0 },
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.expression);
        int position = -2;
        EXPECT_EQ(errorOf(QString::fromUtf8(c.expression), context, &position), c.message);
        EXPECT_EQ(position, c.position);
    }
    // The failures leave nothing behind.
    EXPECT_EQ(eval("Title", context), QVariant(QString("Stock")));
}

// V0 to V99 each refer to the next, and V100 is 1. Reading V0 passes through 101 variables and
// exceeds the limit of 64; V40 needs only the 61 from V40 to V100 and succeeds.
TEST(Variables, RefuseChainsTooDeepForTheStack)
{
    VariableContext context;
    for (int i = 0; i < 100; ++i)
        context.Set(QStringLiteral("V%1").arg(i), QStringLiteral("<V%1>").arg(i + 1));
    context.Set("V100", "1");
    const std::string chain = errorOf("V0", context);
    EXPECT_TRUE(chain.starts_with("variable \"V0\" -> \"V1\" -> ")) << chain;
    EXPECT_TRUE(chain.ends_with(": variables nested too deeply (maximum 64 variables)")) << chain;
    EXPECT_EQ(eval("V40", context), integer(1)) << "a chain within the limit";

    // Each variable's tree counts too: ten of 200 levels are too many.
    for (int i = 0; i < 10; ++i)
        context.Set(QStringLiteral("T%1").arg(i), QStringLiteral("T%1").arg(i + 1) + QString(" + 1").repeated(200));
    context.Set("T10", "0");
    // Each T holds the next T plus 200 additions, so T0 stacks eleven deep trees and passes the
    // 1024-level limit. T7 goes through T7, T8 and T9 and sums 3 × 200 = 600.
    const std::string deep = errorOf("T0", context);
    EXPECT_TRUE(deep.ends_with(": variables nested too deeply (maximum 1024 levels)")) << deep;
    EXPECT_EQ(eval("T7", context), integer(600));
}

// SetVariable with the name in a different case (TITLE) replaces Title rather than adding a second
// variable, so both reads give Shelf. The cycle between A and B fails only when read and leaves
// Title still readable.
TEST(Variables, TheReportEvaluatesTheCurrentDefinition)
{
    TfrxReport report;
    report.SetVariable("Title", "'Stock'");
    EXPECT_EQ(report.Calc("UpperCase(Title) + <title>"), QVariant(QString("STOCKStock")));
    report.SetVariable("TITLE", "'Shelf'");
    EXPECT_EQ(report.Calc("UpperCase(Title) + <title>"), QVariant(QString("SHELFShelf")));
    report.SetVariable("A", "<B>");
    report.SetVariable("B", "A");
    EXPECT_EQ(errorOf("A", report.ExpressionContext()),
        "variable \"A\" -> \"B\" -> \"A\": the variable's value depends on itself");
    EXPECT_EQ(report.Calc("Title"), QVariant(QString("Shelf")));
}

// --- a template as the designer saved it

class StockLines : public report::TableSource {
public:
    // Two fixed records of three fields. Value indexes a static table without checks, so record
    // must be 0 or 1 and field 0 to 2.
    int RecordCount() const override { return 2; }
    QStringList FieldNames() const override { return { "ITEM", "DESCR1", "PRICE1" }; }
    QVariant Value(int record, int field) const override
    {
        static const QVariant rows[2][3] = {
            { QString("4006381333931"), QString("Widget"), 1.5 },
            { QString("4006381333948"), QString("Gadget"), 1234.5 },
        };
        return rows[record][field];
    }
};

// Each record prints three memos: a bare field with a quoted name, the price under a %2.2n numeric
// display format, and a heading built from the two variables.
const QByteArray kDesignerTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport>
  <TfrxReportPage Name="Page1" LeftMargin="0" RightMargin="0" TopMargin="0" BottomMargin="0">
    <TfrxMasterData Name="MasterData1" Width="300" Height="60" DataSetName="frxsttemp">
      <TfrxMemoView Name="Descr" Width="300" Height="20" Text="[frxsttemp.&#34;DESCR1&#34;]"/>
      <TfrxMemoView Name="Price" Top="20" Width="300" Height="20" DisplayFormat.FormatStr="%2.2n" DisplayFormat.Kind="fkNumeric" Text="[frxsttemp.PRICE1]"/>
      <TfrxMemoView Name="Heading" Top="40" Width="300" Height="20" Text="[Title]: [UpperCase(Label)]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

TEST(DesignerTemplate, PrintsBareFieldsPercentFormatsAndVariables)
{
    report::registerTemplateClasses();
    StockLines lines;
    TfrxDBDataset data(QStringLiteral("frxsttemp"));
    data.SetDataSource(&lines);
    TfrxReport report;
    report.AddDataSet(&data);
    QBuffer in;
    in.setData(kDesignerTemplate);
    in.open(QIODevice::ReadOnly);
    // Any loading problem is shown through the report's error list.
    ASSERT_TRUE(report.LoadFromStream(in)) << report.Errors().join(u'\n').toStdString();
    // As the template's <Variables> list gives them.
    report.SetVariable(QStringLiteral("Title"), QStringLiteral("'Stock'"));
    report.SetVariable(QStringLiteral("Label"), QStringLiteral("frxsttemp.\"DESCR1\" + ' ' + <Title>"));
    ASSERT_TRUE(report.PrepareReport());
    ASSERT_TRUE(report.Errors().isEmpty()) << report.Errors().join(u'\n').toStdString();
    ASSERT_GE(report.PageCount(), 1);
    QStringList texts;
    for (const report::PageText& t : report.PageTexts(0))
        texts << t.text;
    // The texts of page 0 appear in order, three per record. The price comes from %2.2n with the
    // report's default separators, so 1234.5 gains a thousands separator, and the heading
    // upper-cases Label, which already contains Title.
    EXPECT_EQ(texts.join(u'|').toStdString(), "Widget|1.50|Stock: WIDGET STOCK|Gadget|1,234.50|Stock: GADGET STOCK");
}

} // namespace
