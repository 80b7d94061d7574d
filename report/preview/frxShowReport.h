#pragma once
// Showing a report as the label program does: prepare it (with a progress
// dialog that can stop the layout), list the layout's errors in the error
// box, then the modal preview, opened maximised.
class QWidget;
class TfrxReport;

namespace report {

// Lays the report out; false when there was nothing to lay out or the user
// stopped it (the pages laid out so far stay).
bool prepareReport(TfrxReport& report, QWidget* parent);

// The engine's errors in the error box; nothing without errors.
void showReportErrors(TfrxReport& report, QWidget* parent);

// Shows the template's dialogs (unless the caller has asked them already),
// then prepares the report and shows it; returns when the user closes the
// preview, or at once when a dialog is cancelled.
void showReport(TfrxReport& report, QWidget* parent, bool askDialogs = true);

} // namespace report
