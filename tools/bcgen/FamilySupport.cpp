/*
 * Shared helpers for the families: moduleLines writes a 2D symbol's dark modules as rows of 1 and
 * 0, and unknownFormat throws the UsageError for a format a family does not answer.
 */
#include "barcode/matrix/frxBarcode2DBase.h"
#include "tools/bcgen/SymbolFamily.h"

namespace bcgen {

std::string moduleLines(const TfrxBarcode2DBase& symbol)
{
    std::string s;
    s.reserve(static_cast<std::size_t>(symbol.ModuleRows()) * (symbol.ModuleColumns() + 1));
    for (int r = 0; r < symbol.ModuleRows(); ++r) {
        // Newlines go only between rows, so a 2x3 grid gives 7 characters.
        if (r > 0)
            s += '\n';
        for (int c = 0; c < symbol.ModuleColumns(); ++c)
            s += symbol.IsDark(r, c) ? '1' : '0';
    }
    return s;
}

void unknownFormat(std::string_view format, const Request& request)
{
    throw UsageError("format " + std::string(format) + " is not available for " + request.type);
}

} // namespace bcgen
