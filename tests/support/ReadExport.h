#pragma once
// An exported file (workbook, spreadsheet XML, HTML, mail) read back by
// tests/report/read_export.py, an independent reader, as JSON. A reader
// that failed is a test failure and gives an empty object.
#include "support/Process.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

inline QJsonObject readExport(const char* kind, const QString& file)
{
    const auto r = runProcess(
        { "/usr/bin/python3", TAGPRESS_SOURCE_DIR "/tests/report/read_export.py", kind, file.toStdString() });
    if (r.exitCode != 0) {
        ADD_FAILURE() << "read_export.py failed: " << r.err;
        return {};
    }
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
}

} // namespace testsupport
