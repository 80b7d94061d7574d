#pragma once
// What the exports that are not pictures of the page (HTML, spreadsheets)
// take from a view on a prepared page: the text of a text view with its
// look, or the view drawn alone as a picture of its own bounds.
#include "platform/system/Font.h"
#include "report/model/frxTypes.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>
#include <optional>

class TfrxView;

namespace report {

struct ExportText {
    QRectF bounds; // report pixels on the page
    QString text;
    platform::Font font;
    frx::TfrxHAlign hAlign = frx::haLeft;
    frx::TfrxVAlign vAlign = frx::vaTop;
    bool wordWrap = true;
    int rotation = 0; // 0, 90, 180 or 270
    platform::TColor fill = platform::clNone;
    int frameSides = 0; // TfrxFrameType flags
    double frameWidth = 1;
    platform::TColor frameColor = platform::clBlack;
    double gapX = 0;
    double gapY = 0;
};

// The text of a text view (after its data step) placed by the offset the
// page visit gives; nothing for any other view.
[[nodiscard]] std::optional<ExportText> exportTextOf(TfrxView& view, double offsetX, double offsetY);

// What a view draws on, in report pixels on the page, with room for its
// frame; empty when it draws nothing.
[[nodiscard]] QRectF exportBoundsOf(TfrxView& view, double offsetX, double offsetY);

// The view drawn alone over `bounds` (from report::exportBoundsOf): an SVG
// document of vector shapes, or a picture at `dpi` that says its dpi.
[[nodiscard]] QByteArray exportViewSvg(TfrxView& view, const QRectF& bounds, double offsetX, double offsetY);
[[nodiscard]] QImage exportViewImage(TfrxView& view, const QRectF& bounds, double offsetX, double offsetY, int dpi);
// The picture as PNG bytes; empty when it cannot be encoded.
[[nodiscard]] QByteArray pngBytes(const QImage& image);

// "#rrggbb" of a colour of the platform's 0x00BBGGRR form.
[[nodiscard]] QString htmlColor(platform::TColor color);

} // namespace report
