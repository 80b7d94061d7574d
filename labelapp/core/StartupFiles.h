#pragma once
// What the label program reads and shows at start: its program folder, the
// ERP database path from barcode.txt, and the text of its error box.
#include <QString>

namespace labelapp {

// The program folder with its trailing '/': the executable's folder, or for
// an installed program TAGPRESS_FOLDER, else ~/.local/share/tagpress/
// (platform/qtcore/ProgramFolder.h).
[[nodiscard]] QString programFolder();
[[nodiscard]] QString itemListPath(const QString& programFolder); // ttt.txt
[[nodiscard]] QString databasePathFile(const QString& programFolder); // barcode.txt

// The first line of barcode.txt (ANSI, no byte-order mark): the bytes up to
// the first line feed, a carriage return ending it left out, cut at a
// character 26; nothing trimmed. Throws LabelError "The specified file was
// not found" or "File access denied"; other failures give the system's text.
[[nodiscard]] QString readDatabasePath(const QString& fileName);

// The error box's text: a full stop appended when the last character's
// code is above that of the full stop.
[[nodiscard]] QString errorBoxText(const QString& message);

} // namespace labelapp
