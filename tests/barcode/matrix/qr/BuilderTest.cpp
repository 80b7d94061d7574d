// The builder's and TfrxBarcodeQR's setters, quiet zone, blank result and
// module image.
#include "barcode/matrix/qr/frxBarcodeQR.h"
#include "barcode/matrix/qr/frxQRCode_internal.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

TEST(QRBuilder, DefaultsOfTheElementEncoder)
{
    TfrxBarcodeQR qr;
    EXPECT_EQ(qr.Text(), u"12345678");
    EXPECT_EQ(qr.Encoding(), qrAuto);
    EXPECT_EQ(qr.ErrorLevels(), ecL);
    EXPECT_EQ(qr.GetQuietZone(), 0);
    EXPECT_EQ(qr.PixelSize(), 4);
    EXPECT_EQ(qr.PixelHeight, 4);
    // With the element's quiet zone of 0, the columns are the bare symbol: 21 modules for version
    // 1.
    EXPECT_EQ(qr.ModuleColumns(), 21); // numeric, version 1
    EXPECT_EQ(qr.ModuleRows(), 21);
    // Width is modules times pixel size: 21 × 4 = 84.
    EXPECT_EQ(qr.GetWidth(), 84);
    EXPECT_EQ(qr.GetHeight(), 84 + 15); // text band of Arial 9
    qr.SetShowText(false);
    // Hiding the text removes the band, leaving the 84 pixels of the modules.
    EXPECT_EQ(qr.GetHeight(), 84);
    EXPECT_TRUE(qr.ErrorText().empty());

    // A fresh builder has a quiet zone of 4, unlike the element's 0, but it has no data, so Rows
    // is 0 until SetData encodes.
    const TQRCodeBuilder builder;
    EXPECT_EQ(builder.QuietZone(), 4);
    EXPECT_EQ(builder.Rows(), 0);
    EXPECT_TRUE(builder.Data().empty());
}

TEST(QRBuilder, ImageHoldsTheBuilderModules)
{
    TfrxBarcodeQR qr;
    qr.SetQuietZone(3);
    const TQRCodeBuilder& b = qr.Builder();
    // A quiet zone of 3 adds 3 on each side: 21 + 2 × 3 = 27.
    ASSERT_EQ(qr.ModuleColumns(), 27);
    // Each row of the image takes whole bytes: 27 modules need 27 bits, rounded up to 32 bits,
    // which is 4 bytes. So 27 rows give 108 bytes.
    ASSERT_EQ(qr.Image().size(), 4u * 27u);
    for (int r = 0; r < 27; ++r) {
        for (int c = 0; c < 27; ++c)
            ASSERT_EQ(qr.IsDark(r, c), b.IsBlack(r, c)) << r << "," << c;
        // The fourth byte of a row carries modules 24 to 26 and 5 spare bits; the 0x1F mask
        // expects those spare bits low in the byte and all zero.
        EXPECT_EQ(qr.Image()[static_cast<std::size_t>(r) * 4 + 3] & 0x1F, 0) << "padding bits of row " << r;
    }
    // The finder's corner module sits just inside the quiet zone.
    EXPECT_TRUE(qr.IsDark(3, 3));
    // Row 2 still lies in the 3-module quiet zone, so it is light even above the finder's corner.
    EXPECT_FALSE(qr.IsDark(2, 3));
}

TEST(QRBuilder, QuietZoneSetter)
{
    struct Row {
        int value;
        int expectedZone;
        const char* note;
    };
    const Row rows[] = {
        { 101, 0, "above 100: ignored" },
        { -1, 0, "negative: ignored" },
        { 2, 2, "taken" },
        { 100, 100, "the largest taken" },
    };
    for (const Row& r : rows) {
        TfrxBarcodeQR qr;
        qr.SetQuietZone(r.value);
        EXPECT_EQ(qr.GetQuietZone(), r.expectedZone) << r.note;
        // The columns follow 21 + 2 × zone, e.g. 221 for a zone of 100.
        EXPECT_EQ(qr.ModuleColumns(), 21 + 2 * r.expectedZone) << r.note;
    }

    TfrxBarcodeQR plain;
    TfrxBarcodeQR framed;
    framed.SetQuietZone(2);
    ASSERT_EQ(framed.ModuleRows(), 25);
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 25; ++c) {
            // For 25 modules and a zone of 2, the light ring is indices 0, 1, 23 and 24 on either
            // axis.
            const bool ring = r < 2 || c < 2 || r >= 23 || c >= 23;
            // Inside the ring each module equals the unframed symbol's module shifted by 2. The
            // quiet zone only adds a light frame and leaves the symbol as it was.
            ASSERT_EQ(framed.IsDark(r, c), ring ? false : plain.IsDark(r - 2, c - 2)) << r << "," << c;
        }
}

// Which setters encode again on an unchanged value.
TEST(QRBuilder, ReEncodeRules)
{
    struct Row {
        const char* note;
        std::function<void(TQRCodeBuilder&)> change;
        long long encodings;
    };
    const Row rows[] = {
        { "ErrorLevels to its current value", [](TQRCodeBuilder& b) { b.SetErrorLevels(ecL); }, 1 },
        { "ErrorLevels to another value", [](TQRCodeBuilder& b) { b.SetErrorLevels(ecH); }, 1 },
        { "Data to the current text", [](TQRCodeBuilder& b) { b.SetData(u"12345678"); }, 0 },
        { "Data to another text", [](TQRCodeBuilder& b) { b.SetData(u"1"); }, 1 },
        { "Encoding to its current value", [](TQRCodeBuilder& b) { b.SetEncoding(qrAuto); }, 0 },
        { "Encoding to another value", [](TQRCodeBuilder& b) { b.SetEncoding(qrNumeric); }, 1 },
        { "QuietZone to its current value", [](TQRCodeBuilder& b) { b.SetQuietZone(4); }, 0 },
        { "QuietZone out of range", [](TQRCodeBuilder& b) { b.SetQuietZone(101); }, 0 },
        { "QuietZone to another value", [](TQRCodeBuilder& b) { b.SetQuietZone(1); }, 1 },
    };
    for (const Row& r : rows) {
        TQRCodeBuilder builder;
        // The data is set before the count is read, so the first encoding is not part of any row's
        // difference.
        builder.SetData(u"12345678");
        // GenerateCount is a running total shared by all builders, so each row measures the
        // difference around its one change.
        const long long before = qrinternal::GenerateCount();
        r.change(builder);
        EXPECT_EQ(qrinternal::GenerateCount() - before, r.encodings) << r.note;
    }
}

