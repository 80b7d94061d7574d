#pragma once
// The text element: its Text may hold expressions in square brackets that
// the data step replaces by their values ("EUR [<frxsttemp.PRICE1>]"), set
// in its rectangle with alignment, word wrap, inner gaps and a turn.
#include "report/model/frxClass.h"
#include "report/views/frxFormat.h"

class TfrxMemoView : public TfrxView {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText FINAL)
    Q_PROPERTY(bool AllowExpressions MEMBER AllowExpressions FINAL)
    Q_PROPERTY(TfrxFormat* DisplayFormat READ DisplayFormat CONSTANT FINAL)
    Q_PROPERTY(frx::TfrxHAlign HAlign MEMBER HAlign FINAL)
    Q_PROPERTY(frx::TfrxVAlign VAlign MEMBER VAlign FINAL)
    Q_PROPERTY(bool WordWrap MEMBER WordWrap FINAL)
    Q_PROPERTY(int Rotation MEMBER Rotation FINAL)
    Q_PROPERTY(double GapX MEMBER GapX FINAL)
    Q_PROPERTY(double GapY MEMBER GapY FINAL)

public:
    // The longest text a memo shows. Setting a text lays all of it out, and
    // a text of megabytes (a template's, or a field's blob) would take
    // seconds for every label; a longer text is not drawn but reported.
    static constexpr qsizetype kMaxShownLength = 256 * 1024;

    Q_INVOKABLE explicit TfrxMemoView(QObject* owner = nullptr);

    [[nodiscard]] QString Text() const { return text_; }
    // Also what is shown until the next data step.
    void SetText(const QString& text);
    [[nodiscard]] TfrxFormat* DisplayFormat() const { return displayFormat_; }

    bool AllowExpressions = true;
    frx::TfrxHAlign HAlign = frx::haLeft; // haBlock: justified
    frx::TfrxVAlign VAlign = frx::vaTop;
    bool WordWrap = true;
    int Rotation = 0; // degrees counter-clockwise, drawn at the nearest of 0, 90, 180, 270
    double GapX = 2; // report pixels between the sides and the text
    double GapY = 1; // report pixels between top/bottom and the text

    // The text as drawn: after a data step, Text with the values of its
    // expressions (or the data field's value), each through DisplayFormat.
    // When an expression fails, the failure goes to the report's errors and
    // the memo shows its Text as written, so the fault is visible on the
    // page instead of a label that silently lacks a value.
    [[nodiscard]] const QString& ShownText() const { return shown_; }

    void GetData() override;
    void Draw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;

private:
    void drawText(platform::Canvas& canvas);

    QString text_;
    QString shown_;
    TfrxFormat* displayFormat_;
};

// The system text element: a memo whose text is a report value such as
// "[Page#]", "[TotalPages#]", "[Date]" or "[Time]".
class TfrxSysMemoView : public TfrxMemoView {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfrxSysMemoView(QObject* owner = nullptr)
        : TfrxMemoView(owner)
    {
    }
};
