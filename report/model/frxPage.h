#pragma once
// The page of a template and its bands. A page has a paper size and margins
// in millimetres; bands lie on it and hold the views. The master data band
// repeats for every record of its data set; with Columns above 1 it prints
// the records across in columns (a label sheet: ColumnWidth apart plus
// ColumnGap, rows Height apart plus RowGap).
#include "report/model/frxClass.h"

#include <QObject>

class TfrxBand : public TfrxComponent {
    Q_OBJECT
    Q_PROPERTY(bool Visible MEMBER Visible FINAL)

public:
    using TfrxComponent::TfrxComponent;
    bool Visible = true;
};

// Once, at the top of the first page.
class TfrxReportTitle : public TfrxBand {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfrxReportTitle(QObject* owner = nullptr)
        : TfrxBand(owner)
    {
    }
};

// At the top of every page (below the report title on the first).
class TfrxPageHeader : public TfrxBand {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfrxPageHeader(QObject* owner = nullptr)
        : TfrxBand(owner)
    {
    }
};

// At the bottom of every page.
class TfrxPageFooter : public TfrxBand {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfrxPageFooter(QObject* owner = nullptr)
        : TfrxBand(owner)
    {
    }
};

// Once, after the last record.
class TfrxReportSummary : public TfrxBand {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfrxReportSummary(QObject* owner = nullptr)
        : TfrxBand(owner)
    {
    }
};

class TfrxMasterData : public TfrxBand {
    Q_OBJECT
    Q_PROPERTY(QString DataSetName MEMBER DataSetName FINAL)
    Q_PROPERTY(int RowCount MEMBER RowCount FINAL)
    Q_PROPERTY(int Columns MEMBER Columns FINAL)
    Q_PROPERTY(double ColumnWidth MEMBER ColumnWidth FINAL)
    Q_PROPERTY(double ColumnGap MEMBER ColumnGap FINAL)
    Q_PROPERTY(double RowGap MEMBER RowGap FINAL)
    Q_PROPERTY(bool StartNewPage MEMBER StartNewPage FINAL)

public:
    Q_INVOKABLE explicit TfrxMasterData(QObject* owner = nullptr)
        : TfrxBand(owner)
    {
    }
    QString DataSetName; // the data set the band repeats for
    int RowCount = 0; // without a data set: print this many times
    int Columns = 1;
    double ColumnWidth = 0; // report pixels; 0 = the band's Width
    double ColumnGap = 0;
    double RowGap = 0;
    bool StartNewPage = false; // a new page for every record
};

class TfrxPage : public TfrxComponent {
    Q_OBJECT
public:
    using TfrxComponent::TfrxComponent;
};

class TfrxReportPage : public TfrxPage {
    Q_OBJECT
    // Orientation before the paper: switching it swaps width and height, so
    // a template applying it after the sizes would turn a landscape page.
    Q_PROPERTY(frx::TPrinterOrientation Orientation READ Orientation WRITE SetOrientation FINAL)
    Q_PROPERTY(double PaperWidth READ PaperWidth WRITE SetPaperWidth FINAL)
    Q_PROPERTY(double PaperHeight READ PaperHeight WRITE SetPaperHeight FINAL)
    Q_PROPERTY(double LeftMargin MEMBER LeftMargin FINAL)
    Q_PROPERTY(double RightMargin MEMBER RightMargin FINAL)
    Q_PROPERTY(double TopMargin MEMBER TopMargin FINAL)
    Q_PROPERTY(double BottomMargin MEMBER BottomMargin FINAL)
    Q_PROPERTY(int Columns MEMBER Columns FINAL)
    Q_PROPERTY(double ColumnWidth MEMBER ColumnWidth FINAL)

public:
    Q_INVOKABLE explicit TfrxReportPage(QObject* owner = nullptr)
        : TfrxPage(owner)
    {
    }
    // Paper in millimetres as it lies: switching the orientation swaps
    // width and height.
    [[nodiscard]] double PaperWidth() const { return paperWidth_; }
    void SetPaperWidth(double mm) { paperWidth_ = mm; }
    [[nodiscard]] double PaperHeight() const { return paperHeight_; }
    void SetPaperHeight(double mm) { paperHeight_ = mm; }
    [[nodiscard]] frx::TPrinterOrientation Orientation() const { return orientation_; }
    void SetOrientation(frx::TPrinterOrientation o);

    double LeftMargin = 10; // millimetres
    double RightMargin = 10;
    double TopMargin = 10;
    double BottomMargin = 10;
    int Columns = 1; // page columns, filled top to bottom one after another
    double ColumnWidth = 0; // millimetres; 0 = the printable width / Columns

private:
    double paperWidth_ = 210;
    double paperHeight_ = 297;
    frx::TPrinterOrientation orientation_ = frx::poPortrait;
};

namespace report {

// Millimetres to report pixels (96 per inch) and back.
[[nodiscard]] constexpr double mmToPixels(double mm) { return mm * 96.0 / 25.4; }
[[nodiscard]] constexpr double pixelsToMm(double px) { return px * 25.4 / 96.0; }

} // namespace report