// The same rules one layer up, where every setter also refreshes the image.
TEST(QRBuilder, ElementEncoderReEncodeRules)
{
    struct Row {
        const char* note;
        std::function<void(TfrxBarcodeQR&)> change;
        long long encodings;
    };
    const Row rows[] = {
        { "Text to the current text", [](TfrxBarcodeQR& q) { q.SetText(u"12345678"); }, 0 },
        { "Text to another text", [](TfrxBarcodeQR& q) { q.SetText(u"HELLO"); }, 1 },
        { "ErrorLevels to its current value", [](TfrxBarcodeQR& q) { q.SetErrorLevels(ecL); }, 1 },
        { "Encoding to its current value", [](TfrxBarcodeQR& q) { q.SetEncoding(qrAuto); }, 0 },
        { "Encoding to another value", [](TfrxBarcodeQR& q) { q.SetEncoding(qrUTF8BOM); }, 1 },
        { "QuietZone to its current value", [](TfrxBarcodeQR& q) { q.SetQuietZone(0); }, 0 },
        { "QuietZone out of range", [](TfrxBarcodeQR& q) { q.SetQuietZone(-1); }, 0 },
        { "QuietZone to another value", [](TfrxBarcodeQR& q) { q.SetQuietZone(3); }, 1 },
        { "PixelSize is drawing only", [](TfrxBarcodeQR& q) { q.SetPixelSize(9); }, 0 },
    };
    for (const Row& r : rows) {
        TfrxBarcodeQR qr;
        const long long before = qrinternal::GenerateCount();
        r.change(qr);
        EXPECT_EQ(qrinternal::GenerateCount() - before, r.encodings) << r.note;
        // After every change, including those that do not encode, the element's columns still
        // match its builder's.
        EXPECT_EQ(qr.ModuleColumns(), qr.Builder().Columns()) << r.note;
    }
}

// Indexes far outside the symbol are light, however large.
TEST(QRBuilder, IsBlackOutsideTheSymbol)
{
    TQRCodeBuilder builder;
    builder.SetData(u"12345678");
    // The builder's own default quiet zone of 4 puts the finder's corner at (4, 4) and adds 8 to
    // the 21 modules.
    ASSERT_EQ(builder.Rows(), 21 + 8);
    EXPECT_TRUE(builder.IsBlack(4, 4)); // the finder's corner
    // The extremes of int and the first index past each edge of 0..28 must all read as light.
    const int far[] = { INT_MIN, -1, 29, INT_MAX };
    for (const int a : far) {
        EXPECT_FALSE(builder.IsBlack(a, 10)) << a;
        EXPECT_FALSE(builder.IsBlack(10, a)) << a;
    }
}

TEST(QRBuilder, BlankResultWhenNothingFits)
{
    TfrxBarcodeQR qr;
    // 7090 digits do not fit version 40 at the default level L.
    qr.SetText(std::u16string(7090, u'8'));
    EXPECT_EQ(qr.ModuleColumns(), 0);
    EXPECT_EQ(qr.ModuleRows(), 0);
    EXPECT_TRUE(qr.Image().empty());
    EXPECT_EQ(qr.GetWidth(), 0);
    // A text that does not fit gives an empty result but no error text.
    EXPECT_TRUE(qr.ErrorText().empty());

    qr.SetQuietZone(2);
    // Even with no symbol, the quiet zone still makes a blank 2 + 2 = 4 module square, all light.
    EXPECT_EQ(qr.ModuleColumns(), 4);
    EXPECT_EQ(qr.ModuleRows(), 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FALSE(qr.IsDark(r, c));

    qr.SetText(std::u16string(7089, u'8'));
    // 7089 digits fit version 40, whose 177 modules plus the 2 × 2 zone give 181.
    EXPECT_EQ(qr.ModuleColumns(), 177 + 4);
}

TEST(QRBuilder, AssignCopiesTheOptions)
{
    TfrxBarcodeQR source;
    source.SetEncoding(qrUTF8BOM);
    source.SetErrorLevels(ecQ);
    source.SetQuietZone(5);
    source.SetPixelSize(7);
    source.SetText(u"copy me");
    TfrxBarcodeQR target;
    // Assign copies the encoding, level, zone, pixel size and text, then encodes from them.
    target.Assign(source);
    EXPECT_EQ(target.Encoding(), qrUTF8BOM);
    EXPECT_EQ(target.ErrorLevels(), ecQ);
    EXPECT_EQ(target.GetQuietZone(), 5);
    EXPECT_EQ(target.PixelSize(), 7);
    EXPECT_EQ(target.Text(), u"copy me");
    // The picture is the copied text's, not the default text's.
    EXPECT_EQ(target.Image(), source.Image());
    EXPECT_EQ(target.ModuleColumns(), source.ModuleColumns());
}

} // namespace
