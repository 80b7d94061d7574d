#pragma once
// A program folder for tagpress-batch in a temporary folder, and the runs of
// the program on it.
#include "support/Process.h"
#include "support/StockDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace testsupport {

inline const std::string kBatch = TAGPRESS_BINARY_DIR "/tools/tagpress-batch/tagpress-batch";

class ProgramFolder {
public:
    ProgramFolder()
    {
        setenv("TAGPRESS_DECIMAL_SEPARATOR", ".", 1);
        setenv("TAGPRESS_ANSI_CODEPAGE", "1252", 1);
        QDir(dir_.path()).mkpath(QStringLiteral("EN"));
    }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void useTemplate(const char* source) const
    {
        QFile::remove(path(QStringLiteral("EN/barcodeqr.fr3")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAGPRESS_SOURCE_DIR "/") + QString::fromLatin1(source),
            path(QStringLiteral("EN/barcodeqr.fr3"))));
    }
    // An embedded ERP database with these stock rows, named by barcode.txt.
    void useStockDatabase(const std::vector<StockRow>& rows = {}) const
    {
        const QString database = path(QStringLiteral("erp.fdb"));
        QFile::remove(database);
        ASSERT_EQ(createDatabase(database.toStdString(), stockTableSql(rows)), "");
        write(QStringLiteral("barcode.txt"), database.toUtf8() + "\r\n");
        // The batch now runs the embedded engine in its own process: in a
        // sanitizer build the leak checker's tracer crashes at its exit on the
        // engine's thread-local storage (as for NO_LEAK_CHECK test binaries).
        if (std::getenv("ASAN_OPTIONS"))
            setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
    }
    [[nodiscard]] QString path(const QString& name) const { return dir_.filePath(name); }
    [[nodiscard]] std::string folder() const { return dir_.path().toStdString(); }
    [[nodiscard]] ProcessResult run(std::vector<std::string> args) const
    {
        args.insert(args.begin(), { kBatch, "--folder", folder() });
        return runProcess(args);
    }

private:
    QTemporaryDir dir_;
};

} // namespace testsupport
