/*
 * Finds the program folder and builds the paths of its item list and database path files. It also
 * reads the database path from the first line of barcode.txt and gives error messages their final
 * full stop. File errors are turned into LabelError messages by fail.
 */
#include "labelapp/core/StartupFiles.h"

#include "labelapp/core/LabelError.h"
#include "platform/qtcore/ProgramFolder.h"
#include "platform/system/AnsiCodePage.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace labelapp {

QString programFolder()
{
    // With the user's data folder to fall back on there is always a choice.
    return platform::programFolder({ QStringLiteral("tagpress"), QStringLiteral("TAGPRESS_FOLDER"), true }).folder;
}
QString itemListPath(const QString& folder) { return folder + QStringLiteral("ttt.txt"); }
QString databasePathFile(const QString& folder) { return folder + QStringLiteral("barcode.txt"); }

namespace {

    // Maps an errno value to the user-facing message: a missing file or folder and a denied access
    // get fixed texts, and every other code gets the system's own description.
    [[noreturn]] void fail(int error)
    {
        switch (error) {
        case ENOENT:
        case ENOTDIR:
            throw LabelError("The specified file was not found");
        case EACCES:
        case EPERM:
        case EISDIR: // a folder cannot be read as a text file
            throw LabelError("File access denied");
        default:
            throw LabelError(std::generic_category().message(error));
        }
    }

} // namespace

QString readDatabasePath(const QString& fileName)
{
    const QByteArray name = QFile::encodeName(fileName);
    std::FILE* file = std::fopen(name.constData(), "rb");
    if (!file)
        fail(errno);
    std::string line;
    int c = 0;
    // Clearing errno first means a value found after a failed read belongs to that read.
    errno = 0;
    // Reading stops at the first line feed, at character 26 or at end of file; bytes after any of
    // these are never read.
    while ((c = std::fgetc(file)) != EOF && c != '\n' && c != 26)
        line += static_cast<char>(c);
    // When the stream reports an error but errno is still 0, EIO stands in so that fail still
    // throws.
    const int readError = std::ferror(file) ? (errno ? errno : EIO) : 0;
    std::fclose(file);
    if (readError)
        fail(readError);
    // Only one carriage return at the end is removed, so a line written as "C:\db.fdb\r\n" gives
    // "C:\db.fdb".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdU16String(platform::fromAnsi(line));
}

QString errorBoxText(const QString& message)
{
    // "File not found" ends in 'd', above '.', and becomes "File not found."; a message ending in
    // '.', '!' or ')' is left as it is.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

} // namespace labelapp
