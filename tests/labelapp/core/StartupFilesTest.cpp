/*
 * Tests readDatabasePath, which returns the first line of the database path file and throws
 * LabelError when the file is missing or unreadable. Also tests errorBoxText, which adds a full
 * stop to some messages before they are shown.
 */
#include "labelapp/core/StartupFiles.h"
#include "labelapp/core/LabelError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using labelapp::LabelError;

TEST(StartupFilesTest, DatabasePathIsTheFirstLine)
{
    struct Case {
        const char* note;
        QByteArray bytes;
        QString path;
    };
    // A CR LF pair or a lone LF ends the line, but a lone CR does not. Character 26 ends the text.
    // Each byte becomes the character of the same code, BOM bytes included. An empty first line
    // gives an empty path and the second line is ignored.
    const Case cases[] = {
        { "first line only", "srv:/db/erp.gdb\r\nsecond\n", QStringLiteral("srv:/db/erp.gdb") },
        { "no line break at all", "/db/erp.gdb", QStringLiteral("/db/erp.gdb") },
        { "blanks are kept", "  /db/erp.gdb \n", QStringLiteral("  /db/erp.gdb ") },
        { "empty first line: the second is never read", "\n/db/erp.gdb\n", QString() },
        { "empty file", "", QString() },
        { "character 26 ends the text", "/db/erp\x1A.gdb\n", QStringLiteral("/db/erp") },
        { "a lone CR does not end the line", "/db/a\rb\n", QStringLiteral("/db/a\rb") },
        { "ANSI decoded, no BOM handling", "\xEF\xBB\xBF/d\xE9\n", QStringLiteral("\u00EF\u00BB\u00BF/d\u00E9") },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = labelapp::databasePathFile(dir.path() + u'/');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        out.close();
        EXPECT_EQ(labelapp::readDatabasePath(file), c.path);
    }
}

TEST(StartupFilesTest, DatabasePathErrors)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto message = [](const QString& file) {
        try {
            (void)labelapp::readDatabasePath(file);
        } catch (const LabelError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // A missing file, a folder and a file without read permission each map to a fixed message.
    EXPECT_EQ(message(dir.filePath(QStringLiteral("barcode.txt"))), "The specified file was not found");
    EXPECT_EQ(message(dir.path()), "File access denied") << "a folder";
    // Root can read a file with no read permission, so this case only runs for other users.
    if (geteuid() != 0) { // root reads any file
        const QString locked = dir.filePath(QStringLiteral("locked.txt"));
        QFile out(locked);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.close();
        // The owner may write but not read, so opening the file for reading fails.
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
        EXPECT_EQ(message(locked), "File access denied");
    }
}

TEST(StartupFilesTest, ErrorBoxFullStop)
{
    struct Case {
        QString message;
        QString shown;
    };
    // A full stop is added after a letter, a digit or a slash. Nothing is added after ')', a
    // quote, '.' or '-', and an empty message stays empty.
    const Case cases[] = {
        { QStringLiteral("File access denied"), QStringLiteral("File access denied.") },
        { QStringLiteral("List index out of bounds (2)"), QStringLiteral("List index out of bounds (2)") },
        { QStringLiteral("for field 'qty'"), QStringLiteral("for field 'qty'") },
        { QStringLiteral("ends in a quote\""), QStringLiteral("ends in a quote\"") },
        { QStringLiteral("Done."), QStringLiteral("Done.") },
        { QStringLiteral("slash/"), QStringLiteral("slash/.") },
        { QStringLiteral("digit 7"), QStringLiteral("digit 7.") },
        { QStringLiteral("dash-"), QStringLiteral("dash-") },
        { QString(), QString() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(labelapp::errorBoxText(c.message), c.shown);
}
