#include "elements/linear/frxBarcodDraw.h"

#include "platform/system/AnsiCodePage.h"
#include "platform/system/Rounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

using platform::roundToInt;

constexpr int kMaxTextHeight = 1 << 26;
constexpr int kMaxPictureSize = 1 << 26;

bool isCode128Family(TfrxBarcodeType t)
{
    return (t >= bcCode128 && t <= bcCode128C) || (t >= bcCodeEAN128 && t <= bcCodeEAN128C);
}

void PaintBars(TfrxBarcode& b, platform::Canvas& c, const std::string& modules, int w)
{
    const double theta = b.Angle() * std::numbers::pi / 180.0;
    const int height = b.Height();
    const platform::Point offset = RotationOffset(w, height, theta);
    const platform::Point origin { b.Left() + offset.X, b.Top() + offset.Y };
    c.SetPenWidth(1);
    int x = 0;
    platform::TColor current = platform::clNone;
    std::array<platform::Point, 4> corners;
    auto place = [&](std::array<platform::Point, 4>& quad) {
        for (auto& p : quad) {
            const platform::Point r = RotatePoint(p.X, p.Y, theta);
            p = { r.X + origin.X, r.Y + origin.Y };
        }
    };
    // Spaces and full bars tile the symbol's rectangle. At a right angle
    // one space-coloured rectangle under the bars gives the same picture as
    // a polygon per space, and a PDF of labels carries half the shapes.
    // Short bars leave room above them unpainted, so they keep the spaces.
    const double angle = b.Angle();
    const bool rightAngle = angle == 0 || angle == 90 || angle == 180 || angle == 270;
    bool underlay = rightAngle && b.Color() != platform::clNone;
    int total = 0;
    for (const char ch : modules) {
        const TfrxModule m = b.ModuleOf(ch);
        underlay = underlay && m.Kind != TfrxBarKind::ShortBar;
        total += m.Width;
    }
    if (underlay && total > 0) {
        current = b.Color();
        c.SetPenColor(current);
        c.SetBrushColor(current);
        corners = { { { 0, 0 }, { 0, height }, { total - 1, height }, { total - 1, 0 } } };
        place(corners);
        c.Polygon(corners);
    }
    for (const char ch : modules) {
        const TfrxModule m = b.ModuleOf(ch);
        if (underlay && m.Kind == TfrxBarKind::Space) {
            x += m.Width;
            continue;
        }
        const platform::TColor colour = m.Kind == TfrxBarKind::Space ? b.Color() : b.ColorBar();
        if (colour != current) {
            c.SetPenColor(colour);
            c.SetBrushColor(colour);
            current = colour;
        }
        const int x1 = x + m.Width - 1;
        if (m.Kind == TfrxBarKind::ShortBar) {
            const int h = height * 2 / 5;
            corners = { { { x, height }, { x, height - h }, { x1, height - h }, { x1, height } } };
        } else {
            corners = { { { x, 0 }, { x, height }, { x1, height }, { x1, 0 } } };
        }
        place(corners);
        c.Polygon(corners);
        x += m.Width;
    }
}

void PaintTextParts(TfrxBarcode& b, platform::Canvas& c, int w, int p, int pictureWidth, int pictureHeight)
{
    const int angle = roundToInt(b.Angle());
    c.SetFont(b.Font());
    // A whole turn more or less turns the text the same; keeps the tenths
    // of a degree in range for any rotation a template holds.
    c.SetFontEscapement(angle % 360 * 10);
    c.SetBrushColor(b.Color());
    c.SetTransparentText(true);
    // The digits under the bars are the ones the bars carry: Text may lack
    // the computed check digit (EAN-8) or hold digits that have no bars.
    const std::u16string text = platform::fromAnsi(PrintedText(b.Typ(), b.EncodedText()));
    const auto parts = TextParts(b.Typ(), text, w, [&c](const std::u16string& s) { return c.TextWidth(s); });
    const int PW = pictureWidth;
    const int PH = pictureHeight;
    for (const auto& part : parts) {
        platform::Rect box;
        platform::Point origin;
        switch (angle) {
        case 90:
            box = { PW - p, PH - part.e - 1, PW, PH - part.b };
            origin = { PW - p, PH - part.x };
            break;
        case 180:
            box = { PW - part.e - 1, 0, PW - part.b, p + 2 };
            origin = { PW - part.x, p };
            break;
        case 270:
            box = { 0, part.b, p, part.e + 1 };
            origin = { p, part.x };
            break;
        default:
            box = { part.b, PH - p - 2, part.e + 1, PH };
            origin = { part.x, PH - p };
            break;
        }
        c.FillRect(box);
        c.TextOut(origin.X, origin.Y, part.text);
    }
}

} // namespace

platform::Point RotatePoint(double x, double y, double theta)
{
    const double s = std::sin(theta);
    const double co = std::cos(theta);
    return { roundToInt(co * x + s * y), roundToInt(-s * x + co * y) };
}

