/*
 * Tests the base view, data set and report model classes. PlainView draws only through BeginDraw,
 * DrawBackground and DrawFrame, and exposes the device rectangle that BeginDraw leaves in FX, FY,
 * FX1 and FY1, so rounding and shadow handling can be checked directly. MapDataSet answers a
 * single field, which lets data binding and VarToStr be tested without a real data source. The
 * remaining tests cover the pixels that get painted, expression evaluation through Calc and a
 * replaceable evaluator, and access through Qt's property system down to the nested font object.
 */
#include "report/model/frxClass.h"
#include "report/engine/frxReport.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Draw repeats the base drawing steps in order, because BeginDraw has to compute the device
// rectangle before the background and frame can use it.
class PlainView : public TfrxView {
public:
    using TfrxView::TfrxView;
    void Draw(platform::Canvas& canvas, double sx, double sy, double ox, double oy) override
    {
        BeginDraw(canvas, sx, sy, ox, oy);
        DrawBackground(canvas);
        DrawFrame(canvas);
    }
    [[nodiscard]] platform::Rect DeviceRect() const { return { FX, FY, FX1, FY1 }; }
};

// Returns "A1" for the field ITEM and a null QVariant for every other field name.
class MapDataSet : public TfrxDataSet {
public:
    using TfrxDataSet::TfrxDataSet;
    QVariant Value(const QString& field) const override { return field == "ITEM" ? QVariant("A1") : QVariant(); }
};

TEST(ReportView, BeginDrawRoundsTheDeviceRectangleLessTheShadow)
{
    // The view's offsets are added to its parent band's offsets (10, 20), which gives the 11.25
    // and 22.5 used in the expected rectangle.
    TfrxComponent band;
    band.SetLeft(10);
    band.SetTop(20);
    PlainView v(&band);
    v.SetLeft(1.25);
    v.SetTop(2.5);
    v.SetWidth(10);
    v.SetHeight(5);
    QImage img(100, 100, QImage::Format_RGB32);
    QPainter p(&img);
    platform::Canvas c(p);
    v.Draw(c, 2, 2, 0.5, 0);
    // x = 0.5 + 2 * 11.25 = 23 ; y = 2 * 22.5 = 45 ; x1 = 0.5 + 2 * 21.25 = 43 ; y1 = 2 * 27.5 = 55
    EXPECT_EQ(v.DeviceRect(), (platform::Rect { 23, 45, 43, 55 }));
    // The shadow takes ShadowWidth times the scale from the right and bottom edges, 2 * 2 = 4
    // device pixels, so 43 becomes 39 and 55 becomes 51 while the top-left corner stays put.
    v.Frame()->DropShadow = true;
    v.Frame()->ShadowWidth = 2;
    v.Draw(c, 2, 2, 0.5, 0);
    EXPECT_EQ(v.DeviceRect(), (platform::Rect { 23, 45, 39, 51 }));
}

TEST(ReportView, BackgroundAndFrameArePainted)
{
    PlainView v;
    v.SetWidth(10);
    v.SetHeight(10);
    v.SetColor(platform::clRed);
    // Only the left and bottom lines are set, so the pixel checks below can tell the drawn sides
    // from the ones left out.
    v.Frame()->Typ = frx::ftLeft | frx::ftBottom;
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    platform::Canvas c(p);
    v.Draw(c, 1, 1, 0, 0);
    // Painting is ended before pixels are read, so that the image holds every stroke.
    p.end();
    EXPECT_EQ(img.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(0, 5), qRgb(0, 0, 0)); // left line
    EXPECT_EQ(img.pixel(5, 9), qRgb(0, 0, 0)); // bottom line
    EXPECT_EQ(img.pixel(9, 5), qRgb(255, 0, 0)); // no right line
    EXPECT_EQ(img.pixel(10, 10), qRgb(255, 255, 255)); // right and bottom edges excluded
}

TEST(ReportView, DataBindingAndExpressions)
{
    TfrxReport report;
    PlainView v(&report);
    MapDataSet ds("frxsttemp");
    // IsDataField needs both a data set and a field: neither one alone makes it true.
    EXPECT_FALSE(v.IsDataField());
    v.SetDataSet(&ds);
    EXPECT_FALSE(v.IsDataField());
    v.SetDataField("ITEM");
    EXPECT_TRUE(v.IsDataField());
    EXPECT_EQ(v.DataSetName(), "frxsttemp");
    EXPECT_EQ(VarToStr(ds.Value("ITEM")), "A1");
    EXPECT_EQ(VarToStr(ds.Value("NOTHING")), ""); // null gives an empty text
    EXPECT_EQ(v.Report(), &report);
    // A truncated expression throws before any evaluator is set; SetEvaluator then replaces
    // evaluation completely, so that "abc" gives its length, 3.
    EXPECT_THROW((void)report.Calc("1 +"), std::runtime_error);
    report.SetEvaluator([](const QString& e) { return QVariant(e.size()); });
    EXPECT_EQ(report.Calc("abc").toInt(), 3);
}

TEST(ReportView, PublishedPropertiesReachNestedObjects)
{
    PlainView v;
    EXPECT_TRUE(v.setProperty("Left", 12.5));
    EXPECT_EQ(v.Left(), 12.5);
    auto* font = v.property("Font").value<TfrxFont*>();
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->setProperty("Size", 14));
    EXPECT_EQ(v.Font()->Value().Size, 14);
    EXPECT_TRUE(v.setProperty("BrushStyle", QVariant::fromValue(frx::bsClear)));
    EXPECT_EQ(v.BrushStyle(), frx::bsClear);
    // The rule keeps applying to later values, so SetSize(12) is clamped back to 9 as well.
    v.Font()->SetRule([](platform::Font& f) { f.Size = std::min(f.Size, 9); });
    EXPECT_EQ(v.Font()->Size(), 9);
    v.Font()->SetSize(12);
    EXPECT_EQ(v.Font()->Size(), 9);
}

} // namespace
