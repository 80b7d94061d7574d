#pragma once
// Small value types of the report engine shared by its objects.
#include <QObject>

namespace frx {
Q_NAMESPACE

enum TfrxHAlign { haLeft, haRight, haCenter, haBlock };
Q_ENUM_NS(TfrxHAlign)

enum TfrxFrameType { ftLeft = 1, ftRight = 2, ftTop = 4, ftBottom = 8 };
Q_ENUM_NS(TfrxFrameType)

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
Q_ENUM_NS(TBrushStyle)

enum TCursor { crDefault = 0, crArrow = -2, crCross = -3, crIBeam = -4, crHandPoint = -21 };
Q_ENUM_NS(TCursor)

} // namespace frx

// Bounds of an object in report pixels (right and bottom are edges).
struct TfrxRect {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
    bool operator==(const TfrxRect&) const = default;
};
