#pragma once
// The label run of the print button, for the window and tagpress-batch
// alike: the item list expanded into the label table, the template
// EN/barcodeqr.fr3 of the program folder loaded into the report, the report
// shown (the window's preview, the batch's export), and the table closed
// afterwards whatever happens.
//
// Errors of the expansion (a copy count that cannot be printed) throw
// LabelError, for the error box. Errors of loading and showing never throw:
// the window drops them, the batch reads them from the result.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class TfrxReport;

namespace labelapp {

class ItemList;
class LabelTable;

struct LabelRunResult {
    enum class Template { NotReached, Absent, Loaded, Damaged };
    Template templateState = Template::NotReached;
    QStringList templateErrors; // the report's errors right after loading
    QStringList reportErrors; // the report's errors when showing ended
    QString escapedError; // an error that escaped loading or showing
    bool shown = false; // show returned normally
    int labelCount = 0; // records the show step saw
};

// Shows the report while the label table is filled: returns when the
// preview closes (window) or the export is written (batch).
using ShowReport = std::function<void(TfrxReport&)>;

// The template's path in a program folder (with its trailing '/').
[[nodiscard]] QString templatePath(const QString& programFolder);

// Called once the table is filled, before the template is loaded: a caller
// that shows no list (the batch) lets it go there, so the list and the
// report's pages never take memory at the same time.
using AfterExpansion = std::function<void()>;

// The report must already read the table as "frxsttemp" (LabelDataLinks).
// `templateFile` is templatePath(programFolder) for the window.
[[nodiscard]] LabelRunResult runLabels(ItemList& list, LabelTable& table, TfrxReport& report,
    const QString& templateFile, const ShowReport& show, std::int64_t maxLabels,
    const AfterExpansion& afterExpansion = {});

// The same run on a table that `expand` fills (or has filled while the list
// was read, LabelExpander; it then throws what the expansion found).
[[nodiscard]] LabelRunResult runLabelTable(LabelTable& table, TfrxReport& report, const QString& templateFile,
    const ShowReport& show, const std::function<void()>& expand);

} // namespace labelapp
