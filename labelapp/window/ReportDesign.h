#pragma once
// Opening the report designer on the report in memory (the print button's
// "Design Report"): the one place the designer is called from.
class QWidget;
class TfrxReport;

namespace labelapp {

// Modal; returns when the designer closes.
void designReport(TfrxReport& report, QWidget* parent);

} // namespace labelapp
