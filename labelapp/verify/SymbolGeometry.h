#pragma once
// Where a drawn barcode element's bars or modules lie, how wide its
// narrowest module is and how much quiet zone its symbology needs on each
// side: what is measured against the printer's dots, the label's edges and
// the texts beside the symbol.
#include <QString>
#include <array>

class TfrxView;

namespace labelapp {

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0; // report pixels, on the band
    [[nodiscard]] bool overlaps(const Box& o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

enum class Side { Left, Top, Right, Bottom };

struct SymbolGeometry {
    Box symbol; // the bars, or the modules
    double module = 0; // the narrowest bar or module, report pixels
    std::array<double, 4> quietModules {}; // needed beyond `symbol`, by Side
};

// The geometry of a linear or two-dimensional element as its last drawing
// or encoding sized it. Other views give an empty box.
[[nodiscard]] SymbolGeometry symbolGeometry(TfrxView& view);

[[nodiscard]] const char* sideName(Side side);

} // namespace labelapp
