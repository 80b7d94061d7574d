/*
 * Keeps the preview's preferences in the "Preview" group of QSettings, with Load and Save using
 * the same keys. The zoom mode is stored by name. A missing or unknown name loads as Percent,
 * missing strings load empty, and the case option defaults to false.
 */
#include "report/preview/frxPreviewSettings.h"

#include <QSettings>

namespace {

// Percent leaves the switch through break so that the one return after it also covers any value
// outside the enumerators.
QString zoomModeName(report::ZoomMode mode)
{
    switch (mode) {
    case report::ZoomMode::PageWidth:
        return QStringLiteral("PageWidth");
    case report::ZoomMode::WholePage:
        return QStringLiteral("WholePage");
    case report::ZoomMode::Percent:
        break;
    }
    return QStringLiteral("Percent");
}

} // namespace

namespace report {

PreviewSettings PreviewSettings::Load()
{
    QSettings s;
    s.beginGroup(QStringLiteral("Preview"));
    PreviewSettings result;
    const QString mode = s.value(QStringLiteral("ZoomMode")).toString();
    // Compared through the same helper that Save writes with, so the stored names and the ones
    // read back cannot drift apart.
    if (mode == zoomModeName(report::ZoomMode::PageWidth))
        result.zoomMode = report::ZoomMode::PageWidth;
    else if (mode == zoomModeName(report::ZoomMode::WholePage))
        result.zoomMode = report::ZoomMode::WholePage;
    result.exportFolder = s.value(QStringLiteral("ExportFolder")).toString();
    result.reportFolder = s.value(QStringLiteral("ReportFolder")).toString();
    result.findText = s.value(QStringLiteral("FindText")).toString();
    result.findCaseSensitive = s.value(QStringLiteral("FindCaseSensitive"), false).toBool();
    return result;
}

void PreviewSettings::Save() const
{
    QSettings s;
    s.beginGroup(QStringLiteral("Preview"));
    s.setValue(QStringLiteral("ZoomMode"), zoomModeName(zoomMode));
    s.setValue(QStringLiteral("ExportFolder"), exportFolder);
    s.setValue(QStringLiteral("ReportFolder"), reportFolder);
    s.setValue(QStringLiteral("FindText"), findText);
    s.setValue(QStringLiteral("FindCaseSensitive"), findCaseSensitive);
}

} // namespace report
