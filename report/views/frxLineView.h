#pragma once
// The line element: from (Left, Top) to (Left + Width, Top + Height) when
// Diagonal, otherwise horizontal along the top or vertical along the left
// (the longer of Width and Height). Drawn with the frame's colour and width.
#include "report/model/frxClass.h"

class TfrxLineView : public TfrxView {
    Q_OBJECT
    Q_PROPERTY(bool Diagonal MEMBER Diagonal FINAL)

public:
    Q_INVOKABLE explicit TfrxLineView(QObject* owner = nullptr);

    bool Diagonal = false;

    void Draw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
};
