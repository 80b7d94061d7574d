#pragma once
// Enumerations of the check box, gradient and cross-tab elements, known to
// the meta-object system so templates store them by name.
#include <QObject>

namespace frxElements {
Q_NAMESPACE

// The mark of a checked box: a cross corner to corner, a tick, the cross
// in a heavier line, or an upright plus.
enum TfrxCheckStyle { csCross, csCheck, csLineCross, csPlus };
Q_ENUM_NS(TfrxCheckStyle)

// What an unchecked box shows: nothing, a cross, or a dash.
enum TfrxUncheckStyle { usEmpty, usCross, usMinus };
Q_ENUM_NS(TfrxUncheckStyle)

// From the begin colour to the end colour: left to right, top to bottom,
// from the edges to the middle column (gsVertCenter) or row
// (gsHorizCenter), or from the rim to the centre as an ellipse or as
// nested rectangles.
enum TfrxGradientStyle { gsHorizontal, gsVertical, gsElliptic, gsRectangle, gsVertCenter, gsHorizCenter };
Q_ENUM_NS(TfrxGradientStyle)
} // namespace frxElements
