#pragma once
// The label records as text (tagpress-batch --records): one line per
// record, the thirteen fields in table order separated by one tab, a line
// feed after each, no header, UTF-8. A null field is empty; text is the
// stored ANSI bytes decoded; floats in their shortest round-trip form
// (formatShortest); a date and time in ISO 8601. A tab, line feed or
// carriage return inside a text (a description from the database) is
// written as a blank so that every record stays one line.
#include <ostream>
#include <string>

namespace labelapp {

class LabelTable;

[[nodiscard]] std::string recordLine(const LabelTable& table, int record);
void writeRecords(const LabelTable& table, std::ostream& out);

} // namespace labelapp
