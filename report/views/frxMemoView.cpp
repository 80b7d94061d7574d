/*
 * Implements the text element. SetText stores the template text, and GetData turns it into shown_
 * by evaluating its expressions, or by reading the data field, with each value passed through a
 * format. Draw paints the background, then the text, then the frame, using the device rectangle
 * that BeginDraw sets up first. drawText maps the alignment and rotation onto the canvas's text
 * layout.
 */
#include "report/views/frxMemoView.h"

#include "platform/system/Rounding.h"
#include "report/engine/frxReport.h"
#include "report/expressions/frxExpression.h"
#include "report/views/frxDeviceLength.h"

#include <algorithm>

namespace {

// The nearest quarter turn, 0 to 270.
int quarterTurn(int degrees)
{
    // Normalising first handles negatives: -90 becomes 270. Then (270 + 45) / 90 = 3 gives 270,
    // 315 gives 4 % 4 = 0, and 45 rounds up to 90.
    const int d = ((degrees % 360) + 360) % 360;
    return ((d + 45) / 90 % 4) * 90;
}

platform::Canvas::TextHAlign canvasHAlign(frx::TfrxHAlign a)
{
    switch (a) {
    case frx::haRight:
        return platform::Canvas::TextHAlign::Right;
    case frx::haCenter:
        return platform::Canvas::TextHAlign::Center;
    case frx::haBlock:
        return platform::Canvas::TextHAlign::Justify;
    case frx::haLeft:
        // haLeft, and any value not listed, gives Left.
        break;
    }
    return platform::Canvas::TextHAlign::Left;
}

platform::Canvas::TextVAlign canvasVAlign(frx::TfrxVAlign a)
{
    switch (a) {
    case frx::vaBottom:
        return platform::Canvas::TextVAlign::Bottom;
    case frx::vaCenter:
        return platform::Canvas::TextVAlign::Center;
    case frx::vaTop:
        break;
    }
    return platform::Canvas::TextVAlign::Top;
}

} // namespace

TfrxMemoView::TfrxMemoView(QObject* owner)
    : TfrxView(owner)
    , displayFormat_(new TfrxFormat(this))
{
}

void TfrxMemoView::SetText(const QString& text)
{
    text_ = text;
    shown_ = text;
}

void TfrxMemoView::GetData()
{
    TfrxView::GetData();
    // Reset each step so a result from an earlier row does not persist.
    shown_ = text_;
    TfrxReport* report = Report();
    // Without a report, '.' and ',' are used.
    const QChar decimal = report ? report->ExpressionContext().DecimalSeparator() : QChar(u'.');
    const QChar thousands = report ? report->ExpressionContext().ThousandSeparator() : QChar(u',');
    const auto format = [this, decimal, thousands](const QVariant& v, const frx::expr::InlineFormat* own) {
        // With no inline format the memo's DisplayFormat applies; otherwise a temporary format is
        // built, 'd' for date, 'b' for truth and anything else numeric.
        if (!own)
            return displayFormat_->Format(v, decimal, thousands);
        TfrxFormat inline_;
        inline_.Kind = own->kind == u'd' ? frx::fkDateTime : own->kind == u'b' ? frx::fkBoolean : frx::fkNumeric;
        inline_.FormatStr = own->format;
        return inline_.Format(v, decimal, thousands);
    };
    try {
        if (IsDataField())
            shown_ = format(DataSet()->Value(DataField()), nullptr);
        else if (AllowExpressions && report)
            shown_ = report->TextTemplateFor(text_)->Evaluate(report->ExpressionContext(), format);
    } catch (const frx::expr::ExpressionError& e) {
        // On failure the memo falls back to its written text.
        shown_ = text_;
        if (report)
            report->AddError(objectName() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    // Checked after evaluation, so a field value longer than 256K characters is also cleared and
    // reported.
    if (shown_.size() > kMaxShownLength) {
        if (report)
            report->AddError(QStringLiteral("%1: the text has %2 characters (maximum %3); not shown")
                                 .arg(objectName())
                                 .arg(shown_.size())
                                 .arg(kMaxShownLength));
        shown_.clear();
    }
}

void TfrxMemoView::Draw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY)
{
    BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
    DrawBackground(canvas);
    drawText(canvas);
    DrawFrame(canvas);
}

void TfrxMemoView::drawText(platform::Canvas& canvas)
{
    // The length is checked again because SetText sets shown_ without the limit.
    if (shown_.isEmpty() || shown_.size() > kMaxShownLength)
        return;
    const int turn = quarterTurn(Rotation);
    // One pixel size for the whole text at this scale: the font's points at
    // 96 report pixels per inch, times device pixels per report pixel along
    // the letters' height.
    const double scale = (turn == 90 || turn == 270) ? FScaleX : FScaleY;
    // E.g. 10 pt at scale 1: 10 × 96 / 72 = 13.33, giving 13 pixels, and never below 1.
    const int pixels = std::clamp(platform::roundToInt(Font()->Size() * 96.0 / 72.0 * scale), 1, 1 << 24);
    canvas.SetFont(Font()->Value());
    canvas.SetFontHeight(-pixels);
    // The turn is passed through the layout instead of the font.
    canvas.SetFontEscapement(0);

    const int gapX = report::deviceLength(GapX * FScaleX);
    const int gapY = report::deviceLength(GapY * FScaleY);
    const platform::Rect clip { FX, FY, FX1, FY1 };
    // The text box is inset by the gaps, while clipping uses the full rectangle.
    const platform::Rect box { FX + gapX, FY + gapY, FX1 - gapX, FY1 - gapY };
    const platform::Canvas::TextLayout layout { canvasHAlign(HAlign), canvasVAlign(VAlign), WordWrap, turn };
    canvas.TextInBox(box, clip, shown_.toStdU16String(), layout);
}
