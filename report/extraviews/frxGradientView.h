#pragma once
// The gradient element: its rectangle filled from BeginColor to EndColor in
// one of the directions of TfrxGradientStyle, then framed.
#include "report/extraviews/frxElementTypes.h"
#include "report/model/frxClass.h"

class TfrxGradientView : public TfrxView {
    Q_OBJECT
    Q_PROPERTY(int BeginColor MEMBER BeginColor FINAL)
    Q_PROPERTY(int EndColor MEMBER EndColor FINAL)
    Q_PROPERTY(frxElements::TfrxGradientStyle Style MEMBER Style FINAL)

public:
    Q_INVOKABLE explicit TfrxGradientView(QObject* owner = nullptr);

    int BeginColor = platform::clWhite;
    int EndColor = 0x808080; // grey
    frxElements::TfrxGradientStyle Style = frxElements::gsHorizontal;

    void Draw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
};
