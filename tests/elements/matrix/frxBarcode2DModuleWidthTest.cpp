// The two-dimensional element with its module in millimetres: at the target
// printer's resolution each module is a square of exactly its dots, in the
// encoder's pattern, and zbar reads it; without a width nothing changes.
#include "elements/matrix/frxBarcode2D.h"
#include "report/engine/frxReport.h"
#include "support/DecodeImage.h"
#include "support/RenderView.h"

#include <gtest/gtest.h>

namespace {

constexpr double kMargin = 20;

struct Case {
    double mm;
    int dpi;
    int dots;
};

const Case kCases[] = { { 0.5, 300, 6 }, { 0.5, 203, 4 }, { 0.33, 203, 3 }, { 0.254, 600, 6 } };

TfrxBarcode2DView* makeQr(TfrxReport& report, double mm)
{
    auto* v = new TfrxBarcode2DView(&report);
    v->SetBarType(frx2D::TfrxBarcode2DType::bcCodeQR);
    v->SetText(QStringLiteral("ITEM-0042 shelf B7"));
    v->SetShowText(false);
    v->SetZoom(1.3); // no part in the size while the module is in millimetres
    v->SetModuleWidthMM(mm);
    return v;
}

TEST(MatrixModuleWidth, ModulesAreWholeDotSquaresAndZbarReadsThem)
{
    const bool zbar = testsupport::runProcess({ "zbarimg", "--version" }).exitCode == 0;
    for (const auto& c : kCases) {
        const std::string what = std::to_string(c.mm) + " mm at " + std::to_string(c.dpi) + " dpi";
        TfrxReport report;
        report.PrintOptions()->TargetDpi = c.dpi;
        TfrxBarcode2DView* v = makeQr(report, c.mm);
        EXPECT_EQ(v->ModuleDots(), c.dots) << what;
        const QImage image = testsupport::renderView(*v, c.dpi / 96.0, kMargin);
        const TfrxBarcode2DBase& bc = v->BarCode();
        const int n = bc.ModuleColumns();
        ASSERT_GT(n, 0);
        EXPECT_NEAR(v->Width() * c.dpi / 96.0, n * c.dots, 1e-6) << what;
        EXPECT_DOUBLE_EQ(v->Zoom(), 1.3) << "the template's zoom is kept";
        // The symbol's corner: the first dark pixel of the finder pattern.
        int x0 = -1;
        int y0 = -1;
        for (int y = 0; y < image.height() && x0 < 0; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    x0 = x;
                    y0 = y;
                    break;
                }
        ASSERT_GE(x0, 0) << what;
        int wrong = 0;
        for (int r = 0; r < bc.ModuleRows(); ++r)
            for (int col = 0; col < n; ++col)
                for (int dy = 0; dy < c.dots; ++dy)
                    for (int dx = 0; dx < c.dots; ++dx) {
                        const bool dark = qGray(image.pixel(x0 + col * c.dots + dx, y0 + r * c.dots + dy)) < 128;
                        wrong += dark != bc.IsDark(r, col);
                    }
        EXPECT_EQ(wrong, 0) << what;
        // Nothing dark beyond the last module.
        for (int y = y0; y < y0 + n * c.dots; ++y)
            EXPECT_GE(qGray(image.pixel(x0 + n * c.dots, y)), 128) << what;
        if (zbar) {
            EXPECT_EQ(testsupport::zbarRead(image).out, "ITEM-0042 shelf B7") << what;
        }
    }
}

TEST(MatrixModuleWidth, ZoomRuleStaysWhenNoWidthIsGiven)
{
    TfrxBarcode2DView alone;
    alone.SetBarType(frx2D::TfrxBarcode2DType::bcCodeQR);
    alone.SetText(QStringLiteral("ITEM-0042 shelf B7"));
    alone.SetZoom(1.3);
    TfrxReport report;
    report.PrintOptions()->TargetDpi = 203;
    TfrxBarcode2DView* inReport = makeQr(report, 0);
    inReport->SetShowText(true);
    for (double scale : { 1.0, 3.125 })
        EXPECT_EQ(testsupport::renderView(*inReport, scale, kMargin), testsupport::renderView(alone, scale, kMargin));
    EXPECT_EQ(inReport->ModuleDots(), 0);
    EXPECT_DOUBLE_EQ(inReport->EffectiveZoom(), 1.3);
}

} // namespace
