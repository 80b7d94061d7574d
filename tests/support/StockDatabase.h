#pragma once
// ERP databases for tests, made as old InterBase installations made them:
// SQL dialect 1, no character set (NONE), texts stored as the ANSI bytes of
// the script, written by isql-fb (embedded, no server).
#include "support/Process.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The Firebird client of this process and of its children keeps its lock
// files in a folder of its own (a user other than root cannot write the
// system's).
inline void useFirebirdLockFolder()
{
    static const std::string folder = [] {
        char name[] = "/tmp/tp-fblock-XXXXXX";
        const char* made = mkdtemp(name);
        return std::string(made ? made : "/tmp");
    }();
    setenv("FIREBIRD_LOCK", folder.c_str(), 1);
}

inline std::string sqlLiteral(const std::optional<std::string>& bytes)
{
    if (!bytes)
        return "NULL";
    std::string quoted = "'";
    for (char c : *bytes)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

struct StockRow {
    std::optional<std::string> item; // ANSI bytes
    std::optional<std::string> descr1;
};

// The ERP's stock table with the rows in order, readable by every user.
inline std::string stockTableSql(const std::vector<StockRow>& rows)
{
    std::string sql = "CREATE TABLE stock (QTY INTEGER, DESCR1 VARCHAR(50), ITEM CHAR(20));\n";
    for (const StockRow& row : rows)
        sql += "INSERT INTO stock (ITEM, DESCR1, QTY) VALUES (" + sqlLiteral(row.item) + ", " + sqlLiteral(row.descr1)
            + ", 1);\n";
    return sql + "GRANT SELECT ON stock TO PUBLIC;\n";
}

// Creates the database file at path (absolute) and runs the statements in
// it. Returns isql-fb's output when that fails, else an empty text.
inline std::string createDatabase(const std::string& path, const std::string& statements)
{
    useFirebirdLockFolder();
    const std::string script = path + ".sql";
    {
        std::ofstream out(script, std::ios::binary);
        out << "SET SQL DIALECT 1;\nCREATE DATABASE " << sqlLiteral(path) << ";\n" << statements << "COMMIT;\n";
    }
    const ProcessResult r = runProcess({ "isql-fb", "-b", "-q", "-i", script });
    if (r.exitCode != 0)
        return "isql-fb failed (" + std::to_string(r.exitCode) + "): " + r.out + r.err;
    return {};
}

} // namespace testsupport
