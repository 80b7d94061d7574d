/*
 * Turns each data set element into a statement with positional `?` parameters, resolves its
 * connection and parameter values into a QueryRequest, and hands that to the report's QueryRunner.
 * The rows that come back are stored in the data set, which then serves them through the
 * TfrxDataSet cursor. positionalParams handles a query's own SQL. checkedIdentifier guards table
 * and procedure names, which are put into the SQL text itself. Any failure becomes one error text
 * per data set, and the other data sets still run.
 */
#include "report/data/frxDBComponents.h"

#include "report/engine/frxReport.h"
#include "report/template/frxClassFactory.h"

#include <exception>
#include <mutex>

namespace {

// The longest name checkedIdentifier accepts; longer names are refused, never shortened.
constexpr qsizetype kMaxIdentifierLength = 31;

// ASCII letters only; a digit or '$' may continue a name but never start one, so ":1" or ":$x" is
// not a parameter.
bool isNameStart(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
bool isNamePart(QChar c) { return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'$'; }

} // namespace

namespace report {

// A single left-to-right pass over the text, with `i` shared by the lambda. Literals, quoted names
// and comments are copied unchanged, so a colon inside them never becomes a parameter.
report::Statement positionalParams(const QString& sql)
{
    report::Statement out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Starts on the opening quote and copies through the matching close. For 'it''s' the doubled
    // quote does not end the literal, and all seven characters are copied. The reported position
    // is 1-based.
    const auto copyQuoted = [&](QChar quote) {
        const qsizetype start = i;
        out.sql.append(sql[i++]);
        for (;;) {
            if (i >= n)
                throw QueryError(QStringLiteral("unterminated %1 at position %2")
                                     .arg(quote == u'\'' ? QStringLiteral("string") : QStringLiteral("quoted name"))
                                     .arg(start + 1)
                                     .toStdString());
            const QChar c = sql[i++];
            out.sql.append(c);
            if (c == quote) {
                if (i < n && sql[i] == quote) { // a doubled quote stands for itself
                    out.sql.append(sql[i++]);
                    continue;
                }
                return;
            }
        }
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            copyQuoted(c);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // Copies up to the newline but not the newline itself, which the default branch copies
            // next. A line comment with no newline runs to the end of the text.
            while (i < n && sql[i] != u'\n')
                out.sql.append(sql[i++]);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0)
                throw QueryError(QStringLiteral("unterminated comment at position %1").arg(i + 1).toStdString());
            out.sql.append(QStringView(sql).mid(i, end + 2 - i));
            i = end + 2;
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            out.sql.append(QStringLiteral("::")); // not a parameter
            i += 2;
        } else if (c == u':' && i + 1 < n && isNameStart(sql[i + 1])) {
            qsizetype end = i + 1;
            while (end < n && isNamePart(sql[end]))
                ++end;
            out.paramNames.append(sql.mid(i + 1, end - i - 1).toUpper());
            out.sql.append(u'?');
            i = end;
        } else {
            out.sql.append(c);
            ++i;
        }
    }
    return out;
}

QString checkedIdentifier(const QString& name, const QString& what)
{
    // A name must start with a letter or '_' (see isNameStart). For example "Orders_2" becomes
    // "ORDERS_2", while "2nd", "my table" and "" are refused. The error quotes at most 64
    // characters of the name.
    bool ok = !name.isEmpty() && name.size() <= kMaxIdentifierLength && isNameStart(name[0]);
    for (qsizetype i = 1; ok && i < name.size(); ++i)
        ok = isNamePart(name[i]);
    if (!ok)
        throw QueryError(QStringLiteral("%1 \"%2\" is not a plain name (a letter, then letters, digits, _ or $, "
                                        "at most %3)")
                             .arg(what, name.left(64))
                             .arg(kMaxIdentifierLength)
                             .toStdString());
    return name.toUpper();
}

} // namespace report

void TfrxFDDataSet::SetName(const QString& name)
{
    // Compared before setObjectName, against the old name: a user name equal to the old name is
    // taken to follow it and is renamed too.
    if (UserName().isEmpty() || UserName() == objectName())
        SetUserName(name);
    setObjectName(name);
}

void TfrxFDDataSet::SetResult(report::QueryResult result)
{
    result_ = std::move(result);
    // Resets the cursor to record 0, so a new result is always read from its start.
    First();
}

QVariant TfrxFDDataSet::ValueAt(int field) const
{
    if (RecNo() < 0 || RecNo() >= RecordCount() || field < 0)
        return {};
    const QVariantList& row = result_.rows[static_cast<std::size_t>(RecNo())];
    // A row shorter than the field list gives null for its missing fields.
    return field < row.size() ? row[field] : QVariant();
}

std::optional<QString> TfrxFDDataSet::ParamExpression(const QString& name) const
{
    for (const QString& line : Params) {
        const qsizetype eq = line.indexOf(u'=');
        // The key is the text before the first '=', trimmed. A line without '=' uses its whole
        // text as the key and yields an empty expression, which requestFor binds as null. The
        // first matching line wins; for example "  :Id = 5 " matches "ID" and gives "5".
        const QStringView key = QStringView(line).left(eq < 0 ? line.size() : eq).trimmed();
        if (key.startsWith(u':') ? key.mid(1).compare(name, Qt::CaseInsensitive) == 0
                                 : key.compare(name, Qt::CaseInsensitive) == 0)
            return eq < 0 ? QString() : line.mid(eq + 1).trimmed();
    }
    return std::nullopt;
}

