#pragma once
// Inputs the label program's benchmarks share, made once per process in a
// temporary folder by the project's own generators: the item list of the
// label run benchmark (bench/gen_rows.py) and the demo's ERP database
// (demo/make_stock.py, through isql-fb).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace benchsupport {

inline QTemporaryDir& workFolder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tp-bench-XXXXXX"));
    return dir;
}

// Runs one of the project's Python generators; false (and its output on
// standard error) when it fails.
inline bool runGenerator(const char* script, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("/usr/bin/python3"),
        QStringList { QStringLiteral(TAGPRESS_SOURCE_DIR "/") + QString::fromLatin1(script) } + arguments);
    const bool ok = process.waitForFinished(10 * 60 * 1000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (!ok)
        std::fprintf(stderr, "%s: %s\n", script, process.readAll().constData());
    return ok;
}

// A folder whose ttt.txt holds `rows` rows of one label each; empty when it
// could not be made.
inline QString itemListFolder(int rows)
{
    static std::map<int, QString> made;
    if (auto hit = made.find(rows); hit != made.end())
        return hit->second;
    const QString folder = workFolder().filePath(QStringLiteral("items-%1").arg(rows));
    QDir().mkpath(folder);
    const bool ok = runGenerator("bench/gen_rows.py", { QString::number(rows), folder });
    return made[rows] = ok ? folder : QString();
}

// The client of this process and of isql-fb keeps its lock files in a
// folder it may write (the system's is root's).
inline void useFirebirdLockFolder()
{
    if (std::getenv("FIREBIRD_LOCK"))
        return;
    const QString folder = workFolder().filePath(QStringLiteral("firebird-lock"));
    QDir().mkpath(folder);
    setenv("FIREBIRD_LOCK", QFile::encodeName(folder).constData(), 1);
}

// The path of a dialect-1 database whose stock table holds `rows` rows;
// empty when it could not be made.
inline QString stockDatabase(int rows)
{
    static std::map<int, QString> made;
    if (auto hit = made.find(rows); hit != made.end())
        return hit->second;
    useFirebirdLockFolder();
    const QString path = workFolder().filePath(QStringLiteral("stock-%1.fdb").arg(rows));
    const bool ok = runGenerator("demo/make_stock.py", { path, QStringLiteral("--rows"), QString::number(rows) });
    return made[rows] = ok ? path : QString();
}

} // namespace benchsupport
