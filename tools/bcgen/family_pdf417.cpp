#include "tools/bcgen/SymbolFamily.h"

namespace bcgen {

// Not built yet.
std::unique_ptr<SymbolFamily> makePdf417Family() { return nullptr; }

} // namespace bcgen
