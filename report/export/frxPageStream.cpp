/*
 * Decides whether a report can be laid out and exported one page at a time, and drives that
 * layout. canStream looks for "TotalPages" in the report's variable expressions and in the text
 * properties of every object under the report. streamReport calls the stream's Begin, installs a
 * page-done callback that hands each finished page to Page, runs PrepareReport, then removes the
 * callback and calls End. streamToFile runs streamReport inside a staged write, making the stream
 * on the staging device and telling a stream failure apart from a layout failure by whether the
 * reason is empty.
 */
#include "report/export/frxPageStream.h"

#include "report/engine/frxReport.h"
#include "report/export/frxExport.h"
#include "report/export/frxExportFiles.h"

#include <QMetaProperty>
#include <QRegularExpression>

namespace {

bool mentionsTotalPages(const QString& text) { return text.contains(u"TotalPages", Qt::CaseInsensitive); }

// Every text property of the object and all its children.
bool anyTextMentionsTotalPages(const QObject& object)
{
    // Properties are found through Qt's meta-object system, so only declared properties are
    // searched, inherited ones included.
    const QMetaObject* meta = object.metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // A string property counts when it contains the word anywhere, in any letter case.
        if (property.metaType().id() == QMetaType::QString && mentionsTotalPages(property.read(&object).toString()))
            return true;
        if (property.metaType().id() == QMetaType::QStringList
            && property.read(&object).toStringList().indexOf(
                   QRegularExpression(QStringLiteral("TotalPages"), QRegularExpression::CaseInsensitiveOption))
                >= 0)
            return true;
    }
    // Recursion covers the whole object tree, so a band nested several levels deep is still found.
    for (const QObject* child : object.children())
        if (anyTextMentionsTotalPages(*child))
            return true;
    return false;
}

} // namespace

namespace report {

bool canStream(const TfrxReport& report)
{
    for (const TfrxReport::Variable& v : report.Variables())
        if (mentionsTotalPages(v.expression))
            return false;
    for (const QObject* child : report.children())
        if (anyTextMentionsTotalPages(*child))
            return false;
    return true;
}

bool streamReport(TfrxReport& report, report::PageStream& stream, QString& error)
{
    if (!stream.Begin(report, error))
        return false;
    QString pageError;
    bool pageFailed = false;
    // The callback captures locals of this call by reference; returning false tells the layout to
    // stop after this page.
    report.SetPageDone([&](int index) {
        pageFailed = !stream.Page(report, index, pageError);
        return !pageFailed;
    });
    const bool laidOut = report.PrepareReport(true, false);
    // The callback is removed before any return, because it refers to `stream` and `pageError`,
    // which do not outlive this call.
    report.SetPageDone({});
    // A stream failure is checked first, so its reason wins even though the stopped layout also
    // reports failure.
    if (pageFailed) {
        error = pageError;
        return false;
    }
    // A layout that failed by itself gives an empty reason; its own errors stay in the report.
    if (!laidOut) {
        error.clear();
        return false;
    }
    return stream.End(report, error);
}

ExportResult streamToFile(
    TfrxReport& report, const QString& fileName, report::ExportFiles& staging, const PageStreamMaker& make)
{
    ExportResult result;
    bool laidOut = true;
    result.ok = staging.Write(
        fileName,
        [&](QIODevice& out, QString& error) {
            const std::unique_ptr<report::PageStream> stream = make(out);
            if (report::streamReport(report, *stream, error))
                return true;
            // An empty reason marks a layout that failed or stopped without a reason of its own; a
            // non-empty one comes from the stream.
            laidOut = !error.isEmpty();
            return false;
        },
        result.error);
    // A layout that stopped says nothing of its own: its errors are the report's.
    if (!laidOut)
        result.error.clear();
    return result;
}

} // namespace report
