/*
 * Draws a check box element and decides whether it is checked. GetData sets Checked from a bound
 * data field or a non-blank Expression through IsCheckedValue, and otherwise leaves the stored
 * value. Draw reads Checked to choose drawMark or drawUnchecked inside a centred square clipped to
 * the element.
 */
#include "report/extraviews/frxCheckBoxView.h"

#include "report/engine/frxReport.h"
#include "report/expressions/frxExpression.h"

#include <algorithm>
#include <array>

TfrxCheckBoxView::TfrxCheckBoxView(QObject* owner)
    : TfrxView(owner)
{
    // All four frame sides are on by default, so a new box is outlined.
    Frame()->Typ = frx::ftLeft | frx::ftRight | frx::ftTop | frx::ftBottom;
}

bool TfrxCheckBoxView::IsCheckedValue(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return false;
    // Numeric kinds compare as doubles, so 0.0 is unchecked while 0.5 or -1 is checked.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() != 0;
    default:
        break;
    }
    // Any other kind, text included, is matched as trimmed lower-case text: " Yes " checks, while
    // the text "2" or "on" does not.
    const QString text = value.toString().trimmed().toLower();
    static const std::array<QString, 5> yes { QStringLiteral("true"), QStringLiteral("yes"), QStringLiteral("t"),
        QStringLiteral("y"), QStringLiteral("1") };
    return std::find(yes.begin(), yes.end(), text) != yes.end();
}

void TfrxCheckBoxView::GetData()
{
    TfrxView::GetData();
    try {
        // A bound field wins over Expression; with neither, or with no report, Checked keeps its
        // stored value.
        if (IsDataField())
            Checked = IsCheckedValue(DataSet()->Value(DataField()));
        else if (!Expression.trimmed().isEmpty())
            if (TfrxReport* report = Report())
                Checked = IsCheckedValue(report->Calc(Expression));
    } catch (const frx::expr::ExpressionError& e) {
        // An expression failure is added to the report's errors under the object's name, and
        // Checked stays as it was.
        if (TfrxReport* report = Report())
            report->AddError(objectName() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}

void TfrxCheckBoxView::Draw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY)
{
    BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
    DrawBackground(canvas);
    // The mark stands in the largest square of the rectangle, centred, a
    // fifth of its side in from the edges.
    const int side = std::min(FX1 - FX, FY1 - FY);
    if (side > 0) {
        // Example: a 100 by 60 rectangle gives side 60, left FX+20 and in 12, so the box spans 36
        // pixels from FX+32, FY+12 to FX+68, FY+48.
        const int left = FX + (FX1 - FX - side) / 2;
        const int top = FY + (FY1 - FY - side) / 2;
        const int in = side / 5;
        const platform::Rect box { left + in, top + in, left + side - in, top + side - in };
        canvas.BeginClip({ FX, FY, FX1, FY1 });
        if (Checked)
            drawMark(canvas, box);
        else
            drawUnchecked(canvas, box);
        canvas.EndClip();
    }
    DrawFrame(canvas);
}

void TfrxCheckBoxView::drawMark(platform::Canvas& canvas, const platform::Rect& b)
{
    const int side = b.Width();
    if (side <= 0)
        return;
    // Line crosses use a pen a fifth of the side, other marks an eighth: in a 36-pixel box that is
    // 7 and 4 pixels.
    const int pen = std::max(1, side / (CheckStyle == frxElements::csLineCross ? 5 : 8));
    canvas.SetPenColor(CheckColor);
    canvas.SetPenWidth(pen);
    canvas.SetBrushColor(CheckColor);
    switch (CheckStyle) {
    case frxElements::csCross:
    case frxElements::csLineCross:
        canvas.Line(b.Left, b.Top, b.Right, b.Bottom);
        canvas.Line(b.Left, b.Bottom, b.Right, b.Top);
        break;
    case frxElements::csCheck: {
        // A short stroke down to the foot, a long one up to the top right.
        const int footX = b.Left + side * 2 / 5;
        canvas.Line(b.Left, b.Top + side / 2, footX, b.Bottom);
        canvas.Line(footX, b.Bottom, b.Right, b.Top);
        break;
    }
    case frxElements::csPlus: {
        const int midX = b.Left + side / 2;
        const int midY = b.Top + side / 2;
        // Each bar is twice the pen wide about the centre, 8 pixels in a 36-pixel box.
        canvas.FillRect({ midX - pen, b.Top, midX + pen, b.Bottom });
        canvas.FillRect({ b.Left, midY - pen, b.Right, midY + pen });
        break;
    }
    }
}

void TfrxCheckBoxView::drawUnchecked(platform::Canvas& canvas, const platform::Rect& b)
{
    const int side = b.Width();
    if (side <= 0 || UncheckStyle == frxElements::usEmpty)
        return;
    const int pen = std::max(1, side / 8);
    canvas.SetPenColor(CheckColor);
    canvas.SetPenWidth(pen);
    canvas.SetBrushColor(CheckColor);
    // Any style other than usEmpty and usCross draws a single horizontal bar through the middle,
    // in CheckColor like the mark.
    if (UncheckStyle == frxElements::usCross) {
        canvas.Line(b.Left, b.Top, b.Right, b.Bottom);
        canvas.Line(b.Left, b.Bottom, b.Right, b.Top);
    } else {
        const int midY = b.Top + side / 2;
        canvas.FillRect({ b.Left, midY - pen, b.Right, midY + pen });
    }
}
