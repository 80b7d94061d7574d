#pragma once
// The two writers behind report::writePdf, pages first..last (from 0): the
// project's own, and Qt's for templates whose views paint through QPainter.
// Named here so that their output can be compared.
#include <QString>

class QIODevice;
class TfrxReport;

namespace report {

bool writeOwnPdf(TfrxReport& report, QIODevice& device, QString& error, int first, int last, int copies);
bool writeQtPdf(TfrxReport& report, QIODevice& device, QString& error, int first, int last, int copies);

} // namespace report
