#pragma once
// The shape element: a rectangle, rounded rectangle, ellipse, triangle
// (apex up), diamond or one diagonal of its rectangle, filled with Color
// (clNone: not filled) and outlined with the frame's colour and width. The
// outline lies inside the rectangle.
#include "report/model/frxClass.h"

class TfrxShapeView : public TfrxView {
    Q_OBJECT
    Q_PROPERTY(frx::TfrxShapeKind Shape MEMBER Shape FINAL)
    Q_PROPERTY(int Curve MEMBER Curve FINAL)

public:
    Q_INVOKABLE explicit TfrxShapeView(QObject* owner = nullptr);

    frx::TfrxShapeKind Shape = frx::skRectangle;
    int Curve = 10; // corner radius of skRoundRectangle in report pixels

    void Draw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;

private:
    void drawShape(platform::Canvas& canvas, const platform::Rect& r, platform::TColor outline, int pen);
};
