#pragma once
// Page pictures in fewer bits: a label sheet is mostly black on white, and
// compressing three colour channels of it is most of what writing a PNG
// costs. One bit a pixel compresses about twenty times faster than colour,
// eight bits about two and a half times.
#include <QImage>

// The picture unchanged when any pixel has colour. Else one bit a pixel,
// split at mid-grey, when at most one pixel in twenty is grey rather than
// black or white: the smoothed edges of text and slanted lines, which the
// label printers print in black or white too (bars and modules are drawn
// without smoothing, so symbols keep every module exactly). A page with
// more grey (a grey picture or fill) becomes 8-bit grey, exactly as drawn.
// The resolution stays.
[[nodiscard]] QImage frxCompactPicture(const QImage& picture);