platform::Point RotationOffset(int w, int h, double theta)
{
    const double u = std::sin(theta);
    const double v = std::cos(theta);
    if (u >= 0 && v >= 0)
        return { 0, roundToInt(u * w) };
    if (u >= 0)
        return { -roundToInt(v * w), roundToInt(u * w - v * h) };
    if (v >= 0)
        return { -roundToInt(u * h), 0 };
    return { -roundToInt(v * w) - roundToInt(u * h), -roundToInt(v * h) };
}

std::string PrintedText(TfrxBarcodeType typ, std::string_view text)
{
    if (!isCode128Family(typ))
        return std::string(text);
    std::string t(text);
    for (std::size_t at = t.find("&FNC1;"); at != std::string::npos; at = t.find("&FNC1;", at))
        t.replace(at, 6, "&1;");
    return StripCode128Controls(t, true);
}

std::vector<TfrxTextPart> TextParts(
    TfrxBarcodeType typ, const std::u16string& t, int w, const std::function<int(const std::u16string&)>& textWidth)
{
    // Characters from..to (1-based, inclusive), as far as the text has them.
    auto chars = [&t](std::size_t from, std::size_t to) -> std::u16string {
        if (from > t.size())
            return {};
        return t.substr(from - 1, std::min(to, t.size()) - from + 1);
    };
    switch (typ) {
    case bcCodeEAN8:
        return { { chars(1, 4), 3, 3, 30 }, { chars(5, 8), 35, 35, w - 4 } };
    case bcCodeEAN13:
        return { { chars(1, 1), -8, -8, -2 }, { chars(2, 7), 3, 3, 44 }, { chars(8, 13), 49, 49, w - 4 } };
    case bcCodeUPC_A:
        return { { chars(1, 1), -8, -8, -2 }, { chars(2, 6), 10, 10, 44 }, { chars(7, 11), 49, 49, 83 },
            { chars(12, 12), w + 1, w + 1, w + 8 } };
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
        return { { chars(1, 6), 3, 3, 44 }, { chars(7, 7), w + 1, w + 1, w + 8 } };
    default:
        // Halving toward zero: a text wider than the bars starts left of them.
        return { { t, (w - textWidth(t)) / 2, 0, w } };
    }
}

void DrawBarcode(TfrxBarcode& b, platform::Canvas& canvas, const platform::Rect& rect, bool showText)
{
    const std::string& modules = b.EncodeModules();
    long long sum = 0;
    for (const char ch : modules)
        sum += b.ModuleOf(ch).Width;
    const int w = static_cast<int>(std::clamp<long long>(sum, 0, 1'000'000));
    b.SetLeft(0);
    b.SetTop(0);
    if (w <= 0)
        return;
    // A font no device can show is bounded so the text rows below stay in range.
    const int p = 2 + std::min(std::abs(b.Font().Height(platform::kScreenPixelsPerInch)), kMaxTextHeight);
    const double angle = b.Angle();
    const bool along = angle == 0 || angle == 180;
    int PW = 0;
    int PH = 0;
    if (along) {
        const double k = static_cast<double>(rect.Right - rect.Left) / w;
        if (!(k > 0))
            return;
        PW = w;
        PH = roundToInt((rect.Bottom - rect.Top) / k);
        b.SetHeight(PH);
    } else {
        const double k = static_cast<double>(rect.Bottom - rect.Top) / w;
        if (!(k > 0))
            return;
        PW = roundToInt((rect.Right - rect.Left) / k);
        PH = w;
        b.SetHeight(PW);
    }
    // Bars longer than any picture can hold only come from a damaged
    // template (a huge element at a tiny zoom); they could not be shown.
    if (PW <= 0 || PH <= 0 || PW > kMaxPictureSize || PH > kMaxPictureSize)
        return;

    if (showText) {
        const TfrxBarcodeType t = b.Typ();
        const bool guarded
            = t == bcCodeEAN8 || t == bcCodeEAN13 || t == bcCodeUPC_A || t == bcCodeUPC_E0 || t == bcCodeUPC_E1;
        // EAN and UPC: the bars reach into the text line, so the guard bars
        // (which no text box covers) stand longer.
        const int cut = guarded ? p / 2 : p + 2;
        const int shift = guarded ? (p + 2) / 2 : p + 2;
        b.SetHeight(b.Height() - cut);
        if (angle == 180)
            b.SetTop(shift);
        else if (angle == 270)
            b.SetLeft(shift);
    }

    platform::Metafile picture(PW, PH);
    {
        // Recorded against the screen: fonts at 96 pixels per inch.
        platform::Canvas recorder(picture, platform::kScreenPixelsPerInch);
        PaintBars(b, recorder, modules, w);
        if (showText)
            PaintTextParts(b, recorder, w, p, PW, PH);
    }
    canvas.StretchDraw(rect, picture);
}
