/*
 * Cross-tab elements that fill a CrossMatrix and draw it as a grid of text cells. TfrxCrossView
 * reads a tab-separated table from Cells, evaluating cells that contain brackets, and keeps its
 * keys in the order given. TfrxDBCrossView walks every record of a data set and then sorts the
 * keys. Both check the size through withinLimits, which clears an oversized matrix. Draw lays out
 * the lines built by Grid, and problems are added to the report's error list.
 */
#include "report/extraviews/frxCrossView.h"

#include "platform/system/Rounding.h"
#include "report/engine/frxReport.h"
#include "report/expressions/frxExpression.h"

#include <algorithm>
#include <cmath>

namespace {

// Keys of one cross-tab at most, across and down: a data set of a million
// distinct keys must not make a grid of a million columns.
constexpr int kMaxKeys = 1000;
// Cells of one cross-tab at most: every label that shows it works them all
// out again, and a label shows a few dozen.
constexpr qint64 kMaxCells = 10'000;

QChar decimalOf(const TfrxReport* report)
{
    return report ? report->ExpressionContext().DecimalSeparator() : QChar(u'.');
}

} // namespace

TfrxCustomCrossView::TfrxCustomCrossView(QObject* owner)
    : TfrxView(owner)
{
}

void TfrxCustomCrossView::reportError(const QString& message)
{
    if (TfrxReport* report = Report())
        report->AddError(objectName() + QStringLiteral(": ") + message);
}

std::optional<double> TfrxCustomCrossView::NumberOf(const QVariant& value, const QString& where)
{
    // Null and blank text give no number and no error, so the cell stays empty.
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    bool ok = false;
    double v = 0;
    if (value.typeId() == QMetaType::QString) {
        QString text = value.toString().trimmed();
        if (text.isEmpty())
            return std::nullopt;
        // The text is parsed as it stands first; failing that, the report's decimal separator is
        // replaced by a point, so "1,5" reads as 1.5 when the separator is a comma.
        v = text.toDouble(&ok);
        if (!ok)
            v = text.replace(decimalOf(Report()), QLatin1Char('.')).toDouble(&ok);
    } else {
        v = value.toDouble(&ok);
    }
    // Text that still does not parse, or an infinite or NaN result, is reported naming `where` and
    // skipped.
    if (!ok || !std::isfinite(v)) {
        reportError(QStringLiteral("%1 \"%2\" is not a number").arg(where, value.toString()));
        return std::nullopt;
    }
    return v;
}

bool TfrxCustomCrossView::withinLimits(qsizetype rows, qsizetype columns)
{
    // Example: 200 rows by 60 columns make 12000 cells, over 10000, so the matrix is cleared and
    // the grid shows no keys.
    if (rows <= kMaxKeys && columns <= kMaxKeys && static_cast<qint64>(rows) * columns <= kMaxCells)
        return true;
    reportError(QStringLiteral("the cross-tab has %1 rows and %2 columns (at most %3 each and %4 cells); not shown")
                    .arg(rows)
                    .arg(columns)
                    .arg(kMaxKeys)
                    .arg(kMaxCells));
    matrix_.Clear();
    return false;
}

QString TfrxCustomCrossView::numberText(double v) const
{
    const QChar decimal = decimalOf(Report());
    // An empty CellFormat uses FloatToStr; otherwise FormatFloat runs with the report's
    // separators, or ',' for thousands when there is no report.
    if (CellFormat.isEmpty())
        return frx::expr::FloatToStr(v, decimal);
    const QChar thousands = Report() ? Report()->ExpressionContext().ThousandSeparator() : QChar(u',');
    return frx::expr::FormatFloat(CellFormat, v, decimal, thousands);
}

