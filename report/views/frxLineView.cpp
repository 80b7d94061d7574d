#include "report/views/frxLineView.h"

#include "platform/system/Rounding.h"
#include "report/views/frxDeviceLength.h"

#include <algorithm>
#include <cmath>

TfrxLineView::TfrxLineView(QObject* owner)
    : TfrxView(owner)
{
}

void TfrxLineView::Draw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY)
{
    BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
    // The end from the size itself: a line has no drop shadow to leave
    // room for, and its size may be negative (a line drawn up or left).
    const int x1 = FX + report::deviceLength(Width() * scaleX);
    const int y1 = FY + report::deviceLength(Height() * scaleY);
    canvas.SetPenColor(Frame()->Color);
    canvas.SetPenWidth(std::max(1, report::deviceLength(Frame()->Width * scaleX)));
    if (Diagonal)
        canvas.Line(FX, FY, x1, y1);
    else if (std::abs(Width()) >= std::abs(Height()))
        canvas.Line(FX, FY, x1, FY);
    else
        canvas.Line(FX, FY, FX, y1);
}
