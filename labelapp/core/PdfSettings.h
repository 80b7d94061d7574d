#pragma once
// The PDF writer's deflate level, `[pdf] compression` of tagpress.ini in the
// program folder: 0 (none) to 9 (smallest); handed to the engine with
// report::setPdfCompression.
#include <QString>
#include <QStringList>

namespace labelapp {

// A missing file or key gives the writer's default; a value that is not a
// level from 0 to 9 keeps the default and is named in `problems`.
// `programFolder` ends with '/'.
[[nodiscard]] int loadPdfCompression(const QString& programFolder, QStringList* problems = nullptr);

} // namespace labelapp
