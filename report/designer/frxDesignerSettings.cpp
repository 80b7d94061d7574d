/*
 * Reads and writes the designer preferences through a default-constructed QSettings, under the
 * group "Designer". Load starts from the struct's defaults and replaces each field with the stored
 * value, rejecting out-of-range numbers and unknown units. Save writes every field back as it
 * stands.
 */
#include "report/designer/frxDesignerSettings.h"

#include <QSettings>
#include <algorithm>

namespace report {

DesignerSettings DesignerSettings::Load()
{
    QSettings s;
    s.beginGroup(QStringLiteral("Designer"));
    DesignerSettings r;
    // A damaged value falls back to the default instead of an unusable view.
    r.zoom = std::clamp(s.value(QStringLiteral("Zoom"), r.zoom).toDouble(), 0.25, 8.0);
    const double grid = s.value(QStringLiteral("GridSize"), r.gridSize).toDouble();
    r.gridSize = grid >= 1 && grid <= 100 ? grid : r.gridSize;
    r.showGrid = s.value(QStringLiteral("ShowGrid"), r.showGrid).toBool();
    r.snapToGrid = s.value(QStringLiteral("SnapToGrid"), r.snapToGrid).toBool();
    // Only the three units the inspector knows are accepted; any other stored text leaves "mm".
    const QString units = s.value(QStringLiteral("Units"), r.units).toString();
    if (units == QLatin1String("mm") || units == QLatin1String("in") || units == QLatin1String("px"))
        r.units = units;
    r.lastFolder = s.value(QStringLiteral("LastFolder")).toString();
    r.geometry = s.value(QStringLiteral("Geometry")).toByteArray();
    return r;
}

void DesignerSettings::Save() const
{
    QSettings s;
    s.beginGroup(QStringLiteral("Designer"));
    s.setValue(QStringLiteral("Zoom"), zoom);
    s.setValue(QStringLiteral("GridSize"), gridSize);
    s.setValue(QStringLiteral("ShowGrid"), showGrid);
    s.setValue(QStringLiteral("SnapToGrid"), snapToGrid);
    s.setValue(QStringLiteral("Units"), units);
    s.setValue(QStringLiteral("LastFolder"), lastFolder);
    s.setValue(QStringLiteral("Geometry"), geometry);
}

} // namespace report
