// The ordinary report views drawn into images and checked by their pixels.
// Every picture is saved under test-out/views/ for a look.
#include "report/engine/frxReport.h"
#include "report/expressions/frxExpression.h"
#include "report/template/Registration.h"
#include "report/template/frxClassFactory.h"
#include "report/views/frxViews.h"
#include "support/RenderView.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMetaProperty>
#include <QPainter>
#include <QPdfWriter>
#include <array>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr double kScale = 2; // device pixels per report pixel
constexpr double kMargin = 4; // report pixels of white around the view

// Renders through the support helper with kMargin report pixels of white around the view, writes a
// PNG into the build tree's output folder (created on demand) and returns the image. The save's
// result is ignored, so the checks depend only on the returned image.
QImage render(TfrxView& view, const QString& name, double scale = kScale)
{
    QImage img = testsupport::renderView(view, scale, kMargin);
    const QString dir = QStringLiteral(TAGPRESS_BINARY_DIR "/test-out/views");
    QDir().mkpath(dir);
    img.save(dir + u'/' + name + QStringLiteral(".png"));
    return img;
}

// The view's rectangle in the rendered image.
QRect viewRect(const TfrxView& view, double scale = kScale)
{
    // Top-left sits at the margin times the scale (4 × 2 = 8 device pixels by default), and the
    // size is the view's size times the scale, each truncated to an integer. For example, a 200 ×
    // 80 memo gives QRect(8, 8, 400, 160).
    return QRect(QPoint(static_cast<int>(kMargin * scale), static_cast<int>(kMargin * scale)),
        QSize(static_cast<int>(view.Width() * scale), static_cast<int>(view.Height() * scale)));
}

// Every channel must be above 240, so very light anti-aliased fringes still count as background.
bool isWhite(QRgb c) { return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240; }
// The red channel must also be under 100, because a pure red fill has a grey level of 255 × 11 /
// 32 = 87 by qGray's weighting and would otherwise count as dark.
bool isDark(QRgb c) { return qGray(c) < 100 && qRed(c) < 100; }
bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }

// Bounding box of the pixels that are not white (null when there are none).
QRect inkBox(const QImage& img)
{
    // Starts null. Uniting a null QRect with a 1×1 rectangle yields that rectangle, so the box
    // grows from the first ink pixel on. The scan touches every pixel, width × height of them.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!isWhite(img.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Ink boxes of the text lines in an area, top to bottom: runs of rows
// with ink.
std::vector<QRect> inkLines(const QImage& img, const QRect& area)
{
    std::vector<QRect> lines;
    QRect line;
    // Runs one row past the bottom and treats that row as empty, so a line that touches the area's
    // last row is still closed and pushed.
    for (int y = area.top(); y <= area.bottom() + 1; ++y) {
        // Each row is copied out as a one-pixel-high image, so its ink box is in the copy's
        // coordinates; the translate below moves it back by the area's left and by y.
        const QRect row = y <= area.bottom() ? inkBox(img.copy(area.left(), y, area.width(), 1)) : QRect();
        if (!row.isNull()) {
            line |= row.translated(area.left(), y);
        } else if (!line.isNull()) {
            lines.push_back(line);
            line = QRect();
        }
    }
    return lines;
}

// Bounds are inclusive. An empty area, for example a height of 0 after adjusted(), runs no rows
// and yields true.
bool allPixels(const QImage& img, const QRect& area, const std::function<bool(QRgb)>& test)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!test(img.pixel(x, y)))
                return false;
    return true;
}

