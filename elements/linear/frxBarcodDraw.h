#pragma once
// Painting of a linear symbol: the bars and the human-readable text are
// recorded as a picture in module units and drawn stretched onto the target
// rectangle, so the text grows and shrinks with the bars.
#include "barcode/linear/frxBarcod.h"
#include "platform/qtgui/Canvas.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Paints the encoder's current symbol into rect of canvas. Encodes first, so
// it fails as EncodeModules does; Height, Left and Top of the encoder are set
// for the picture.
void DrawBarcode(TfrxBarcode& barcode, platform::Canvas& canvas, const platform::Rect& rect, bool showText);

// The text printed under the bars: the encoder's text, for the Code 128
// family without its control sequences ("&FNC1;" included).
[[nodiscard]] std::string PrintedText(TfrxBarcodeType typ, std::string_view text);

// One piece of printed text: its characters, the x of its origin and the
// module columns b to e its box spans.
struct TfrxTextPart {
    std::u16string text;
    int x;
    int b;
    int e;
};

// The text parts of a symbol w modules wide. The digits of EAN and UPC stand
// in boxes between the guard bars (the number system digit left of them);
// other texts are centred, measured with textWidth.
[[nodiscard]] std::vector<TfrxTextPart> TextParts(
    TfrxBarcodeType typ, const std::u16string& text, int w, const std::function<int(const std::u16string&)>& textWidth);

// Turning of a module-unit point by theta (radians) and the offset that
// brings the turned w x h symbol back into the picture.
[[nodiscard]] platform::Point RotatePoint(double x, double y, double theta);
[[nodiscard]] platform::Point RotationOffset(int w, int h, double theta);
