#include "tools/bcgen/SymbolFamily.h"

namespace bcgen {

// Not built yet.
std::unique_ptr<SymbolFamily> makeQrFamily() { return nullptr; }

} // namespace bcgen
