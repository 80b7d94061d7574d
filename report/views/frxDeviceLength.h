#pragma once
// Lengths in device pixels for the views' drawing: rounded, and kept so far
// inside the integer range that adding one to a device coordinate (also
// bounded, see TfrxView::BeginDraw) cannot overflow whatever a template holds.
#include "platform/system/Rounding.h"

#include <algorithm>

namespace report {

[[nodiscard]] inline int deviceLength(double v) { return std::clamp(platform::roundToInt(v), -(1 << 28), 1 << 28); }

} // namespace report
