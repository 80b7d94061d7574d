// Independent readers read what the two-dimensional element draws, text
// band included, at every rotation: zbar for QR Code, libdmtx for Data
// Matrix. A sheet of the three symbols at every rotation is saved for a look
// (test-out/matrix-elements.png).
#include "elements/matrix/frxBarcode2D.h"
#include "support/DecodeImage.h"
#include "support/RenderView.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using Type = frx2D::TfrxBarcode2DType;

// Renders the element at the given scale with a margin of 10 around it.
QImage render(TfrxBarcode2DView& v, double scale) { return testsupport::renderView(v, scale, 10); }

TEST(Barcode2DElementDecode, ReadersReadEveryRotation)
{
    const bool haveZbar = testsupport::runProcess({ "zbarimg", "--version" }).exitCode == 0;
    const bool haveDmtx = testsupport::runProcess({ "dmtxread", "--version" }).exitCode == 0;
    // Both readers are external programs; if either is missing the test is skipped rather than
    // failed.
    if (!haveZbar || !haveDmtx)
        GTEST_SKIP() << "zbarimg or dmtxread is not installed";
    // The accented letter checks that non-ASCII text survives encoding and zbar's output, which is
    // read back as UTF-8.
    const QString text = QStringLiteral("Stock item 0042 \u00e9");
    for (int rotation : { 0, 90, 180, 270 }) {
        for (double scale : { 1.0, 0.5 }) {
            TfrxBarcode2DView qr;
            qr.SetBarType(Type::bcCodeQR);
            qr.SetText(text);
            qr.SetRotation(rotation);
            EXPECT_EQ(QString::fromStdString(testsupport::zbarRead(render(qr, scale)).out), text)
                << "QR at " << rotation << ", scale " << scale;

            TfrxBarcode2DView dm;
            dm.SetBarType(Type::bcCodeDataMatrix);
            dm.SetText("Stock item 0042");
            dm.SetRotation(rotation);
            // Data Matrix is rendered at twice the QR scale, so even the 0.5 pass gives dmtxread
            // scale 1.
            EXPECT_EQ(testsupport::readWith({ "dmtxread", "-N1" }, render(dm, scale * 2)).out, "Stock item 0042")
                << "Data Matrix at " << rotation << ", scale " << scale;
        }
    }
}

TEST(Barcode2DElementDecode, SheetOfEveryTypeAndRotation)
{
    const QString dir = QStringLiteral(TAGPRESS_BINARY_DIR "/test-out");
    QDir().mkpath(dir);
    // A 4 x 3 grid of 230-pixel cells: columns are rotations, rows the three symbol types cast
    // from 0, 1 and 2.
    QImage sheet(4 * 230, 3 * 230, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    platform::Canvas c(p);
    for (int t = 0; t < 3; ++t)
        for (int r = 0; r < 4; ++r) {
            TfrxBarcode2DView v;
            v.SetBarType(static_cast<Type>(t));
            v.SetText("tagpress 12345");
            v.SetRotation(r * 90);
            v.SetLeft(20 + r * 230);
            v.SetTop(20 + t * 230);
            // Draw places each symbol by its own Left and Top, so the origin passed here is zero.
            v.Draw(c, 1, 1, 0, 0);
        }
    p.end();
    // Only saving is checked; the sheet exists to be looked at.
    ASSERT_TRUE(sheet.save(dir + "/matrix-elements.png"));
}

} // namespace
