/*
 * Turns an encoded symbol into pixels without any label element. layoutSymbol places dark
 * rectangles on a white page sized from RenderOptions, and toSvg or toPng then writes that Picture
 * as bytes. Linear symbols become a row of full or short bars, and matrix symbols become one
 * square per dark module. Every coordinate is already in pixels, so the writers only copy
 * rectangles.
 */
#include "tools/bcgen/Render.h"

#include "barcode/matrix/frxBarcode2DBase.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <stdexcept>

namespace bcgen {

Picture layoutSymbol(const Symbol& symbol, const RenderOptions& o)
{
    Picture p;
    // Margin and height are in modules, and multiplying by scale gives pixels: the default 10
    // modules at scale 3 is 30 pixels of white.
    const int m = o.margin * o.scale;
    if (symbol.isLinear()) {
        // With height 50 and scale 3, bars are 150 pixels tall and short bars 60, so a short bar's
        // top sits 90 pixels below a full bar's top.
        const int barHeight = o.height * o.scale;
        // Short bars stand on the bottom edge at 2/5 of the bar height.
        const int shortHeight = barHeight * 2 / 5;
        int x = m;
        for (const auto& e : symbol.linear) {
            const int w = e.width * o.scale;
            // Kinds other than Bar and ShortBar draw nothing but still advance x, which is how
            // spaces take their width.
            if (e.kind == ElementKind::Bar)
                p.dark.push_back({x, m, w, barHeight});
            else if (e.kind == ElementKind::ShortBar)
                p.dark.push_back({x, m + barHeight - shortHeight, w, shortHeight});
            x += w;
        }
        p.width = x + m;
        p.height = barHeight + 2 * m;
        return p;
    }
    const int stride = PackedRowStride(symbol.columns);
    for (int r = 0; r < symbol.rows; ++r) {
        for (int c = 0; c < symbol.columns; ++c) {
            // Each row takes stride bytes, most significant bit first: column 10 is byte 1 of its
            // row with mask 0x20. Bytes past the end of the packed data count as light.
            const std::size_t index = static_cast<std::size_t>(r) * stride + c / 8;
            if (index < symbol.packed.size() && (symbol.packed[index] & (0x80 >> (c % 8))))
                p.dark.push_back({m + c * o.scale, m + r * o.scale, o.scale, o.scale});
        }
    }
    p.width = symbol.columns * o.scale + 2 * m;
    p.height = symbol.rows * o.scale + 2 * m;
    return p;
}

std::string toSvg(const Picture& p)
{
    std::string s;
    s.reserve(128 + p.dark.size() * 48);
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + std::to_string(p.width)
        + "\" height=\"" + std::to_string(p.height) + "\" viewBox=\"0 0 " + std::to_string(p.width) + " "
        + std::to_string(p.height) + "\" shape-rendering=\"crispEdges\">\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n<g fill=\"#000000\">\n";
    for (const auto& r : p.dark)
        s += "<rect x=\"" + std::to_string(r.x) + "\" y=\"" + std::to_string(r.y) + "\" width=\""
            + std::to_string(r.w) + "\" height=\"" + std::to_string(r.h) + "\"/>\n";
    s += "</g>\n</svg>\n";
    return s;
}

std::string toPng(const Picture& p)
{
    // A picture with no area, or with more than 400 million pixels, is refused before any image
    // memory is allocated.
    if (p.width <= 0 || p.height <= 0 || static_cast<long long>(p.width) * p.height > 400'000'000LL)
        throw std::runtime_error("picture size out of range");
    QImage image(p.width, p.height, QImage::Format_Grayscale8);
    image.fill(255);
    for (const auto& r : p.dark)
        for (int y = r.y; y < r.y + r.h; ++y)
            std::fill_n(image.scanLine(y) + r.x, r.w, 0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded into the in-memory buffer, and its bytes are then copied into the
    // returned string.
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("cannot write PNG");
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace bcgen
