#pragma once
// A barcode element printed alone on its label at the printer's resolution,
// thresholded to the printer's two tones. Beyond the label's edges the
// picture is dark: a scanner may see anything there (the backing, the next
// label's print), and a symbol whose quiet zone the edge cuts must show it.
#include "labelapp/verify/SymbolGeometry.h"

#include <QImage>

class TfrxView;

namespace labelapp {

// Report pixels of dark drawn around the label.
inline constexpr double kBeyondLabel = 24;

// The part `window` (report pixels on the band; the label is 0, 0,
// labelWidth, labelHeight) of what `view` prints, as printing draws it, so
// the element takes the size of its symbol. A null picture: the window is
// empty or too large to picture at that resolution.
[[nodiscard]] QImage printedPicture(TfrxView& view, double labelWidth, double labelHeight, int dpi, Box window);
// The whole label with the dark around it.
[[nodiscard]] QImage printedPicture(TfrxView& view, double labelWidth, double labelHeight, int dpi);

// Whether `view` prints any dot inside `window`: its ink, not its frame.
[[nodiscard]] bool printsInside(TfrxView& view, int dpi, Box window);

} // namespace labelapp
