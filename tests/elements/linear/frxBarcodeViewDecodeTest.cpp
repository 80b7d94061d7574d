// zbar reads what the linear element draws, human-readable text included,
// at every rotation; and a sheet of every symbology at every rotation is
// saved for a look (test-out/linear-elements.png).
#include "elements/linear/frxBarcode.h"
#include "support/DecodeImage.h"
#include "support/RenderView.h"

#include <QDir>
#include <QMetaEnum>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using T = frxBarcodeTypes::TfrxBarcodeType;

struct Row {
    T type;
    const char* text;
    bool checksum;
    std::vector<std::string> zbarOptions;
    const char* expected;
};

// The bars 60 report pixels long; room around for the digits outside the frame.
QImage render(TfrxBarCodeView& v, double scale)
{
    if (v.Rotation() == 0 || v.Rotation() == 180)
        v.SetHeight(60);
    else
        v.SetWidth(60);
    return testsupport::renderView(v, scale, 20);
}

const Row kRows[] = {
    { T::bcCodeEAN13, "590123412345", true, {}, "5901234123457" },
    { T::bcCodeEAN8, "9638507", true, {}, "96385074" },
    { T::bcCodeEAN8, "1234567", true, {}, "12345670" },
    { T::bcCodeUPC_A, "036000291450", true, { "-Supca.enable" }, "036000291452" },
    { T::bcCodeUPC_E0, "0123450", true, { "-Supce.enable" }, "00123457" },
    { T::bcCode39, "TAGPRESS 39", false, {}, "TAGPRESS 39" },
    { T::bcCode93, "CODE-93", false, {}, "CODE-93" },
    { T::bcCode128, "Stock 0042-AB", false, {}, "Stock 0042-AB" },
    { T::bcCode128C, "12345678", false, {}, "12345678" },
    { T::bcCode_2_5_interleaved, "12345670", false, { "-Si25.enable" }, "12345670" },
    { T::bcCodeCodabar, "123456", false, { "-Scodabar.enable" }, "A123456B" },
};

TEST(LinearElementDecode, ZbarReadsEveryRotation)
{
    if (testsupport::runProcess({ "zbarimg", "--version" }).exitCode != 0)
        GTEST_SKIP() << "zbarimg is not installed";
    for (const auto& row : kRows) {
        for (int rotation : { 0, 90, 180, 270 }) {
            TfrxBarCodeView v;
            v.SetBarType(row.type);
            v.SetText(row.text);
            v.SetCalcCheckSum(row.checksum);
            v.SetRotation(rotation);
            v.SetZoom(1);
            const auto read = testsupport::zbarRead(render(v, 3), row.zbarOptions);
            EXPECT_EQ(read.out, row.expected) << QMetaEnum::fromType<T>().valueToKey(row.type) << " at " << rotation;
        }
    }
}

TEST(LinearElementDecode, SheetOfEverySymbologyAndRotation)
{
    const QString dir = QStringLiteral(TAGPRESS_BINARY_DIR "/test-out");
    QDir().mkpath(dir);
    const int cell = 260;
    const int rowHeight = 240;
    QImage sheet(4 * cell, kBarcodeTypeCount * rowHeight, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    platform::Canvas c(p);
    const char* texts[kBarcodeTypeCount] = { "1234567890", "123456", "123456", "CODE39", "Code 39", "Code128",
        "CODE128A", "Code128B", "12345678", "CODE93", "Code 93", "123456", "12345", "A123B", "1234567", "590123412345",
        "03600029145", "123456", "123456", "12", "12345", "12345", "EAN128A", "Ean128B", "123456" };
    for (int t = 0; t < kBarcodeTypeCount; ++t) {
        for (int r = 0; r < 4; ++r) {
            TfrxBarCodeView v;
            v.SetBarType(static_cast<T>(t));
            v.SetText(texts[t]);
            v.SetCalcCheckSum(true);
            v.SetRotation(r * 90);
            v.SetLeft(20 + r * cell);
            v.SetTop(20 + t * rowHeight);
            if (r % 2 == 0)
                v.SetHeight(50);
            else
                v.SetWidth(50);
            v.Draw(c, 1, 1, 0, 0);
        }
    }
    p.end();
    ASSERT_TRUE(sheet.save(dir + "/linear-elements.png"));
}

} // namespace
