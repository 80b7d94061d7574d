#pragma once
// The report objects the elements stand on: a component with a position and
// size in report pixels, and the visual view with font, frame, fill and data
// binding. Published properties are Qt properties, so template loading, the
// designer's inspector and the expression evaluator all see the same ones.
#include "platform/qtgui/Canvas.h"
#include "report/data/frxDataSet.h"
#include "report/model/frxFont.h"
#include "report/model/frxFrame.h"
#include "report/model/frxTypes.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

class TfrxReport;

class TfrxComponent : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ objectName WRITE setObjectName FINAL)
    Q_PROPERTY(double Left READ Left WRITE SetLeft FINAL)
    Q_PROPERTY(double Top READ Top WRITE SetTop FINAL)
    Q_PROPERTY(double Width READ Width WRITE SetWidth FINAL)
    Q_PROPERTY(double Height READ Height WRITE SetHeight FINAL)

public:
    explicit TfrxComponent(QObject* owner = nullptr);

    [[nodiscard]] double Left() const { return left_; }
    virtual void SetLeft(double v) { left_ = v; }
    [[nodiscard]] double Top() const { return top_; }
    virtual void SetTop(double v) { top_ = v; }
    [[nodiscard]] double Width() const { return width_; }
    virtual void SetWidth(double v) { width_ = v; }
    [[nodiscard]] double Height() const { return height_; }
    virtual void SetHeight(double v) { height_ = v; }

    // Position on the page: own position plus the parents'.
    [[nodiscard]] double AbsLeft() const;
    [[nodiscard]] double AbsTop() const;

    // The report this component belongs to (the nearest owner that is one).
    [[nodiscard]] TfrxReport* Report() const;

    // Bounds on the page in report pixels.
    [[nodiscard]] virtual report::Rect GetRealBounds();

private:
    double left_ = 0;
    double top_ = 0;
    double width_ = 0;
    double height_ = 0;
};

class TfrxView : public TfrxComponent {
    Q_OBJECT
    Q_PROPERTY(TfrxFont* Font READ Font CONSTANT FINAL)
    Q_PROPERTY(TfrxFrame* Frame READ Frame CONSTANT FINAL)
    Q_PROPERTY(int Color READ Color WRITE SetColor FINAL)
    Q_PROPERTY(frx::TBrushStyle BrushStyle READ BrushStyle WRITE SetBrushStyle FINAL)
    Q_PROPERTY(frx::TCursor Cursor READ Cursor WRITE SetCursor FINAL)
    Q_PROPERTY(TfrxDataSet* DataSet READ DataSet WRITE SetDataSet FINAL)
    Q_PROPERTY(QString DataSetName READ DataSetName WRITE SetDataSetName FINAL)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField FINAL)
    Q_PROPERTY(QString TagStr READ TagStr WRITE SetTagStr FINAL)
    Q_PROPERTY(QString URL READ URL WRITE SetURL FINAL)
    Q_PROPERTY(bool Visible MEMBER Visible FINAL)
    Q_PROPERTY(bool Printable MEMBER Printable FINAL)
    Q_PROPERTY(frx::TfrxRestrictions Restrictions MEMBER Restrictions FINAL)

public:
    explicit TfrxView(QObject* owner = nullptr);

    [[nodiscard]] TfrxFont* Font() const { return font_; }
    [[nodiscard]] TfrxFrame* Frame() const { return frame_; }
    [[nodiscard]] int Color() const { return color_; }
    void SetColor(int c) { color_ = c; }
    [[nodiscard]] frx::TBrushStyle BrushStyle() const { return brushStyle_; }
    void SetBrushStyle(frx::TBrushStyle s) { brushStyle_ = s; }
    [[nodiscard]] frx::TCursor Cursor() const { return cursor_; }
    void SetCursor(frx::TCursor c) { cursor_ = c; }
    [[nodiscard]] TfrxDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TfrxDataSet* ds);
    [[nodiscard]] QString DataSetName() const { return dataSetName_; }
    void SetDataSetName(const QString& name);
    [[nodiscard]] QString DataField() const { return dataField_; }
    void SetDataField(const QString& f) { dataField_ = f; }
    [[nodiscard]] QString TagStr() const { return tagStr_; }
    void SetTagStr(const QString& s) { tagStr_ = s; }
    [[nodiscard]] QString URL() const { return url_; }
    void SetURL(const QString& s) { url_ = s; }

    bool Visible = true;
    bool Printable = true; // printed and exported, not only shown
    frx::TfrxRestrictions Restrictions; // honoured by the designer only

    // A data set and a data field are both set.
    [[nodiscard]] bool IsDataField() const;

    // The data step, once per record: binds DataSet from DataSetName the
    // first time it is needed.
    virtual void GetData();
    virtual void Draw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) = 0;

protected:
    // Device rectangle of the current drawing, from scale and offset,
    // less the drop shadow.
    void BeginDraw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY);
    void DrawBackground(platform::Canvas& canvas);
    void DrawFrame(platform::Canvas& canvas);

    int FX = 0;
    int FY = 0;
    int FX1 = 0;
    int FY1 = 0;
    double FScaleX = 1;
    double FScaleY = 1;
    double FOffsetX = 0;
    double FOffsetY = 0;

private:
    TfrxFont* font_;
    TfrxFrame* frame_;
    int color_ = platform::clNone;
    frx::TBrushStyle brushStyle_ = frx::bsSolid;
    frx::TCursor cursor_ = frx::crDefault;
    QPointer<TfrxDataSet> dataSet_;
    QString dataSetName_;
    QString dataField_;
    QString tagStr_;
    QString url_;
};
