#pragma once
// Small value types of the report engine shared by its objects.
#include <QObject>

namespace frx {
Q_NAMESPACE

enum TfrxHAlign { haLeft, haRight, haCenter, haBlock };
Q_ENUM_NS(TfrxHAlign)

enum TfrxVAlign { vaTop, vaBottom, vaCenter };
Q_ENUM_NS(TfrxVAlign)

// How a text view turns the values of its expressions into text.
enum TfrxFormatKind { fkText, fkNumeric, fkDateTime, fkBoolean };
Q_ENUM_NS(TfrxFormatKind)

// skDiagonal1 runs from the top-left to the bottom-right corner,
// skDiagonal2 from the bottom-left to the top-right.
enum TfrxShapeKind { skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond, skDiagonal1, skDiagonal2 };
Q_ENUM_NS(TfrxShapeKind)

enum TfrxFrameType { ftLeft = 1, ftRight = 2, ftTop = 4, ftBottom = 8 };
Q_ENUM_NS(TfrxFrameType)

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
Q_ENUM_NS(TBrushStyle)

enum TCursor { crDefault = 0, crArrow = -2, crCross = -3, crIBeam = -4, crHandPoint = -21 };
Q_ENUM_NS(TCursor)

enum TPrinterOrientation { poPortrait, poLandscape };
Q_ENUM_NS(TPrinterOrientation)

// What the designer may not do to an object; rfDontModify locks it whole.
enum TfrxRestriction {
    rfDontModify = 0x1,
    rfDontSize = 0x2,
    rfDontMove = 0x4,
    rfDontDelete = 0x8,
};
Q_DECLARE_FLAGS(TfrxRestrictions, TfrxRestriction)
Q_FLAG_NS(TfrxRestrictions)

enum TfrxPreviewButton {
    pbPrint = 0x1,
    pbLoad = 0x2,
    pbSave = 0x4,
    pbExport = 0x8,
    pbZoom = 0x10,
    pbFind = 0x20,
    pbOutline = 0x40,
    pbPageSetup = 0x80,
    pbTools = 0x100,
    pbEdit = 0x200,
    pbNavigator = 0x400,
    pbExportQuick = 0x800,
    pbNoClose = 0x1000,
};
Q_DECLARE_FLAGS(TfrxPreviewButtons, TfrxPreviewButton)
Q_FLAG_NS(TfrxPreviewButtons)
} // namespace frx
Q_DECLARE_OPERATORS_FOR_FLAGS(frx::TfrxPreviewButtons)
Q_DECLARE_OPERATORS_FOR_FLAGS(frx::TfrxRestrictions)

namespace report {

// Bounds of an object in report pixels (right and bottom are edges).
struct Rect {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
    bool operator==(const report::Rect&) const = default;
};

} // namespace report
