#pragma once
// The 16 x 16 pictures of the window's two buttons, drawn here rather than
// shipped as files; QIcon derives the disabled state from them.
#include <QIcon>

namespace labelapp {

[[nodiscard]] QIcon barcodePicture(); // "Bar Code ": bars of a symbol
[[nodiscard]] QIcon exitPicture(); // "Exit": a door with an arrow leaving

} // namespace labelapp