std::vector<QStringList> TfrxCustomCrossView::Grid() const
{
    const QStringList& rows = matrix_.RowKeys();
    const QStringList& columns = matrix_.ColumnKeys();
    const int rowCount = std::min<int>(rows.size(), kMaxKeys);
    const int columnCount = std::min<int>(columns.size(), kMaxKeys);
    std::vector<QStringList> grid;
    // The first line holds the corner text, the column keys and, with ShowRowTotal, TotalCaption.
    // Each row follows as its key, its cells (empty where no value was added) and its total.
    // Example: 2 rows, 3 columns and both totals give 4 lines of 5 entries.
    QStringList header { CornerText() };
    header += columns.mid(0, columnCount);
    if (ShowRowTotal)
        header += TotalCaption;
    grid.push_back(header);
    for (int r = 0; r < rowCount; ++r) {
        QStringList line { rows[r] };
        for (int c = 0; c < columnCount; ++c) {
            const auto v = matrix_.Cell(r, c);
            line += v ? numberText(*v) : QString();
        }
        if (ShowRowTotal)
            line += numberText(matrix_.RowTotal(r));
        grid.push_back(line);
    }
    // The column-total line ends with the grand total only when row totals are shown too.
    if (ShowColumnTotal) {
        QStringList line { TotalCaption };
        for (int c = 0; c < columnCount; ++c)
            line += numberText(matrix_.ColumnTotal(c));
        if (ShowRowTotal)
            line += numberText(matrix_.GrandTotal());
        grid.push_back(line);
    }
    return grid;
}

void TfrxCustomCrossView::Draw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY)
{
    BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
    DrawBackground(canvas);
    // A non-finite cell size falls back to 60 by 20, and any size is at least 1.
    const double cellW = std::isfinite(CellWidth) ? std::max(1.0, CellWidth) : 60.0;
    const double cellH = std::isfinite(CellHeight) ? std::max(1.0, CellHeight) : 20.0;
    if (FX1 > FX && FY1 > FY) {
        const std::vector<QStringList> grid = Grid();
        // Only the cells that reach into the rectangle are drawn.
        const int shownRows = std::min<int>(grid.size(), static_cast<int>(std::ceil(Height() / cellH)));
        const int shownColumns = std::min<int>(grid.front().size(), static_cast<int>(std::ceil(Width() / cellW)));
        // Points become pixels at 96 per inch, so 10 points at scale 1 make 13 pixels.
        const int pixels = std::clamp(platform::roundToInt(Font()->Size() * 96.0 / 72.0 * FScaleY), 1, 1 << 24);
        const int line = std::max(1, platform::roundToInt(Frame()->Width * FScaleX));
        // Each edge is computed from its own index, so rounding does not add up along a row.
        const auto xAt = [&](int c) { return FX + platform::roundToInt(c * cellW * FScaleX); };
        const auto yAt = [&](int r) { return FY + platform::roundToInt(r * cellH * FScaleY); };
        const int gap = std::max(1, platform::roundToInt(2 * FScaleX));
        canvas.BeginClip({ FX, FY, FX1, FY1 });
        canvas.SetFont(Font()->Value());
        canvas.SetFontHeight(-pixels);
        canvas.SetFontEscapement(0);
        for (int r = 0; r < shownRows; ++r)
            for (int c = 0; c < shownColumns; ++c) {
                const QString& text = grid[r][c];
                if (text.isEmpty())
                    continue;
                const platform::Rect cell { xAt(c), yAt(r), xAt(c + 1), yAt(r + 1) };
                // Entries of the first line and first column are keys and captions and align left;
                // the rest are numbers and align right, each inset by gap from the cell's sides.
                const bool number = r > 0 && c > 0;
                const platform::Canvas::TextLayout layout { number ? platform::Canvas::TextHAlign::Right
                                                                   : platform::Canvas::TextHAlign::Left,
                    platform::Canvas::TextVAlign::Center, false, 0 };
                canvas.TextInBox(
                    { cell.Left + gap, cell.Top, cell.Right - gap, cell.Bottom }, cell, text.toStdU16String(), layout);
            }
        // Grid lines are filled bars of width line in the frame colour. They are drawn after the
        // text and stop at the last shown cell or at the rectangle, whichever is nearer.
        canvas.SetBrushColor(Frame()->Color);
        const int right = std::min(FX1, xAt(shownColumns));
        const int bottom = std::min(FY1, yAt(shownRows));
        for (int r = 0; r <= shownRows; ++r)
            canvas.FillRect({ FX, yAt(r), right + line, yAt(r) + line });
        for (int c = 0; c <= shownColumns; ++c)
            canvas.FillRect({ xAt(c), FY, xAt(c) + line, bottom + line });
        canvas.EndClip();
    }
    DrawFrame(canvas);
}