QByteArray pngOf(const QImage& img)
{
    // The bytes are encoded into memory; tests hand them to SetPicture or place them in table
    // fields as a blob would be.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// A picture two pixels wide and one high, red.
QByteArray redPng()
{
    // RGB32 keeps the picture opaque, so every drawn pixel is pure red.
    QImage img(2, 1, QImage::Format_RGB32);
    img.fill(Qt::red);
    return pngOf(img);
}

// A data set named "data" that returns value_ whatever field is asked for, so the format test can
// bind any field name to the row's value.
class ValueDataSet : public TfrxDataSet {
public:
    explicit ValueDataSet(QVariant value)
        : TfrxDataSet(QStringLiteral("data"))
        , value_(std::move(value))
    {
    }
    [[nodiscard]] QVariant Value(const QString&) const override { return value_; }

private:
    QVariant value_;
};

// --- text

void addMemo(TfrxMemoView& memo, const QString& text, double w, double h)
{
    // Sets the text and size only; alignment, wrapping and font stay at the memo's defaults unless
    // a test changes them.
    memo.SetText(text);
    memo.SetWidth(w);
    memo.SetHeight(h);
}

TEST(MemoView, AlignsTheTextInItsRectangle)
{
    struct Row {
        frx::TfrxHAlign h;
        frx::TfrxVAlign v;
        const char* name;
    };
    // Covers both corners of each diagonal, the centre, and the two remaining corners, so every
    // horizontal and vertical case is met at least once.
    const std::array rows { Row { frx::haLeft, frx::vaTop, "left-top" }, Row { frx::haCenter, frx::vaCenter, "centre" },
        Row { frx::haRight, frx::vaBottom, "right-bottom" }, Row { frx::haRight, frx::vaTop, "right-top" },
        Row { frx::haLeft, frx::vaBottom, "left-bottom" } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TfrxMemoView memo;
        addMemo(memo, QStringLiteral("Wxy"), 200, 80);
        memo.HAlign = row.h;
        memo.VAlign = row.v;
        const QImage img = render(memo, QStringLiteral("memo-align-%1").arg(row.name));
        const QRect rect = viewRect(memo);
        const QRect ink = inkBox(img);
        // Ink must exist and lie wholly inside the view; the alignment checks below measure only
        // the distance from the relevant edge.
        ASSERT_FALSE(ink.isNull());
        ASSERT_TRUE(rect.contains(ink));
        const int slack = 8; // the gaps (4 device px) and the letters' side bearings
        switch (row.h) {
        case frx::haLeft:
            EXPECT_LE(ink.left() - rect.left(), slack);
            break;
        case frx::haRight:
            EXPECT_LE(rect.right() - ink.right(), slack);
            break;
        default:
            // Centring is checked as the ink centre within 3 device pixels of the rectangle's
            // centre.
            EXPECT_NEAR(ink.center().x(), rect.center().x(), 3);
        }
        switch (row.v) {
        case frx::vaTop:
            EXPECT_LE(ink.top() - rect.top(), slack + 6); // plus the line's space above capitals
            break;
        case frx::vaBottom:
            EXPECT_LE(rect.bottom() - ink.bottom(), slack);
            break;
        default:
            // Vertical centring is allowed 6 pixels because the line box carries space above and
            // below the glyphs.
            EXPECT_NEAR(ink.center().y(), rect.center().y(), 6);
        }
    }
}

TEST(MemoView, WordWrapBreaksLinesAndEverythingStaysInsideTheRectangle)
{
    const QString text = QStringLiteral("one two three four five six seven eight nine ten");
    TfrxMemoView wrapped;
    addMemo(wrapped, text, 60, 200);
    TfrxMemoView single;
    addMemo(single, text, 60, 200);
    // The two memos differ only in WordWrap. Any change in line count therefore comes from
    // wrapping: at 60 pixels the ten words need at least four lines.
    single.WordWrap = false;
    const QImage wrappedImg = render(wrapped, QStringLiteral("memo-wrap"));
    const QImage singleImg = render(single, QStringLiteral("memo-nowrap"));
    EXPECT_EQ(inkLines(singleImg, viewRect(single)).size(), 1U);
    EXPECT_GE(inkLines(wrappedImg, viewRect(wrapped)).size(), 4U);
    const QRect wrappedInk = inkBox(wrappedImg);
    const QRect singleInk = inkBox(singleImg);
    // The unwrapped line is far wider than 60 pixels, so its ink staying inside the rectangle
    // shows that it is clipped.
    EXPECT_TRUE(viewRect(single).contains(singleInk));
    EXPECT_TRUE(viewRect(wrapped).contains(wrappedInk));
}

TEST(MemoView, BlockAlignmentStretchesAllButTheLastLine)
{
    TfrxMemoView memo;
    addMemo(memo, QStringLiteral("one two three four five six seven eight nine ten"), 80, 100);
    const QRect r = viewRect(memo);
    const auto left = inkLines(render(memo, QStringLiteral("memo-left")), r);
    memo.HAlign = frx::haBlock;
    const auto block = inkLines(render(memo, QStringLiteral("memo-justified")), r);
    ASSERT_EQ(block.size(), 4U);
    ASSERT_EQ(left.size(), 4U);
    EXPECT_GE(block[1].right(), r.right() - 6); // the gap (4 px) and a letter's side bearing
    // The justified second line must end over 10 device pixels further right than the same line
    // left-aligned, which proves the spaces were widened.
    EXPECT_GT(block[1].right(), left[1].right() + 10);
    EXPECT_EQ(block[3], left[3]); // the last line stays as it is
}

TEST(MemoView, IsClippedToItsRectangle)
{
    TfrxMemoView memo;
    addMemo(memo, QStringLiteral("WWWW\nWWWW\nWWWW"), 30, 20);
    // A 40-point font in a 30 × 20 box puts most of the centred text outside the rectangle.
    memo.Font()->SetSize(40);
    memo.WordWrap = false;
    memo.HAlign = frx::haCenter;
    memo.VAlign = frx::vaCenter;
    const QRect small = viewRect(memo);
    EXPECT_TRUE(small.contains(inkBox(render(memo, QStringLiteral("memo-clip")))));
    // The same text unclipped reaches far beyond the small rectangle.
    memo.SetWidth(400);
    memo.SetHeight(200);
    const QRect whole = inkBox(render(memo, QStringLiteral("memo-unclipped")));
    // The factor of three shows the small render really cut text away, rather than fitting
    // everything by chance.
    EXPECT_GT(whole.width(), 3 * small.width());
    EXPECT_GT(whole.height(), 3 * small.height());
}

TEST(MemoView, FontSizeFollowsTheScale)
{
    TfrxMemoView memo;
    addMemo(memo, QStringLiteral("H"), 100, 60);
    memo.Font()->SetSize(24);
    // The same memo is drawn at scale 1 and at scale 3; the margin scales along with it.
    const int h1 = inkBox(render(memo, QStringLiteral("memo-scale-1"), 1)).height();
    const int h3 = inkBox(render(memo, QStringLiteral("memo-scale-3"), 3)).height();
    // A capital H of 24 points is about 0.72 em: 23 px at 96 dpi.
    EXPECT_NEAR(h1, 23, 3);
    // Three times the scale, three times the glyph height within 3 pixels: the font follows the
    // device scale instead of a fixed pixel size.
    EXPECT_NEAR(h3, 3 * h1, 3);
}

TEST(MemoView, TurnedTextRunsUpTheRectangle)
{
    TfrxMemoView memo;
    addMemo(memo, QStringLiteral("a long line of text"), 40, 200);
    memo.Rotation = 90;
    memo.VAlign = frx::vaCenter;
    const QRect ink = inkBox(render(memo, QStringLiteral("memo-rotated")));
    // In a tall 40 × 200 box a turned line is much taller than it is wide.
    EXPECT_GT(ink.height(), 3 * ink.width());
    // Rotation 90 with the left alignment starts the line at the bottom.
    EXPECT_LE(viewRect(memo).bottom() - ink.bottom(), 8);
}

TEST(MemoView, FillsTheBackgroundAndDrawsTheFrameOverIt)
{
    TfrxMemoView memo;
    // Empty text, so all ink comes from the fill and the frame.
    addMemo(memo, QString(), 40, 30);
    memo.SetColor(platform::clRed);
    memo.Frame()->Typ = frx::ftLeft | frx::ftTop;
    // A frame width of 2 at scale 2 is 4 device pixels, which is where the 4-pixel strips below
    // come from.
    memo.Frame()->Width = 2;
    const QImage img = render(memo, QStringLiteral("memo-frame"));
    const QRect r = viewRect(memo);
    // The left strip starts 4 pixels down, because the top strip already covers the shared corner.
    EXPECT_TRUE(allPixels(img, QRect(r.left(), r.top() + 4, 4, r.height() - 4), isDark)); // left side
    EXPECT_TRUE(allPixels(img, QRect(r.left(), r.top(), r.width(), 4), isDark)); // top side
    // Inside the two drawn sides only red remains. The right and bottom sides are not drawn, so
    // the red runs to those edges.
    EXPECT_TRUE(allPixels(img, QRect(r.left() + 4, r.top() + 4, r.width() - 4, r.height() - 4), isRed));
    // Ink fills the view rectangle exactly: nothing is drawn outside it, and the fill reaches
    // every edge.
    EXPECT_EQ(inkBox(img), r);
}

TEST(MemoView, ShowsTheTextAsWrittenWithoutExpressions)
{
    TfrxReport report;
    // The memo belongs to a report, so the last check can assert that no error was recorded in
    // that report.
    TfrxMemoView memo(&report);
    memo.SetText(QStringLiteral("Price [<data.PRICE>]"));
    memo.AllowExpressions = false;
    // With expressions off, the bracketed expression is shown verbatim after GetData.
    memo.GetData();
    EXPECT_EQ(memo.ShownText(), QStringLiteral("Price [<data.PRICE>]"));
    memo.AllowExpressions = true;
    memo.SetText(QStringLiteral("plain text"));
    // With expressions on, text without brackets passes through unchanged.
    memo.GetData();
    EXPECT_EQ(memo.ShownText(), QStringLiteral("plain text"));
    EXPECT_TRUE(report.Errors().isEmpty());
}

TEST(MemoView, DisplayFormatTurnsTheDataFieldIntoText)
{
    struct Row {
        frx::TfrxFormatKind kind;
        const char* format;
        QVariant value;
        QString expected;
        const char* note;
    };
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 30));
    // Rows include cases where the pattern cannot apply: a word under a number pattern, and a
    // one-word boolean pattern. They also cover the text kind ignoring its pattern and a null
    // value giving empty text.
    const std::array rows {
        // The digits themselves are the report function's business; here
        // the value must reach it with the memo's pattern.
        Row { frx::fkNumeric, "0.00", 1.5, frx::expr::FormatFloat("0.00", 1.5), "number through FormatFloat" },
        Row { frx::fkNumeric, "0.00", QStringLiteral("2.25"), frx::expr::FormatFloat("0.00", 2.25), "number as text" },
        Row { frx::fkNumeric, "0.00", QStringLiteral("n/a"), "n/a", "a word stays a word" },
        Row { frx::fkNumeric, "", 1.5, "1.5", "no pattern: plain conversion" },
        Row { frx::fkDateTime, "dd.mm.yyyy", when, frx::expr::FormatDateTime("dd.mm.yyyy", when), "date and time" },
        Row { frx::fkBoolean, "No,Yes", true, "Yes", "truth value" },
        Row { frx::fkBoolean, "No,Yes", false, "No", "truth value" },
        Row { frx::fkBoolean, "No,Yes", 0, "No", "a number as truth value" },
        Row { frx::fkBoolean, "No", true, "true", "one word only: plain conversion" },
        Row { frx::fkText, "0.00", 1.5, "1.5", "text kind ignores the pattern" },
        Row { frx::fkNumeric, "0.00", QVariant(), "", "null is empty" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // A fresh data set and memo for each row. The data set is declared first, so it outlives
        // the memo that points to it.
        ValueDataSet data(row.value);
        TfrxMemoView memo;
        memo.SetDataSet(&data);
        memo.SetDataField(QStringLiteral("VALUE"));
        memo.DisplayFormat()->Kind = row.kind;
        memo.DisplayFormat()->FormatStr = QString::fromUtf8(row.format);
        // GetData reads the field through the data set and applies DisplayFormat before ShownText
        // is compared.
        memo.GetData();
        EXPECT_EQ(memo.ShownText(), row.expected);
    }
}

