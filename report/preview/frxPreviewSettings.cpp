#include "report/preview/frxPreviewSettings.h"

#include <QSettings>

namespace {

QString zoomModeName(TfrxZoomMode mode)
{
    switch (mode) {
    case TfrxZoomMode::PageWidth:
        return QStringLiteral("PageWidth");
    case TfrxZoomMode::WholePage:
        return QStringLiteral("WholePage");
    case TfrxZoomMode::Percent:
        break;
    }
    return QStringLiteral("Percent");
}

} // namespace

TfrxPreviewSettings TfrxPreviewSettings::Load()
{
    QSettings s;
    s.beginGroup(QStringLiteral("Preview"));
    TfrxPreviewSettings result;
    const QString mode = s.value(QStringLiteral("ZoomMode")).toString();
    if (mode == zoomModeName(TfrxZoomMode::PageWidth))
        result.zoomMode = TfrxZoomMode::PageWidth;
    else if (mode == zoomModeName(TfrxZoomMode::WholePage))
        result.zoomMode = TfrxZoomMode::WholePage;
    result.exportFolder = s.value(QStringLiteral("ExportFolder")).toString();
    result.reportFolder = s.value(QStringLiteral("ReportFolder")).toString();
    result.findText = s.value(QStringLiteral("FindText")).toString();
    result.findCaseSensitive = s.value(QStringLiteral("FindCaseSensitive"), false).toBool();
    return result;
}

void TfrxPreviewSettings::Save() const
{
    QSettings s;
    s.beginGroup(QStringLiteral("Preview"));
    s.setValue(QStringLiteral("ZoomMode"), zoomModeName(zoomMode));
    s.setValue(QStringLiteral("ExportFolder"), exportFolder);
    s.setValue(QStringLiteral("ReportFolder"), reportFolder);
    s.setValue(QStringLiteral("FindText"), findText);
    s.setValue(QStringLiteral("FindCaseSensitive"), findCaseSensitive);
}
