// The linear element with its module given in millimetres: drawn at the
// target printer's resolution every bar and space is a whole number of the
// module's dots, exactly as the encoder's pattern says, and zbar reads it;
// without a width in millimetres the Zoom rule is untouched.
#include "elements/linear/frxBarcode.h"
#include "report/engine/frxReport.h"
#include "support/DecodeImage.h"
#include "support/RenderView.h"

#include <QMetaEnum>
#include <gtest/gtest.h>

namespace {

using T = frxBarcodeTypes::TfrxBarcodeType;

struct BarRun {
    bool dark;
    int width;
    bool operator==(const BarRun&) const = default;
};

std::ostream& operator<<(std::ostream& os, const BarRun& r) { return os << (r.dark ? 'B' : 'S') << r.width; }

// The encoder's bars and spaces, neighbours of one colour joined, scaled.
std::vector<BarRun> expectedRuns(T type, const std::string& text, bool checksum, int dots)
{
    TfrxBarcode bc;
    bc.SetTyp(static_cast<TfrxBarcodeType>(type));
    bc.SetChecksum(checksum);
    bc.SetRatio(2.0);
    bc.SetText(text);
    std::vector<BarRun> runs;
    for (const char ch : bc.EncodeModules()) {
        const TfrxModule m = bc.ModuleOf(ch);
        const bool dark = m.Kind != TfrxBarKind::Space;
        if (!runs.empty() && runs.back().dark == dark)
            runs.back().width += m.Width * dots;
        else
            runs.push_back({ dark, m.Width * dots });
    }
    return runs;
}

// Runs along a line of the picture from its first dark pixel to its last.
std::vector<BarRun> measuredRuns(const QImage& image, bool alongX, int at)
{
    const int n = alongX ? image.width() : image.height();
    auto dark = [&](int i) { return qGray(alongX ? image.pixel(i, at) : image.pixel(at, i)) < 128; };
    int first = 0;
    while (first < n && !dark(first))
        ++first;
    int last = n - 1;
    while (last >= first && !dark(last))
        --last;
    std::vector<BarRun> runs;
    for (int i = first; i <= last; ++i) {
        if (!runs.empty() && runs.back().dark == dark(i))
            ++runs.back().width;
        else
            runs.push_back({ dark(i), 1 });
    }
    return runs;
}

struct Case {
    T type;
    const char* text;
    bool checksum;
    double mm;
    int dpi;
    int dots;
    const char* decoded;
};

const Case kCases[] = {
    { T::bcCodeEAN13, "590123412345", true, 0.33, 300, 4, "5901234123457" },
    { T::bcCodeEAN13, "590123412345", true, 0.33, 203, 3, "5901234123457" },
    { T::bcCode128, "Stock 0042-AB", false, 0.25, 300, 3, "Stock 0042-AB" },
    { T::bcCode128, "Stock 0042-AB", false, 0.25, 203, 2, "Stock 0042-AB" },
    { T::bcCode39, "TAGPRESS", false, 0.19, 203, 2, "TAGPRESS" },
};

constexpr double kMargin = 20; // report pixels of white around the element

TfrxBarCodeView* makeView(TfrxReport& report, const Case& c, int rotation, bool showText)
{
    report.PrintOptions()->TargetDpi = c.dpi;
    auto* v = new TfrxBarCodeView(&report);
    v->SetBarType(c.type);
    v->SetText(c.text);
    v->SetCalcCheckSum(c.checksum);
    v->SetModuleWidthMM(c.mm);
    v->SetZoom(1.7); // no part in the size while the module is in millimetres
    v->SetRotation(rotation);
    v->SetShowText(showText);
    if (rotation == 0 || rotation == 180)
        v->SetHeight(60);
    else
        v->SetWidth(60);
    return v;
}

std::string label(const Case& c, int rotation)
{
    return std::string(QMetaEnum::fromType<T>().valueToKey(c.type)) + " " + std::to_string(c.mm) + " mm at "
        + std::to_string(c.dpi) + " dpi, " + std::to_string(rotation) + " degrees";
}

TEST(LinearModuleWidth, BarsAreWholeDotsAtTheTargetResolution)
{
    for (const auto& c : kCases) {
        for (int rotation : { 0, 90, 180, 270 }) {
            TfrxReport report;
            TfrxBarCodeView* v = makeView(report, c, rotation, false);
            EXPECT_EQ(v->ModuleDots(), c.dots) << label(c, rotation);
            const QImage image = testsupport::renderView(*v, c.dpi / 96.0, kMargin);
            const bool alongX = rotation == 0 || rotation == 180;
            // A line across the middle of the bars.
            const int at = static_cast<int>((kMargin + 30) * c.dpi / 96.0);
            std::vector<BarRun> expected = expectedRuns(c.type, c.text, c.checksum, c.dots);
            if (rotation == 180 || rotation == 90) // read right to left, bottom to top
                std::reverse(expected.begin(), expected.end());
            EXPECT_EQ(measuredRuns(image, alongX, at), expected) << label(c, rotation);
        }
    }
}

TEST(LinearModuleWidth, ElementLengthFollowsTheModuleAndZbarReadsIt)
{
    if (testsupport::runProcess({ "zbarimg", "--version" }).exitCode != 0)
        GTEST_SKIP() << "zbarimg is not installed";
    for (const auto& c : kCases) {
        TfrxReport report;
        TfrxBarCodeView* v = makeView(report, c, 0, true);
        ASSERT_TRUE(v->Encode().isEmpty()) << label(c, 0);
        const int margins = c.type == T::bcCodeEAN13 ? 8 : 0;
        int modules = margins;
        for (const BarRun& r : expectedRuns(c.type, c.text, c.checksum, 1))
            modules += r.width;
        EXPECT_NEAR(v->Width() * c.dpi / 96.0, modules * c.dots, 1e-9) << label(c, 0);
        const QImage image = testsupport::renderView(*v, c.dpi / 96.0, kMargin);
        EXPECT_EQ(testsupport::zbarRead(image).out, c.decoded) << label(c, 0);
    }
}

// Without a width in millimetres the target resolution changes nothing; a
// module in millimetres equal to the Zoom's pixels gives Zoom's picture.
TEST(LinearModuleWidth, ZoomRuleStaysWhenNoWidthIsGiven)
{
    for (const T type : { T::bcCode128, T::bcCodeEAN13, T::bcCode39 }) {
        for (int rotation : { 0, 90 }) {
            auto setUp = [&](TfrxBarCodeView& v) {
                v.SetBarType(type);
                v.SetText("590123412345");
                v.SetCalcCheckSum(true);
                v.SetZoom(2);
                v.SetRotation(rotation);
                if (rotation == 0)
                    v.SetHeight(60);
                else
                    v.SetWidth(60);
            };
            TfrxBarCodeView alone;
            setUp(alone);
            TfrxReport report;
            report.PrintOptions()->TargetDpi = 203;
            auto* inReport = new TfrxBarCodeView(&report);
            setUp(*inReport);
            const std::string what
                = std::string(QMetaEnum::fromType<T>().valueToKey(type)) + " at " + std::to_string(rotation);
            for (double scale : { 1.0, 2.0, 3.125 }) {
                const QImage a = testsupport::renderView(alone, scale, kMargin);
                EXPECT_EQ(testsupport::renderView(*inReport, scale, kMargin), a) << what;
            }
            EXPECT_EQ(inReport->ModuleDots(), 0);
            EXPECT_EQ(inReport->ModulePixels(), 2.0);
            if (type == T::bcCodeEAN13 || rotation != 0)
                continue;
            // 2 dots at 96 dpi are 2 report pixels: Zoom 2.
            TfrxReport at96;
            at96.PrintOptions()->TargetDpi = 96;
            auto* mm = new TfrxBarCodeView(&at96);
            setUp(*mm);
            mm->SetZoom(1);
            mm->SetModuleWidthMM(2 * 25.4 / 96);
            for (double scale : { 1.0, 2.0 })
                EXPECT_EQ(testsupport::renderView(*mm, scale, kMargin), testsupport::renderView(alone, scale, kMargin))
                    << what;
        }
    }
}

} // namespace
