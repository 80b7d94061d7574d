/*
 * Runs the label flow. runLabels passes the list expansion, plus the optional afterExpansion call,
 * to runLabelTable as its expand step. runLabelTable fills the table, counts its records, loads
 * the template and shows the report. A scope guard closes the table whether runLabelTable returns
 * or throws. An expansion error therefore leaves as an exception, while errors from loading and
 * showing are caught into the result.
 */
#include "labelapp/core/LabelRun.h"

#include "labelapp/core/LabelExpansion.h"
#include "labelapp/core/LabelTable.h"
#include "report/engine/frxReport.h"

#include <QFileInfo>
#include <exception>

namespace labelapp {

namespace {

    // The table stays open exactly as long as the report may read it.
    class CloseAtEnd {
    public:
        explicit CloseAtEnd(LabelTable& table)
            : table_(table)
        {
        }
        ~CloseAtEnd() { table_.close(); }
        CloseAtEnd(const CloseAtEnd&) = delete;
        CloseAtEnd& operator=(const CloseAtEnd&) = delete;

    private:
        LabelTable& table_;
    };

} // namespace

QString templatePath(const QString& programFolder) { return programFolder + QStringLiteral("EN/barcodeqr.fr3"); }

LabelRunResult runLabels(ItemList& list, LabelTable& table, TfrxReport& report, const QString& templateFile,
    const ShowReport& show, std::int64_t maxLabels, const AfterExpansion& afterExpansion)
{
    return runLabelTable(table, report, templateFile, show, [&] {
        expandItemList(list, table, maxLabels);
        if (afterExpansion)
            afterExpansion();
    });
}

LabelRunResult runLabelTable(LabelTable& table, TfrxReport& report, const QString& templateFile, const ShowReport& show,
    const std::function<void()>& expand)
{
    // Built before expand runs, so a LabelError from the expansion still closes the table on the
    // way out; it lives until return, after show has read every record.
    const CloseAtEnd closeAtEnd(table);
    expand();

    LabelRunResult result;
    // Counted before the template loads, so labelCount holds what expand produced even if loading
    // or showing then fails.
    result.labelCount = table.RecordCount();
    try {
        const QString& path = templateFile;
        // Existence is tested before loading so a failed load can be told apart: no file gives
        // Absent, a file that fails to load gives Damaged.
        const bool present = QFileInfo::exists(path);
        const bool loaded = report.LoadFromFile(path);
        result.templateState = !present ? LabelRunResult::Template::Absent
            : loaded                    ? LabelRunResult::Template::Loaded
                                        : LabelRunResult::Template::Damaged;
        result.templateErrors = report.Errors();
        if (show)
            show(report);
        // Set only when show returns without throwing; an empty show callback still counts as
        // shown.
        result.shown = true;
    } catch (const std::exception& e) {
        result.escapedError = QString::fromUtf8(e.what());
    } catch (...) {
        result.escapedError = QStringLiteral("unknown error");
    }
    // Read after the try in every case, so errors the report recorded before an exception escaped
    // are still returned.
    result.reportErrors = report.Errors();
    return result;
}

} // namespace labelapp
