// Placeholder until the layout lands.
#include "report/frxReport.h"

bool TfrxReport::PrepareReport(bool, bool) { return false; }
QSizeF TfrxReport::PageSizePixels(int) const { return {}; }
void TfrxReport::DrawPage(int, platform::Canvas&, double, double, double, double, bool) { }
