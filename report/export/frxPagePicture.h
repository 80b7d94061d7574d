#pragma once
// Page pictures in fewer bits: a label sheet is mostly black on white, and
// compressing three colour channels of it is most of what writing a PNG
// costs. One bit a pixel compresses about twenty times faster than colour,
// eight bits about two and a half times.
#include <QImage>

namespace report {

// The picture unchanged when any pixel has colour. Else one bit a pixel,
// split at mid-grey, when its grey is only the smoothed edges of text and
// slanted lines (at most one pixel in twenty grey, next to no grey pixel
// amid grey ones), which the label printers print in black or white too:
// bars and modules are drawn without smoothing, so symbols keep every
// module exactly. A page with grey areas (a grey picture or fill, or text
// too small for its resolution) becomes 8-bit grey, exactly as drawn. The
// resolution stays.
[[nodiscard]] QImage compactPicture(const QImage& picture);

} // namespace report
