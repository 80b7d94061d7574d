#pragma once
// The database elements a template may hold on its data page: a connection
// (TfrxFDDatabase) and three data sets that read from one (a query, a table,
// a selectable stored procedure). The engine core knows no database: it
// turns each data set into a statement with positional parameters and hands
// it to the query runner the application installs (TfrxReport::
// SetQueryRunner), which answers with the rows. A data set that names no
// connection runs on the application's default one.
//
// Parameters are values, never text: ":NAME" in a query's SQL becomes a
// placeholder, and the value of the parameter's expression is bound to it.
#include "report/data/frxDataSet.h"
#include "report/model/frxPage.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>
#include <vector>

// The template's page of non-visual elements; never laid out.
class TfrxDataPage : public TfrxPage {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfrxDataPage(QObject* owner = nullptr)
        : TfrxPage(owner)
    {
    }
};

// A connection of the template's own to another database. Only the database
// string is part of the template: the account comes from the installation's
// settings, so a template never carries a password.
class TfrxFDDatabase : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ objectName WRITE setObjectName FINAL)
    Q_PROPERTY(QString DatabaseName MEMBER DatabaseName FINAL)
public:
    Q_INVOKABLE explicit TfrxFDDatabase(QObject* owner = nullptr)
        : QObject(owner)
    {
    }
    QString DatabaseName;
};

namespace report {

// What a data set asks of the runner: a statement whose parameters are `?`,
// their values in order, and the connection to run it on.
struct QueryRequest {
    QString database; // a connection element's DatabaseName; empty: the default connection
    QString sql;
    QVariantList params;
};

struct QueryResult {
    QStringList fields;
    std::vector<QVariantList> rows;
};

// The application's side: runs one statement, read-only, and returns all of
// its rows; throws std::exception with the database's message.
class QueryRunner {
public:
    virtual ~QueryRunner() = default;
    virtual QueryResult Run(const QueryRequest& request) = 0;
};

// A statement with named parameters turned into positional ones.
struct Statement {
    QString sql; // with `?` in place of each `:NAME`
    QStringList paramNames; // one per `?`, in order, upper case
};

class QueryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Replaces every `:NAME` outside string literals, quoted names and comments
// by `?`. Throws report::QueryError for an unterminated literal or comment.
[[nodiscard]] report::Statement positionalParams(const QString& sql);

// A plain SQL identifier (letter, then letters, digits, '_' or '$', at most
// 31): dialect 1 has no quoted names, so a name is only ever used when it
// is one of these. Throws report::QueryError naming `what` otherwise.
[[nodiscard]] QString checkedIdentifier(const QString& name, const QString& what);

} // namespace report

// The data sets. Params holds "NAME=expression" lines; the expression is
// evaluated when the report is prepared (after its dialogs).
class TfrxFDDataSet : public TfrxDataSet {
    Q_OBJECT
    Q_PROPERTY(QString Name READ objectName WRITE SetName FINAL)
    Q_PROPERTY(QString Database MEMBER Database FINAL)
    Q_PROPERTY(QStringList Params MEMBER Params FINAL)

public:
    explicit TfrxFDDataSet(QObject* owner = nullptr)
        : TfrxDataSet(QString(), owner)
    {
    }
    // The user name follows the name until it is set apart from it.
    void SetName(const QString& name);

    QString Database; // a TfrxFDDatabase of the data page; empty: the default connection
    QStringList Params;

    // The statement to run; throws report::QueryError when the element's
    // settings cannot make one.
    [[nodiscard]] virtual report::Statement Statement() const = 0;

    void SetResult(report::QueryResult result);
    void ClearResult() { SetResult({}); }

    [[nodiscard]] int RecordCount() const override { return static_cast<int>(result_.rows.size()); }
    [[nodiscard]] QStringList FieldNames() const override { return result_.fields; }
    [[nodiscard]] QVariant ValueAt(int field) const override;

    // The expression of a parameter (name without ':', letter case ignored),
    // or null when Params has no line for it.
    [[nodiscard]] std::optional<QString> ParamExpression(const QString& name) const;

private:
    report::QueryResult result_;
};

class TfrxFDQuery : public TfrxFDDataSet {
    Q_OBJECT
    Q_PROPERTY(QString SQL MEMBER SQL FINAL)
public:
    Q_INVOKABLE explicit TfrxFDQuery(QObject* owner = nullptr)
        : TfrxFDDataSet(owner)
    {
    }
    QString SQL;
    [[nodiscard]] report::Statement Statement() const override { return report::positionalParams(SQL); }
};

// Every row of one table.
class TfrxFDTable : public TfrxFDDataSet {
    Q_OBJECT
    Q_PROPERTY(QString TableName MEMBER TableName FINAL)
public:
    Q_INVOKABLE explicit TfrxFDTable(QObject* owner = nullptr)
        : TfrxFDDataSet(owner)
    {
    }
    QString TableName;
    [[nodiscard]] report::Statement Statement() const override;
};

// The rows of a selectable stored procedure; its input parameters are the
// Params lines, in their order.
class TfrxFDStoredProc : public TfrxFDDataSet {
    Q_OBJECT
    Q_PROPERTY(QString StoredProcName MEMBER StoredProcName FINAL)
public:
    Q_INVOKABLE explicit TfrxFDStoredProc(QObject* owner = nullptr)
        : TfrxFDDataSet(owner)
    {
    }
    QString StoredProcName;
    [[nodiscard]] report::Statement Statement() const override;
};

class TfrxReport;
namespace report {

// Runs one data set through the report's runner, as a layout would (the
// designer reads its fields this way); empty on success, else why not, and
// the data set is then empty.
[[nodiscard]] QString openTemplateDataSet(TfrxReport& report, TfrxFDDataSet& dataSet);
// Runs every data set of the template's data pages through the report's
// runner. A data set that fails stays empty and its error is listed in the
// report's errors under its name; the others still run.
void openTemplateDataSets(TfrxReport& report);
// Registers the element classes with the template reader.
void registerDbComponents();

} // namespace report
