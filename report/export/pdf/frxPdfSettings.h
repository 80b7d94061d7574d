#pragma once
// The PDF writer's settings: `[pdf] compression` of tagpress.ini, the
// deflate level of its page streams (0 none, 1 fastest, 9 smallest).
#include <QString>
#include <QStringList>

// The level in force for the PDF exports of this process.
[[nodiscard]] int frxPdfCompression();
void frxSetPdfCompression(int level);
// Reads the level from the settings file; a value that is not a level
// from 0 to 9 is named in `problems` and the default is used.
[[nodiscard]] int frxLoadPdfCompression(const QString& iniFile, QStringList* problems = nullptr);
