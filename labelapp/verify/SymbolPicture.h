#pragma once
// One barcode element printed alone on its label at the printer's
// resolution, thresholded to the printer's two tones. Beyond the label's
// edges the picture is dark: a scanner may see anything there (the backing,
// the next label's print), and a symbol whose quiet zone the edge cuts
// must show it.
#include <QImage>

class TfrxView;

namespace labelapp {

// Report pixels of dark drawn around the label.
inline constexpr double kBeyondLabel = 24;

// `view` stands on a label of labelWidth x labelHeight report pixels (its
// Left and Top are on the label). The element is drawn as printing draws
// it, so it takes the size of its symbol. A null picture: the label is too
// large to picture at that resolution.
[[nodiscard]] QImage printedPicture(TfrxView& view, double labelWidth, double labelHeight, int dpi);

} // namespace labelapp