TfrxCrossView::TfrxCrossView(QObject* owner)
    : TfrxCustomCrossView(owner)
{
}

QString TfrxCrossView::CornerText() const
{
    // The corner shows the first tab-separated field of the first line of Cells.
    return Cells.isEmpty() ? QString() : Cells.front().section(QLatin1Char('\t'), 0, 0);
}

void TfrxCrossView::GetData()
{
    TfrxView::GetData();
    matrix_.Clear();
    if (Cells.isEmpty())
        return;
    TfrxReport* report = Report();
    // The first line holds the column keys after its corner field; every later line is a row key
    // followed by values, and values past the last column are ignored.
    const QStringList columns = Cells.front().split(QLatin1Char('\t')).mid(1);
    // The limits count the lines of Cells before any value is read.
    if (!withinLimits(Cells.size() - 1, columns.size()))
        return;
    for (int r = 1; r < Cells.size(); ++r) {
        const QStringList line = Cells[r].split(QLatin1Char('\t'));
        const QString& rowKey = line.front();
        for (int c = 1; c < line.size() && c <= columns.size(); ++c) {
            QVariant value = line[c];
            // A value holding '[' is a text template evaluated in the report's context; if it
            // fails, the error is reported and only that cell is skipped.
            if (report && line[c].contains(QLatin1Char('['))) {
                try {
                    value = report->TextTemplateFor(line[c])->Evaluate(report->ExpressionContext());
                } catch (const frx::expr::ExpressionError& e) {
                    reportError(QString::fromUtf8(e.what()));
                    continue;
                }
            }
            const QString where = QStringLiteral("the cell of %1, %2").arg(rowKey, columns[c - 1]);
            // Repeated row keys add up into the same cells, and keys stay in the order Cells lists
            // them because this view never sorts.
            if (const auto v = NumberOf(value, where))
                matrix_.AddValue(rowKey, columns[c - 1], *v);
        }
    }
}

TfrxDBCrossView::TfrxDBCrossView(QObject* owner)
    : TfrxCustomCrossView(owner)
{
}

void TfrxDBCrossView::GetData()
{
    TfrxView::GetData();
    matrix_.Clear();
    TfrxDataSet* ds = DataSet();
    if (!ds) {
        // A missing data set is an error only when a name was given.
        if (!DataSetName().isEmpty())
            reportError(QStringLiteral("data set \"%1\" does not exist").arg(DataSetName()));
        return;
    }
    const int rowField = ds->FieldIndex(RowField);
    const int columnField = ds->FieldIndex(ColumnField);
    const int cellField = ds->FieldIndex(CellField);
    for (const auto& [name, index] : { std::pair { RowField, rowField }, std::pair { ColumnField, columnField },
             std::pair { CellField, cellField } })
        if (index < 0) {
            reportError(QStringLiteral("data set \"%1\" has no field \"%2\"").arg(ds->UserName(), name));
            return;
        }
    // The band this view stands in may be walking the same data set.
    const int outerRecord = ds->RecNo();
    for (int rec = 0; rec < ds->RecordCount(); ++rec) {
        ds->SetRecNo(rec);
        const QString row = VarToStr(ds->ValueAt(rowField));
        const QString column = VarToStr(ds->ValueAt(columnField));
        if (const auto v = NumberOf(ds->ValueAt(cellField), CellField))
            matrix_.AddValue(row, column, *v);
    }
    ds->SetRecNo(outerRecord);
    // The keys are sorted only when the size fits; otherwise withinLimits has already cleared the
    // matrix.
    if (withinLimits(matrix_.RowKeys().size(), matrix_.ColumnKeys().size()))
        matrix_.Sort();
}
