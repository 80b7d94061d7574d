#include "barcode/matrix/frxBarcode2DBase.h"

#include <gtest/gtest.h>

namespace {

// A stand-in encoder: fills a square image with a checkerboard.
class CheckerEncoder : public TfrxBarcode2DBase {
public:
    explicit CheckerEncoder(int size)
    {
        // Rows are packed most significant bit first: column c lives in byte c / 8 under bit 0x80
        // >> (c % 8), and a module is dark when r + c is even. With 11 columns the stride is 2 and
        // column 10 is bit 0x20 of byte 1.
        std::vector<std::uint8_t> image(static_cast<std::size_t>(PackedRowStride(size)) * size);
        for (int r = 0; r < size; ++r)
            for (int c = 0; c < size; ++c)
                if ((r + c) % 2 == 0)
                    image[static_cast<std::size_t>(r) * PackedRowStride(size) + c / 8] |= 0x80 >> (c % 8);
        SetImage(std::move(image), size, size);
        PixelWidth = PixelHeight = 4;
    }
};

TEST(Barcode2DBase, DefaultsOfTheBase)
{
    const CheckerEncoder e(0);
    EXPECT_TRUE(e.ShowText());
    EXPECT_EQ(e.Rotation(), 0);
    EXPECT_EQ(e.Text(), u"12345678");
    EXPECT_EQ(e.Zoom(), 1.0L);
    EXPECT_TRUE(e.FontScaled());
    EXPECT_EQ(e.Font().Name, "Arial");
    EXPECT_EQ(e.Font().Size, 9);
    EXPECT_EQ(e.Color(), platform::clWhite);
    EXPECT_EQ(e.ColorBar(), platform::clBlack);
    EXPECT_EQ(e.QuietZone, 0);
    EXPECT_TRUE(e.ErrorText().empty());
}

TEST(Barcode2DBase, SizesInReportPixels)
{
    CheckerEncoder e(21); // a version 1 QR symbol's size, modules of 4 pixels
    EXPECT_EQ(e.GetFooterHeight(), 15); // Arial 9 at 96 dpi: |-12| + 12 div 4
    // Width is 21 modules times 4 pixels = 84; height adds the 15-pixel footer while the text is
    // shown.
    EXPECT_EQ(e.GetWidth(), 84);
    EXPECT_EQ(e.GetHeight(), 84 + 15);
    e.SetShowText(false);
    EXPECT_EQ(e.GetHeight(), 84);
    e.QuietZone = 5;
    // The quiet zone is added on both sides: 84 + 2 x 5 = 94.
    EXPECT_EQ(e.GetWidth(), 94);
    EXPECT_EQ(e.GetHeight(), 94);
    platform::Font big;
    big.Size = 20; // height -27: 27 + 6
    e.SetFont(big);
    e.SetShowText(true);
    EXPECT_EQ(e.GetFooterHeight(), 33);
}

TEST(Barcode2DBase, PackedImageContract)
{
    const CheckerEncoder e(11);
    EXPECT_EQ(e.Image().size(), 2u * 11u);
    EXPECT_TRUE(e.IsDark(0, 0));
    EXPECT_FALSE(e.IsDark(0, 1));
    EXPECT_TRUE(e.IsDark(10, 10));
    EXPECT_FALSE(e.IsDark(11, 0)); // outside reads as light, never out of bounds
    EXPECT_FALSE(e.IsDark(-1, 0));
    // 11 columns use only the top 3 bits of the second byte, so its low 5 bits must stay 0.
    EXPECT_EQ(e.Image()[1] & 0x1F, 0); // bits past the last column stay 0
}

TEST(Barcode2DBase, AssignCopiesSettingsNotTheImage)
{
    CheckerEncoder a(5);
    CheckerEncoder b(0);
    a.SetRotation(90);
    a.SetText(u"abc");
    a.SetZoom(2.5L);
    a.QuietZone = 3;
    a.SetErrorText(u"x");
    b.Assign(a);
    EXPECT_EQ(b.Rotation(), 90);
    EXPECT_EQ(b.Text(), u"abc");
    EXPECT_EQ(b.Zoom(), 2.5L);
    EXPECT_EQ(b.QuietZone, 3);
    EXPECT_EQ(b.PixelWidth, 4);
    EXPECT_EQ(b.ErrorText(), u"x");
    // Assign leaves b's own empty image, and PixelWidth 4 is b's from its constructor, not a
    // copied value.
    EXPECT_EQ(b.ModuleColumns(), 0);
}

} // namespace
