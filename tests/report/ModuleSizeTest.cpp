// Module widths in millimetres snapped to printer dots, the target
// resolution a report names, and the device resolutions that keep its grid.
#include "report/engine/frxReport.h"
#include "report/model/frxModuleSize.h"
#include "report/views/frxShapeView.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

struct DotsCase {
    double mm;
    int dpi;
    int dots;
};

TEST(ModuleSize, MillimetresSnapToWholeDots)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const DotsCase cases[] = {
        { 0.33, 300, 4 }, // 3.90 dots
        { 0.33, 203, 3 }, // 2.64
        { 0.33, 600, 8 }, // 7.80
        { 0.25, 203, 2 }, // 2.00
        { 0.254, 300, 3 }, // exactly 3
        { 0.1905, 203, 2 }, // 1.52
        { 0.5, 300, 6 }, // 5.91
        { 1.0, 96, 4 }, // 3.78
        { 0.01, 300, 1 }, // below one dot still prints one
        { 0.0423, 300, 1 }, // 0.4996: rounds down, then the one-dot floor
        { 0.127, 203, 1 }, // 1.015
        { 0, 300, 0 }, // off
        { -0.33, 300, 0 }, { nan, 300, 0 }, { inf, 300, 0 }, { 0.33, 0, 0 }, // no valid resolution
        { 0.33, -300, 0 }, { 0.33, 100000, 0 }, { 1e300, 300, 1 << 14 }, // bounded instead of overflowing
    };
    for (const auto& c : cases)
        EXPECT_EQ(frx::ModuleDots(c.mm, c.dpi), c.dots) << c.mm << " mm at " << c.dpi << " dpi";
}

TEST(ModuleSize, DotsInReportPixels)
{
    EXPECT_DOUBLE_EQ(frx::DotsToReportPixels(4, 300), 1.28);
    EXPECT_DOUBLE_EQ(frx::DotsToReportPixels(3, 96), 3.0);
    // Back at the target resolution the module is whole dots again.
    for (int dpi : { 203, 300, 600 })
        for (int dots = 1; dots <= 12; ++dots)
            EXPECT_DOUBLE_EQ(frx::DotsToReportPixels(dots, dpi) * dpi / 96.0, dots) << dots << " at " << dpi;
}

TEST(ModuleSize, DeviceResolutionIsAWholeMultipleOfTheTarget)
{
    struct Case {
        int target, preferred, expected;
    };
    const Case cases[] = {
        { 300, 1200, 1200 }, // the PDF's usual resolution stays
        { 600, 1200, 1200 },
        { 203, 1200, 1218 },
        { 203, 300, 203 },
        { 300, 96, 300 }, // never below the target
        { 203, 203, 203 },
        { 0, 1200, 1200 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(frx::ResolutionMultiple(c.target, c.preferred), c.expected) << c.target << ", " << c.preferred;
}

TEST(ModuleSize, TargetResolutionComesFromTheOwningReport)
{
    TfrxReport report;
    auto* view = new TfrxShapeView(&report);
    TfrxShapeView alone;
    EXPECT_EQ(report.PrintOptions()->TargetDpi, frx::kDefaultTargetDpi);
    EXPECT_EQ(frx::TargetDpiOf(alone), frx::kDefaultTargetDpi);
    report.PrintOptions()->TargetDpi = 203;
    EXPECT_EQ(frx::TargetDpiOf(*view), 203);
    // A damaged template's resolution falls back to the default.
    for (int bad : { 0, -300, 5, 1 << 30 }) {
        report.PrintOptions()->TargetDpi = bad;
        EXPECT_EQ(frx::TargetDpiOf(*view), frx::kDefaultTargetDpi) << bad;
    }
}

TEST(ModuleSize, SizeTextSaysModuleDotsAndSymbol)
{
    // 37.29 x 25.90 mm are 140.94 x 97.89 report pixels.
    EXPECT_EQ(frx::ModuleSizeText(4, 300, 37.29 / 25.4 * 96, 25.9 / 25.4 * 96),
        QStringLiteral("Module 0.339 mm = 4 dots at 300 dpi; symbol 37.29 \u00d7 25.90 mm"));
    EXPECT_EQ(frx::ModuleSizeText(3, 203, 0, 0),
        QStringLiteral("Module 0.375 mm = 3 dots at 203 dpi; symbol 0.00 \u00d7 0.00 mm"));
}

} // namespace
