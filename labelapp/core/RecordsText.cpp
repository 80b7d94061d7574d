/*
 * Turns each record of the label table into one tab-separated text line and writes the lines in
 * record order. Each field is converted by fieldText according to the QVariant's type.
 */
#include "labelapp/core/RecordsText.h"

#include "labelapp/core/LabelTable.h"
#include "labelapp/core/NumberText.h"

#include <QDateTime>
#include <QVariant>

namespace labelapp {

namespace {

    // Chooses the conversion by the variant's stored type: doubles go through formatShortest so
    // that they read back exactly, and date-times keep their milliseconds.
    std::string fieldText(const QVariant& value)
    {
        if (value.isNull())
            return {};
        switch (value.typeId()) {
        case QMetaType::Double:
            return formatShortest(value.toDouble());
        case QMetaType::QDateTime:
            return value.toDateTime().toString(Qt::ISODateWithMs).toStdString();
        case QMetaType::QString: {
            std::string text = value.toString().toStdString();
            // Only these three control bytes are replaced, so a record can never be split across
            // lines or fields.
            for (char& c : text)
                if (c == '\t' || c == '\n' || c == '\r')
                    c = ' ';
            return text;
        }
        default:
            return value.toString().toStdString();
        }
    }

} // namespace

std::string recordLine(const LabelTable& table, int record)
{
    std::string line;
    // Every field up to kLabelFieldCount is written, nulls included, so every line has the same
    // number of tabs.
    for (int field = 0; field < kLabelFieldCount; ++field) {
        if (field > 0)
            line += '\t';
        line += fieldText(table.Value(record, field));
    }
    line += '\n';
    return line;
}

void writeRecords(const LabelTable& table, std::ostream& out)
{
    for (int record = 0; record < table.RecordCount(); ++record)
        out << recordLine(table, record);
}

} // namespace labelapp
