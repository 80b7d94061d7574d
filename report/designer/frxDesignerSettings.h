#pragma once
// The designer's preferences of the current user, kept under the program's
// own organisation and application name (QCoreApplication, which the
// program sets), group "Designer": zoom, grid and snap, the
// inspector's unit, the window's geometry and the folder of the last
// template.
#include <QByteArray>
#include <QString>

namespace report {

struct DesignerSettings {
    double zoom = 1.0;
    double gridSize = 8; // report pixels (about 2 mm)
    bool showGrid = true;
    bool snapToGrid = true;
    // The inspector's unit of positions and sizes: "mm", "in" or "px".
    QString units = QStringLiteral("mm");
    QString lastFolder;
    QByteArray geometry;

    [[nodiscard]] static DesignerSettings Load();
    void Save() const;
};

} // namespace report
