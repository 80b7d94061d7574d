#pragma once
// A view's frame: which sides are drawn, line width and colour, and the drop
// shadow below and right of the object.
#include "platform/system/Color.h"

#include <QObject>

class TfrxFrame : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Typ MEMBER Typ FINAL)
    Q_PROPERTY(double Width MEMBER Width FINAL)
    Q_PROPERTY(int Color MEMBER Color FINAL)
    Q_PROPERTY(bool DropShadow MEMBER DropShadow FINAL)
    Q_PROPERTY(double ShadowWidth MEMBER ShadowWidth FINAL)
    Q_PROPERTY(int ShadowColor MEMBER ShadowColor FINAL)

public:
    explicit TfrxFrame(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    int Typ = 0; // TfrxFrameType flags
    double Width = 1;
    int Color = platform::clBlack;
    bool DropShadow = false;
    double ShadowWidth = 4;
    int ShadowColor = platform::clBlack;
};
