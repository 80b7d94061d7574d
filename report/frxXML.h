#pragma once
// Label templates as XML: one element per object named by its class,
// children nested in their parent (report > pages > bands > views),
// published properties as attributes (nested objects dotted: Font.Name,
// BarProperties.ErrorLevels), enumerations by name, applied in the order
// they stand.
#include <QStringList>

class QIODevice;
class TfrxReport;

// Reads a template into `report`, which the caller has emptied. Unknown
// classes and properties, and values that do not fit their property, are
// appended to `errors` and skipped. A file that is not a well-formed
// template (or breaks the reader's limits) returns false with an error
// naming the line and column; the caller then empties the report again.
bool frxReadTemplate(TfrxReport& report, QIODevice& in, QStringList& errors);

// Writes the report's template; false when the device fails.
bool frxWriteTemplate(const TfrxReport& report, QIODevice& out);
