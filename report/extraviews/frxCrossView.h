#pragma once
// The cross-tab elements: a grid of row keys down the left, column keys
// across the top and the summed values in the cells, with a total column
// and a total row, drawn from the view's top-left corner in cells of
// CellWidth x CellHeight report pixels and cut off at its rectangle.
//
// TfrxCrossView is free: its Cells hold a fixed table, the first line the
// corner text and the column keys, every further line a row key and its
// values, separated by tabs; a value may hold expressions in square
// brackets. TfrxDBCrossView is bound: it walks its data set and sums
// CellField by RowField and ColumnField, keys in ascending order.
// A value that is not a number is left out and reported once. A grid of
// more than 1000 keys across or down, or more than 10,000 cells, is not
// shown but reported.
#include "report/extraviews/frxCrossMatrix.h"
#include "report/model/frxClass.h"

#include <QStringList>

class TfrxCustomCrossView : public TfrxView {
    Q_OBJECT
    Q_PROPERTY(double CellWidth MEMBER CellWidth FINAL)
    Q_PROPERTY(double CellHeight MEMBER CellHeight FINAL)
    Q_PROPERTY(bool ShowRowTotal MEMBER ShowRowTotal FINAL)
    Q_PROPERTY(bool ShowColumnTotal MEMBER ShowColumnTotal FINAL)
    Q_PROPERTY(QString TotalCaption MEMBER TotalCaption FINAL)
    Q_PROPERTY(QString CellFormat MEMBER CellFormat FINAL)

public:
    explicit TfrxCustomCrossView(QObject* owner = nullptr);

    double CellWidth = 60;
    double CellHeight = 20;
    bool ShowRowTotal = true; // the column of row totals at the right
    bool ShowColumnTotal = true; // the row of column totals at the bottom
    QString TotalCaption = QStringLiteral("Total");
    QString CellFormat; // FormatFloat's format of values and totals; empty: shortest form

    [[nodiscard]] const report::CrossMatrix& Matrix() const { return matrix_; }
    // The grid as drawn: rows of cell texts, the header row first.
    [[nodiscard]] std::vector<QStringList> Grid() const;

    void Draw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;

protected:
    [[nodiscard]] virtual QString CornerText() const { return {}; }
    // A value's number, or nullopt (reported once) for one that is not.
    [[nodiscard]] std::optional<double> NumberOf(const QVariant& value, const QString& where);
    void reportError(const QString& message);
    // False (reported, and the matrix emptied) for a grid larger than a
    // label can hold.
    bool withinLimits(qsizetype rows, qsizetype columns);

    report::CrossMatrix matrix_;

private:
    [[nodiscard]] QString numberText(double v) const;
};

class TfrxCrossView : public TfrxCustomCrossView {
    Q_OBJECT
    Q_PROPERTY(QStringList Cells MEMBER Cells FINAL)

public:
    Q_INVOKABLE explicit TfrxCrossView(QObject* owner = nullptr);

    QStringList Cells;

    void GetData() override;

protected:
    [[nodiscard]] QString CornerText() const override;
};

class TfrxDBCrossView : public TfrxCustomCrossView {
    Q_OBJECT
    Q_PROPERTY(QString RowField MEMBER RowField FINAL)
    Q_PROPERTY(QString ColumnField MEMBER ColumnField FINAL)
    Q_PROPERTY(QString CellField MEMBER CellField FINAL)

public:
    Q_INVOKABLE explicit TfrxDBCrossView(QObject* owner = nullptr);

    QString RowField;
    QString ColumnField;
    QString CellField;

    void GetData() override;
};