TEST(MemoView, PdfHoldsRealText)
{
    TfrxMemoView memo;
    addMemo(memo, QStringLiteral("Stock room"), 200, 40);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        // The writer and painter live in this scope, so the PDF is finished into the buffer before
        // out.data() is searched. The 600 / 96 factors map 96-per-inch report pixels onto the 600
        // dpi device.
        QPdfWriter pdf(&out);
        pdf.setResolution(600);
        QPainter p(&pdf);
        platform::Canvas canvas(p);
        memo.Draw(canvas, 600 / 96.0, 600 / 96.0, 0, 0);
    }
    // Text drawn as outlines would need no font at all.
    EXPECT_TRUE(out.data().contains("/FontFile2"));
}

// --- shapes and lines

TEST(ShapeView, EachKindCoversItsPartOfTheRectangleAndNoMore)
{
    struct Row {
        frx::TfrxShapeKind kind;
        bool cornerDark; // the top-left corner pixel
        bool bottomLeftDark;
        bool middleFilled; // red in the middle
        const char* name;
    };
    // The three flags are read at the top-left pixel, the bottom-left pixel and the centre. Only
    // the two diagonals leave the middle unfilled.
    const std::array rows {
        Row { frx::skRectangle, true, true, true, "rectangle" },
        Row { frx::skRoundRectangle, false, false, true, "round-rectangle" },
        Row { frx::skEllipse, false, false, true, "ellipse" },
        Row { frx::skTriangle, false, true, true, "triangle" },
        Row { frx::skDiamond, false, false, true, "diamond" },
        Row { frx::skDiagonal1, true, false, false, "diagonal1" },
        Row { frx::skDiagonal2, false, true, false, "diagonal2" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TfrxShapeView shape;
        shape.Shape = row.kind;
        shape.SetWidth(60);
        shape.SetHeight(40);
        shape.SetColor(platform::clRed);
        // A frame width of 3 at scale 2 is a 6-pixel pen. A pen centred on the edge would spill
        // outside the rectangle, which the last check forbids.
        shape.Frame()->Width = 3;
        const QImage img = render(shape, QStringLiteral("shape-%1").arg(row.name));
        const QRect r = viewRect(shape);
        EXPECT_EQ(isDark(img.pixel(r.topLeft())), row.cornerDark);
        EXPECT_EQ(isDark(img.pixel(r.bottomLeft())), row.bottomLeftDark);
        EXPECT_EQ(isRed(img.pixel(r.center())), row.middleFilled);
        // However wide the pen, the outline stays inside the rectangle.
        EXPECT_TRUE(r.contains(inkBox(img)));
    }
}

TEST(ShapeView, WithoutColourOnlyTheOutlineIsDrawn)
{
    TfrxShapeView shape;
    shape.Shape = frx::skEllipse;
    shape.SetWidth(60);
    shape.SetHeight(40);
    const QImage img = render(shape, QStringLiteral("shape-ellipse-unfilled"));
    const QRect r = viewRect(shape);
    // No SetColor means no fill, so the centre stays white.
    EXPECT_TRUE(isWhite(img.pixel(r.center())));
    // One pixel in from the left edge at mid-height, the ellipse's outline is dark.
    EXPECT_TRUE(isDark(img.pixel(r.left() + 1, r.center().y())));
}

TEST(LineView, RunsFromItsCornerAcrossItsSizeWithTheFramePen)
{
    struct Row {
        double w;
        double h;
        bool diagonal;
        QPoint inside; // device pixels from the start that must be dark
        QPoint outside; // and one that must stay white
        const char* name;
    };
    // Offsets are device pixels at scale 2. A 50-pixel line covers 100 device pixels, so 98 lies
    // on it and 101 lies past its end. With Diagonal off, a 50 × 30 view draws only along its
    // longer side, so (0, 20) stays white.
    const std::array rows {
        Row { 50, 0, false, { 98, 0 }, { 101, 0 }, "horizontal" },
        Row { 0, 50, false, { 0, 98 }, { 0, 101 }, "vertical" },
        Row { 50, 30, true, { 50, 30 }, { 50, 0 }, "diagonal" },
        Row { 50, 30, false, { 98, 0 }, { 0, 20 }, "longer-side" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TfrxLineView line;
        line.Diagonal = row.diagonal;
        line.SetWidth(row.w);
        line.SetHeight(row.h);
        const QImage img = render(line, QStringLiteral("line-%1").arg(row.name));
        // The line starts at the view's top-left corner in the image.
        const QPoint start = viewRect(line).topLeft();
        EXPECT_TRUE(isDark(img.pixel(start + row.inside)));
        EXPECT_TRUE(isWhite(img.pixel(start + row.outside)));
    }
}

TEST(LineView, PenWidthIsScaled)
{
    TfrxLineView line;
    line.SetWidth(50);
    line.Frame()->Width = 3;
    line.Frame()->Color = platform::clRed;
    const QRect ink = inkBox(render(line, QStringLiteral("line-wide")));
    // Height 6 = 3 × 2 and width 100 = 50 × 2: the pen width is scaled, and the ink runs no
    // further than the line's length.
    EXPECT_EQ(ink.height(), 6);
    EXPECT_EQ(ink.width(), 100);
    // The first image was not kept, so the line is rendered again under the same file name to read
    // the colour at the ink's centre.
    EXPECT_TRUE(isRed(render(line, QStringLiteral("line-wide")).pixel(ink.center())));
}

// --- pictures

TEST(PictureView, PlacesThePictureAsAsked)
{
    struct Row {
        bool stretched;
        bool keepAspect;
        bool center;
        QRect red; // device pixels within the view's 80 x 80
        const char* name;
    };
    // The picture is 2 × 1 pixels. Stretched, it fills 80 × 80. Keeping the aspect gives 80 × 40,
    // at the top unless centred (top 20). At natural size it is 4 × 2, and centred it sits at ((80
    // - 4) / 2, (80 - 2) / 2) = (38, 39).
    const std::array rows {
        Row { true, false, false, QRect(0, 0, 80, 80), "stretched" },
        Row { true, true, false, QRect(0, 0, 80, 40), "aspect" },
        Row { true, true, true, QRect(0, 20, 80, 40), "aspect-centred" },
        Row { false, false, false, QRect(0, 0, 4, 2), "natural" },
        Row { false, false, true, QRect(38, 39, 4, 2), "natural-centred" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TfrxPictureView pic;
        pic.SetPicture(redPng());
        pic.Stretched = row.stretched;
        pic.KeepAspectRatio = row.keepAspect;
        pic.Center = row.center;
        pic.SetWidth(40);
        pic.SetHeight(40);
        const QImage img = render(pic, QStringLiteral("picture-%1").arg(row.name));
        const QRect red = row.red.translated(viewRect(pic).topLeft());
        EXPECT_EQ(inkBox(img), red);
        // The interior is shrunk by one pixel on each side. For the 4 × 2 natural picture this
        // leaves no rows, so only the ink-box check applies there.
        EXPECT_TRUE(allPixels(img, red.adjusted(1, 1, -1, -1), isRed));
    }
}

TEST(PictureView, ReadsJpegToo)
{
    QImage src(8, 8, QImage::Format_RGB32);
    src.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Asserted so that a missing JPEG writer fails here and not later in the picture checks.
    ASSERT_TRUE(src.save(&buffer, "JPEG"));
    TfrxPictureView pic;
    pic.SetPicture(jpeg);
    EXPECT_EQ(pic.Image().size(), QSize(8, 8));
    EXPECT_TRUE(pic.PictureError().isEmpty());
}

QByteArray bigEndian(std::uint32_t v)
{
    // Four bytes, most significant first, as PNG lengths and CRCs are stored.
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((v >> shift) & 0xFF));
    return bytes;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    const QByteArray body = type + data;
    std::uint32_t crc = 0xFFFFFFFF; // ISO 3309 CRC-32, as the PNG standard's chunk CRC
    // The CRC runs over the chunk type and data, not over the length field.
    for (char c : body) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    // Length of the data alone, then type and data, then the CRC with its final inversion.
    return bigEndian(static_cast<std::uint32_t>(data.size())) + body + bigEndian(crc ^ 0xFFFFFFFF);
}

// A PNG that claims a size and holds no pixel data.
QByteArray pngHeaderClaiming(std::uint32_t width, std::uint32_t height)
{
    // Width and height lead the IHDR body. The IDAT is empty, so only a reader that checks the
    // header size before decoding can name the size in its error.
    const QByteArray header = bigEndian(width) + bigEndian(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", {}) + pngChunk("IEND", {});
}

TEST(PictureView, UnreadablePictureDrawsNothingAndIsReportedOnce)
{
    struct Row {
        QByteArray bytes;
        QString error;
        const char* name;
    };
    // Three ways to fail: bytes of no picture format, a real PNG cut to 40 bytes, and a header
    // claiming 20000 × 20000 = 400,000,000 pixels, above the limit of 100,000,000 named in the
    // message.
    const std::array rows {
        Row { QByteArray("not a picture at all"), QStringLiteral("pic: the picture is not a PNG or JPEG file"),
            "garbage" },
        Row { redPng().left(40), QStringLiteral("pic: the picture cannot be read"), "truncated PNG" },
        Row { pngHeaderClaiming(20000, 20000),
            QStringLiteral("pic: the picture has 20000 x 20000 pixels (maximum 100000000 pixels)"), "too large" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TfrxReport report;
        // Parented to the report, and never deleted here. Its object name "pic" becomes the prefix
        // of the reported error.
        auto* pic = new TfrxPictureView(&report);
        pic->setObjectName(QStringLiteral("pic"));
        pic->SetPicture(row.bytes);
        pic->SetWidth(40);
        pic->SetHeight(40);
        // Nothing is drawn for a damaged picture.
        EXPECT_TRUE(inkBox(render(*pic, QStringLiteral("picture-damaged"))).isNull());
        (void)render(*pic, QStringLiteral("picture-damaged"));
        ASSERT_EQ(report.Errors().size(), 1);
        EXPECT_TRUE(report.Errors().front().startsWith(row.error)) << report.Errors().front().toStdString();
    }
}

TEST(PictureView, DecodesOnceAndPdfKeepsThePictureOnce)
{
    TfrxPictureView pic;
    pic.SetPicture(redPng());
    pic.SetWidth(40);
    pic.SetHeight(40);
    // The cache key identifies the decoded image; the same key after drawing means no second
    // decode happened.
    const qint64 key = pic.Image().cacheKey();
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&out);
        pdf.setResolution(300);
        QPainter p(&pdf);
        platform::Canvas canvas(p);
        pic.Draw(canvas, 300 / 96.0, 300 / 96.0, 0, 0);
        // The second draw is 600 device units lower on the same page. The PDF must still hold a
        // single image object.
        pic.Draw(canvas, 300 / 96.0, 300 / 96.0, 0, 600);
    }
    EXPECT_EQ(pic.Image().cacheKey(), key);
    EXPECT_EQ(out.data().count("/Subtype /Image"), 1);
    // A new picture is decoded anew.
    QImage blue(3, 3, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    pic.SetPicture(pngOf(blue));
    // SetPicture with new bytes replaces the decoded image: it is now 3 × 3.
    EXPECT_EQ(pic.Image().size(), QSize(3, 3));
}

// Pictures as an ERP table holds them in a blob, one a record.
class PictureRows : public report::TableSource {
public:
    // One field, PIC. Value ignores the field index and uses record directly as an index into
    // rows, so record must lie in 0..RecordCount() - 1.
    std::vector<QVariant> rows;
    int RecordCount() const override { return static_cast<int>(rows.size()); }
    QStringList FieldNames() const override { return { QStringLiteral("PIC") }; }
    QVariant Value(int record, int) const override { return rows[static_cast<std::size_t>(record)]; }
};

TEST(PictureView, ABoundPictureShowsEachRecordsOwnAndLeavesTheTemplatesAlone)
{
    QImage blue(3, 3, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QImage green(5, 5, QImage::Format_RGB32);
    green.fill(Qt::green);
    PictureRows table;
    // Records 0 and 1 hold the same red PNG, record 2 a blue one, record 3 a null, and record 4
    // text shaped like a file path.
    table.rows = { redPng(), redPng(), pngOf(blue), QVariant(), QStringLiteral("/etc/passwd") };
    TfrxReport report;
    TfrxDBDataset data(QStringLiteral("items"));
    data.SetDataSource(&table);
    report.AddDataSet(&data);
    auto* pic = new TfrxPictureView(&report);
    pic->setObjectName(QStringLiteral("pic"));
    // The template's own picture is green and 5 × 5, so the last checks can tell it apart from
    // every record's picture.
    pic->SetPicture(pngOf(green));
    pic->SetDataSetName(QStringLiteral("items"));
    pic->SetDataField(QStringLiteral("PIC"));
    pic->SetWidth(40);
    pic->SetHeight(40);

    // Moves to the record, loads the field into the view, and returns the picture the view now
    // holds.
    auto at = [&](int record) -> const QImage& {
        data.SetRecNo(record);
        pic->GetData();
        return pic->Image();
    };
    EXPECT_EQ(at(0).pixel(0, 0), QColor(Qt::red).rgb());
    const qint64 key = pic->Image().cacheKey();
    EXPECT_EQ(at(1).cacheKey(), key) << "the same picture again is not decoded again";
    EXPECT_EQ(at(2).size(), QSize(3, 3));
    EXPECT_TRUE(at(3).isNull()) << "a record without a picture shows none";
    // A null field shows nothing and is no error.
    EXPECT_TRUE(pic->PictureError().isEmpty());
    // Text is no picture, and never a file name to open.
    EXPECT_TRUE(at(4).isNull());
    EXPECT_EQ(pic->PictureError(), QStringLiteral("the field PIC holds no picture"));
    // Nothing is drawn for the text field. The error reaches the report once, prefixed with the
    // object's name.
    EXPECT_TRUE(inkBox(render(*pic, QStringLiteral("picture-bound-text"))).isNull());
    EXPECT_EQ(report.Errors(), QStringList { QStringLiteral("pic: the field PIC holds no picture") });

    EXPECT_EQ(pic->Picture(), pngOf(green)) << "the template keeps its own picture";
    pic->SetDataField(QString());
    pic->GetData();
    // Clearing the data field and calling GetData again brings back the template's green 5 × 5
    // picture.
    EXPECT_EQ(pic->Image().size(), QSize(5, 5));
}

// --- the class table

TEST(ViewClasses, AreRegisteredWithTheirProperties)
{
    report::registerTemplateClasses();
    // Registering twice must be harmless: every class below is still created normally.
    report::registerTemplateClasses();
    struct Row {
        const char* className;
        std::vector<const char*> properties;
    };
    const std::array rows {
        Row { "TfrxMemoView",
            { "Text", "AllowExpressions", "DisplayFormat", "HAlign", "VAlign", "WordWrap", "Rotation", "GapX", "GapY",
                "Font", "Frame", "Color" } },
        Row { "TfrxSysMemoView", { "Text", "DisplayFormat" } },
        Row { "TfrxLineView", { "Diagonal", "Frame" } },
        Row { "TfrxShapeView", { "Shape", "Curve", "Color", "Frame" } },
        Row { "TfrxPictureView", { "Picture", "Stretched", "KeepAspectRatio", "Center" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.className);
        // The owner QObject is the parent of the created object and removes it at the end of each
        // row.
        QObject owner;
        QObject* object = report::createObject(QString::fromLatin1(row.className), &owner);
        ASSERT_NE(object, nullptr);
        // The created object's class name must match the name it was asked for, not a base class.
        EXPECT_STREQ(object->metaObject()->className(), row.className);
        for (const char* name : row.properties)
            EXPECT_GE(object->metaObject()->indexOfProperty(name), 0) << name;
    }
    // Enumerations by name, as the template names them.
    TfrxMemoView memo;
    // setProperty converts the enumerator's name, as a template writes it, into the enum value; it
    // returns true only when the conversion succeeds.
    ASSERT_TRUE(memo.setProperty("HAlign", QStringLiteral("haBlock")));
    EXPECT_EQ(memo.HAlign, frx::haBlock);
    ASSERT_TRUE(memo.DisplayFormat()->setProperty("Kind", QStringLiteral("fkBoolean")));
    EXPECT_EQ(memo.DisplayFormat()->Kind, frx::fkBoolean);
}

} // namespace
