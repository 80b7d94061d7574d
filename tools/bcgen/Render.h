#pragma once
// Pictures of a symbol straight from its modules: dark rectangles on white.
#include "tools/bcgen/SymbolFamily.h"

#include <string>
#include <vector>

namespace bcgen {

struct RenderOptions {
    int scale = 3; // pixels per module
    int margin = 10; // modules of white on each side
    int height = 50; // bar height of linear symbols, modules
};

struct Rect {
    int x, y, w, h; // pixels
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rect> dark;
};

[[nodiscard]] Picture layoutSymbol(const Symbol& symbol, const RenderOptions& options);
[[nodiscard]] std::string toSvg(const Picture& picture);
// PNG bytes (one-bit grey); throws std::runtime_error when writing fails.
[[nodiscard]] std::string toPng(const Picture& picture);

} // namespace bcgen
