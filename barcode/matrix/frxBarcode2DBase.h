#pragma once
// Base of the two-dimensional symbol encoders (QR Code, PDF417, Data Matrix):
// the settings every symbol shares and the packed one-bit module image each
// encoder fills. Sizing lives here; drawing comes through the canvas.
#include "platform/system/Color.h"
#include "platform/system/Font.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Canvas;
}

// Bytes per row of a packed module image of `width` columns.
[[nodiscard]] constexpr int PackedRowStride(int width) { return (width + 7) / 8; }

class TfrxBarcode2DBase {
public:
    TfrxBarcode2DBase();
    virtual ~TfrxBarcode2DBase() = default;
    TfrxBarcode2DBase(const TfrxBarcode2DBase&) = delete;
    TfrxBarcode2DBase& operator=(const TfrxBarcode2DBase&) = delete;

    // Copies the shared settings and the text without re-encoding; encoders
    // extend it with their options.
    virtual void Assign(const TfrxBarcode2DBase& src);

    [[nodiscard]] bool ShowText() const { return FShowText; }
    virtual void SetShowText(bool value);
    [[nodiscard]] int Rotation() const { return FRotation; }
    virtual void SetRotation(int value);
    [[nodiscard]] const std::u16string& Text() const { return FText; }
    virtual void SetText(const std::u16string& value);
    [[nodiscard]] long double Zoom() const { return FZoom; }
    virtual void SetZoom(long double value);
    [[nodiscard]] bool FontScaled() const { return FFontScaled; }
    virtual void SetFontScaled(bool value);
    [[nodiscard]] const platform::Font& Font() const { return FFont; }
    virtual void SetFont(const platform::Font& value);
    [[nodiscard]] platform::TColor Color() const { return FColor; }
    virtual void SetColor(platform::TColor value);
    [[nodiscard]] platform::TColor ColorBar() const { return FColorBar; }
    virtual void SetColorBar(platform::TColor value);
    [[nodiscard]] const std::u16string& ErrorText() const { return FErrorText; }
    virtual void SetErrorText(const std::u16string& value);

    // Sizes in report pixels at zoom 1.
    [[nodiscard]] virtual int GetWidth() const;
    [[nodiscard]] virtual int GetHeight() const;
    [[nodiscard]] int GetFooterHeight() const;

    // Paints the symbol and its text band at device position (x, y); the
    // scales are device pixels per report pixel. Lives in the drawing
    // library (tp_matrix_draw), so the encoders themselves stay Qt-free.
    void Draw2DBarcode(platform::Canvas& g, long double scalex, long double scaley, int x, int y) const;

    int PixelWidth = 2;
    int PixelHeight = 2;
    int QuietZone = 0;

    // The module image: FWidth columns by FHeight rows, packed eight modules
    // to a byte, most significant bit first, each row starting on a byte.
    [[nodiscard]] int ModuleColumns() const { return FWidth; }
    [[nodiscard]] int ModuleRows() const { return FHeight; }
    [[nodiscard]] const std::vector<std::uint8_t>& Image() const { return FImage; }
    [[nodiscard]] bool IsDark(int row, int column) const;

protected:
    // Replaces the module image; the encoders call it after every change.
    void SetImage(std::vector<std::uint8_t> image, int width, int height);
    void ClearImage();

    std::vector<std::uint8_t> FImage;
    int FHeight = 0;
    int FWidth = 0;
    bool FShowText = true;
    int FRotation = 0;
    std::u16string FText = u"12345678";
    long double FZoom = 1.0L;
    bool FFontScaled = true;
    platform::Font FFont;
    platform::TColor FColor = platform::clWhite;
    platform::TColor FColorBar = platform::clBlack;
    std::u16string FErrorText;
};
