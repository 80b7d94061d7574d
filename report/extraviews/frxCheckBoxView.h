#pragma once
// The check box element: a mark in its rectangle when checked. Checked
// comes from the data field when one is bound, else from Expression when it
// is set, else it is the stored value. A value counts as checked when it is
// true, a number other than 0, or one of the texts "true", "yes", "t", "y"
// and "1" (letter case ignored).
#include "report/extraviews/frxElementTypes.h"
#include "report/model/frxClass.h"

class TfrxCheckBoxView : public TfrxView {
    Q_OBJECT
    Q_PROPERTY(bool Checked MEMBER Checked FINAL)
    Q_PROPERTY(QString Expression MEMBER Expression FINAL)
    Q_PROPERTY(frxElements::TfrxCheckStyle CheckStyle MEMBER CheckStyle FINAL)
    Q_PROPERTY(frxElements::TfrxUncheckStyle UncheckStyle MEMBER UncheckStyle FINAL)
    Q_PROPERTY(int CheckColor MEMBER CheckColor FINAL)

public:
    Q_INVOKABLE explicit TfrxCheckBoxView(QObject* owner = nullptr);

    bool Checked = true;
    QString Expression;
    frxElements::TfrxCheckStyle CheckStyle = frxElements::csCheck;
    frxElements::TfrxUncheckStyle UncheckStyle = frxElements::usEmpty;
    int CheckColor = platform::clBlack;

    // Whether the value of a field or expression checks the box.
    [[nodiscard]] static bool IsCheckedValue(const QVariant& value);

    void GetData() override;
    void Draw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;

private:
    void drawMark(platform::Canvas& canvas, const platform::Rect& box);
    void drawUnchecked(platform::Canvas& canvas, const platform::Rect& box);
};
