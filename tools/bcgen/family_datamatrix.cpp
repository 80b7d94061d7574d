#include "tools/bcgen/SymbolFamily.h"

namespace bcgen {

// Not built yet.
std::unique_ptr<SymbolFamily> makeDataMatrixFamily() { return nullptr; }

} // namespace bcgen
