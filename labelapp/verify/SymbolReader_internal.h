#pragma once
// The reader with its library named, for the test of what verifying says
// when the library is not installed.
#include "labelapp/verify/SymbolReader.h"

#include <string>

namespace labelapp::internal {

[[nodiscard]] std::vector<QByteArray> readSymbolsWith(
    const QImage& picture, SymbolReader reader, const std::string& soname);

} // namespace labelapp::internal
