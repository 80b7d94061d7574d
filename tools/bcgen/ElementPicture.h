#pragma once
// Pictures of a symbol as a label shows it: the label element draws itself,
// human-readable text included, onto a PNG, SVG or PDF page that fits it.
#include <string>

class TfrxView;

namespace bcgen {

struct PictureOptions {
    double scale = 3; // device pixels per report pixel
    int margin = 10; // white on each side, in modules of the symbol
    int barHeight = 50; // linear symbols: bar length in modules
    int rotation = 0;
    double zoom = 1;
    bool showText = true;
    int fontSize = 0; // points; 0 keeps the element's
};

// "png", "svg" or "pdf" bytes; throws std::runtime_error when it cannot.
[[nodiscard]] std::string renderPicture(TfrxView& view, const PictureOptions& options, const std::string& format);

} // namespace bcgen
