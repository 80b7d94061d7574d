#pragma once
// The engine's resource strings by key, in English. An unknown key gives
// the key itself, so a missing text shows up plainly instead of blank.
#include <QString>

namespace report {

[[nodiscard]] QString resourceText(const QString& key);

} // namespace report
