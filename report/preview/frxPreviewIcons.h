#pragma once
// The preview's tool bar pictures, drawn here so that each says what its
// command does on every desktop (the platform's stock set has no printer
// and no magnifier, and a floppy disk means saving). A desktop icon theme
// that has the usual freedesktop name wins.
#include <QIcon>

namespace report {

enum class PreviewIcon { Print, Export, ZoomIn, ZoomOut, PageWidth, WholePage, First, Prior, Next, Last, Find };

[[nodiscard]] QIcon previewIcon(PreviewIcon kind);

} // namespace report