report::Statement TfrxFDTable::Statement() const
{
    // The name is checked because it is put into the SQL text itself, not bound as a value.
    return { QStringLiteral("select * from ") + report::checkedIdentifier(TableName, QStringLiteral("TableName")), {} };
}

report::Statement TfrxFDStoredProc::Statement() const
{
    report::Statement s;
    s.sql = QStringLiteral("select * from ")
        + report::checkedIdentifier(StoredProcName, QStringLiteral("StoredProcName"));
    QStringList marks;
    // Each non-blank line adds one `?`, in line order, so two lines give "select * from P(?, ?)".
    // For a line without '=', left(-1) keeps the whole line as the name.
    for (const QString& line : Params) {
        if (line.trimmed().isEmpty())
            continue;
        QString name = line.left(line.indexOf(u'=')).trimmed();
        if (name.startsWith(u':'))
            name.remove(0, 1);
        s.paramNames.append(report::checkedIdentifier(name, QStringLiteral("parameter")));
        marks.append(QStringLiteral("?"));
    }
    if (!marks.isEmpty())
        s.sql += u'(' + marks.join(QStringLiteral(", ")) + u')';
    return s;
}

namespace {

// Only connections that sit directly on a data page directly under the report are found; the first
// whose name matches, ignoring letter case, is returned.
TfrxFDDatabase* findConnection(const TfrxReport& report, const QString& name)
{
    for (QObject* child : report.children())
        if (auto* page = qobject_cast<TfrxDataPage*>(child))
            for (auto* db : page->findChildren<TfrxFDDatabase*>(Qt::FindDirectChildrenOnly))
                if (db->objectName().compare(name, Qt::CaseInsensitive) == 0)
                    return db;
    return nullptr;
}

report::QueryRequest requestFor(const TfrxReport& report, const TfrxFDDataSet& dataSet)
{
    report::QueryRequest request;
    // With no Database set, `request.database` stays empty and the runner uses its default
    // connection.
    if (!dataSet.Database.isEmpty()) {
        const TfrxFDDatabase* db = findConnection(report, dataSet.Database);
        if (!db)
            throw report::QueryError(
                QStringLiteral("the template has no connection \"%1\"").arg(dataSet.Database).toStdString());
        if (db->DatabaseName.trimmed().isEmpty())
            throw report::QueryError(
                QStringLiteral("the connection \"%1\" names no database").arg(dataSet.Database).toStdString());
        request.database = db->DatabaseName;
    }
    const report::Statement statement = dataSet.Statement();
    request.sql = statement.sql;
    // Values are appended in paramNames order, which is the order of the `?` marks. A missing
    // Params line throws before anything runs.
    for (const QString& name : statement.paramNames) {
        const std::optional<QString> expression = dataSet.ParamExpression(name);
        if (!expression)
            throw report::QueryError(QStringLiteral("parameter %1 has no value").arg(name).toStdString());
        request.params.append(expression->isEmpty() ? QVariant() : report.Calc(*expression));
    }
    return request;
}

} // namespace

namespace report {

QString openTemplateDataSet(TfrxReport& report, TfrxFDDataSet& dataSet)
{
    // Cleared before the run and again on any exception, so a failure never leaves rows from an
    // earlier run.
    dataSet.ClearResult();
    try {
        report::QueryRunner* runner = report.QueryRunner();
        if (!runner)
            throw QueryError("no database connection is available to the template");
        dataSet.SetResult(runner->Run(requestFor(report, dataSet)));
        return {};
    } catch (const std::exception& e) {
        dataSet.ClearResult();
        const QString why = QString::fromUtf8(e.what());
        // An exception with an empty message still returns text, because an empty return means
        // success.
        return why.isEmpty() ? QStringLiteral("the query failed") : why;
    }
}

void openTemplateDataSets(TfrxReport& report)
{
    // Only data pages directly under the report are searched; each error is prefixed with the data
    // set's object name.
    for (QObject* child : report.children()) {
        auto* page = qobject_cast<TfrxDataPage*>(child);
        if (!page)
            continue;
        for (auto* dataSet : page->findChildren<TfrxFDDataSet*>(Qt::FindDirectChildrenOnly))
            if (const QString why = openTemplateDataSet(report, *dataSet); !why.isEmpty())
                report.AddError(QStringLiteral("%1: %2").arg(dataSet->objectName(), why));
    }
}

void registerDbComponents()
{
    // call_once registers each class once, even when called again or from several threads.
    static std::once_flag once;
    std::call_once(once, [] {
        registerClass<TfrxDataPage>();
        registerClass<TfrxFDDatabase>();
        registerClass<TfrxFDQuery>();
        registerClass<TfrxFDTable>();
        registerClass<TfrxFDStoredProc>();
    });
}

} // namespace report
