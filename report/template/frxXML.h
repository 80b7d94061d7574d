#pragma once
// Label templates as XML: one element per object named by its class,
// children nested in their parent (report > pages > bands > views),
// published properties as attributes (nested objects dotted: Font.Name,
// BarProperties.ErrorLevels), enumerations by name, applied in the order
// they stand.
#include <QByteArray>
#include <QStringList>
#include <optional>

class QIODevice;
class QXmlStreamReader;
class QXmlStreamWriter;
class TfrxReport;

namespace report {

// Reads a template into `report`, which the caller has emptied. Unknown
// classes and properties, and values that do not fit their property, are
// appended to `errors` and skipped. A file that is not a well-formed
// template (or breaks the reader's limits) returns false with an error
// naming the line and column; the caller then empties the report again.
bool readTemplate(TfrxReport& report, QIODevice& in, QStringList& errors);

// Writes the report's template; false when the device fails.
bool writeTemplate(const TfrxReport& report, QIODevice& out);

// The same for a template inside a larger document (a prepared report):
// the reader starts at the TfrxReport start element where `xml` stands and
// stops after its end element; the caller has checked the whole document
// with checkStructure. The writer writes the TfrxReport element; false when
// a value cannot be carried by XML.
bool readTemplateElement(TfrxReport& report, QXmlStreamReader& xml, QStringList& errors);
bool writeTemplateElement(const TfrxReport& report, QXmlStreamWriter& xml);

} // namespace report

namespace frx::xml {

// What a reader accepts before it builds anything: the bytes it reads, how
// deep elements nest, how many there are, how long one attribute is.
struct ReadLimits {
    qint64 maxBytes;
    int maxDepth;
    int maxElements;
    qsizetype maxAttributeLength;
};

// The whole document, or an error naming `what` ("template") when it
// cannot be read or is too large.
[[nodiscard]] std::optional<QByteArray> readAllBounded(
    QIODevice& in, const ReadLimits& limits, const QString& what, QStringList& errors);

// First pass: well-formed, no document type declaration (so no entity is
// ever expanded), the root element `root`, within the limits. The fatal
// error with its line and column, or an empty string.
[[nodiscard]] QString checkStructure(
    const QByteArray& bytes, const QString& root, const QString& what, const ReadLimits& limits);

[[nodiscard]] QString atPosition(const QXmlStreamReader& xml, const QString& message);

} // namespace frx::xml
