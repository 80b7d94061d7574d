#pragma once
// Prepared reports as files (".tpp"): XML with the root TfrxPreparedReport
// (Version 1) holding, in this order,
//   - the template as TfrxReport, exactly as a template file holds it;
//   - one DataSet (Name) per data set of the report: its Field elements
//     (Name) and its Record elements, each with the values as attributes
//     V0, V1, ... (absent for null) and Repeat for equal records that
//     follow one another;
//   - Pages with one Page (Template: index of the template page) per
//     prepared page, whose Bands attribute lists the placements as groups
//     of four numbers: band index on the template page, record (-1 for
//     none), left and top in report pixels.
// A value's text starts with its type: "s:" text, "u:" text as base64 of
// UTF-16 (when XML cannot carry it), "i:" integer, "f:" floating,
// "b:" boolean (0/1), "d:" date, "t:" time, "dt:" date and time (ISO 8601).
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class QIODevice;
class TfrxReport;

namespace report {

// Writes the report's template, data and prepared pages; false and an error
// when a value cannot be written or the device fails.
bool writePreparedPages(TfrxReport& report, QIODevice& out, QString& error);

// Reads a prepared report file into `fresh`, an empty report of its own.
// False with the errors (line and column) when the file is damaged, breaks
// the reader's limits or does not fit together; `fresh` is then to be
// thrown away. Problems of the template that are skipped come in `errors`
// with true.
bool readPreparedPages(TfrxReport& fresh, QIODevice& in, QStringList& errors);

} // namespace report

namespace frx::prepared {
[[nodiscard]] QString valueToText(const QVariant& value); // empty for null
[[nodiscard]] std::optional<QVariant> textToValue(QStringView text);
} // namespace frx::prepared
