#pragma once
// The picture of the download button: an arrow into a tray, drawn here in a
// normal and a greyed disabled state.
#include <QIcon>

namespace updater {

[[nodiscard]] QIcon downloadButtonPicture();

} // namespace updater
