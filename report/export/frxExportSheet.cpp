/*
 * Lays every report page onto one spreadsheet grid and feeds it to a SheetSink. exportSheet first
 * visits every view of every page to collect left and right edges. It merges them into one column
 * set shared by all pages and hands the widths to Columns. Then, page by page through
 * exportEachPage, it collects top and bottom edges into that page's rows and sends Rows. It maps
 * each text onto a cell range, folding texts that touch held cells into the earlier owner, and
 * anchors pictures to the cell at or before their corner. The running firstRow stacks pages, so
 * Columns comes before any Rows, and each page's Text and Picture calls follow its Rows call.
 */
#include "report/export/frxExportSheet.h"

#include "report/engine/frxReport.h"
#include "report/export/frxExportRun.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// Edges closer than this (report pixels, half a millimetre) are one edge:
// labels placed by floating-point steps never meet exactly.
constexpr double kEdgeTolerance = 2;
// The drawing resolution of symbols: the preview's twice over.
constexpr int kPictureDpi = 192;

// Sorts the edges and keeps one per cluster: an edge is kept only when it lies more than
// kEdgeTolerance past the last kept one, so the cluster's smallest value stands for it. Example:
// 0, 1.5, 3, 10 gives 0, 3, 10, since 1.5 is within 2 of 0 and 3 is 3 past 0. Close edges are
// measured against the kept edge, not against their neighbour.
std::vector<double> mergedEdges(std::vector<double> edges)
{
    std::sort(edges.begin(), edges.end());
    std::vector<double> merged;
    for (double e : edges)
        if (merged.empty() || e - merged.back() > kEdgeTolerance)
            merged.push_back(e);
    return merged;
}

// The index of the edge nearest to `v`.
int edgeIndex(const std::vector<double>& edges, double v)
{
    // lower_bound finds the first edge not below v, and the one before it wins only when strictly
    // nearer, so a tie goes to the upper edge. With edges 0, 10, 20, v = 14 gives 1 and v = 15
    // gives 2. A value past the last edge gives the last index; an empty vector gives -1.
    const auto it = std::lower_bound(edges.begin(), edges.end(), v);
    if (it == edges.end())
        return static_cast<int>(edges.size()) - 1;
    if (it != edges.begin() && v - *(it - 1) < *it - v)
        return static_cast<int>(it - edges.begin()) - 1;
    return static_cast<int>(it - edges.begin());
}

// Widths between neighbouring edges: n edges give n - 1 gaps, and fewer than two edges give none.
std::vector<double> gaps(const std::vector<double>& edges)
{
    std::vector<double> out;
    for (std::size_t i = 1; i < edges.size(); ++i)
        out.push_back(edges[i] - edges[i - 1]);
    return out;
}

// Both passes skip views whose geometry has a NaN or infinite part, as well as empty ones.
bool finiteRect(const QRectF& r)
{
    return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

// A picture drawn during the page pass, held until the page's rows are known so its anchor cell
// can be found: its place on the page, the PNG bytes and the image's size in pixels.
struct PagePicture {
    QRectF bounds;
    QByteArray png;
    QSize pixels;
};

} // namespace

namespace report {

bool exportSheet(TfrxReport& report, SheetSink& sink, QString& error)
{
    // With no pages there is nothing to size the columns from, so the sink is never called.
    if (report.PageCount() == 0) {
        error = noPagesText();
        return false;
    }
    // First the columns, from every page: one sheet has one set.
    std::vector<double> xs;
    for (int i = 0; i < report.PageCount(); ++i) {
        // Each page's left side (0) and width are always edges, so the grid spans the widest page
        // even where no view reaches the sides.
        xs.push_back(0);
        xs.push_back(report.PageSizePixels(i).width());
        report.VisitPage(i, [&](TfrxView& view, double dx, double dy) {
            const auto text = exportTextOf(view, dx, dy);
            // Texts are measured by their text bounds and other views by their export bounds, the
            // same rectangles the page pass uses later for rows.
            const QRectF r = text ? text->bounds : exportBoundsOf(view, dx, dy);
            if (!finiteRect(r) || r.isEmpty())
                return;
            xs.push_back(r.left());
            xs.push_back(r.right());
        });
    }
    // The cell count is one fewer than the merged edges, and it must fit the sheet's column limit.
    const std::vector<double> columns = mergedEdges(std::move(xs));
    if (columns.size() - 1 > static_cast<std::size_t>(kMaxSheetColumns)) {
        error = QStringLiteral("The pages need %1 columns, more than a spreadsheet holds (maximum %2)")
                    .arg(columns.size() - 1)
                    .arg(kMaxSheetColumns);
        return false;
    }
    // Column widths go to the sink once, before any page, and a refusal by the sink ends the
    // export with the sink's error.
    if (!sink.Columns(gaps(columns), error))
        return false;

    // The sheet row where the next page starts; it is advanced by each page's row count after that
    // page's cells are sent.
    int firstRow = 0;
    return exportEachPage(
        report,
        [&](int index, QString& e) {
            std::vector<ExportText> texts;
            std::vector<PagePicture> pictures;
            // Row edges are per page and relative to that page's top, starting with 0 and the
            // page's height.
            std::vector<double> ys { 0, report.PageSizePixels(index).height() };
            report.VisitPage(index, [&](TfrxView& view, double dx, double dy) {
                // A text view is kept for placement after the rows are known, and it never also
                // becomes a picture.
                if (auto text = exportTextOf(view, dx, dy)) {
                    if (finiteRect(text->bounds) && !text->bounds.isEmpty()) {
                        ys.push_back(text->bounds.top());
                        ys.push_back(text->bounds.bottom());
                        texts.push_back(std::move(*text));
                    }
                    return;
                }
                const QRectF bounds = exportBoundsOf(view, dx, dy);
                if (!finiteRect(bounds) || bounds.isEmpty())
                    return;
                ys.push_back(bounds.top());
                ys.push_back(bounds.bottom());
                // Other views are drawn only for a sink that asks for pictures, and a PNG that
                // encodes to nothing is dropped.
                if (sink.WantsPictures()) {
                    const QImage image = exportViewImage(view, bounds, dx, dy, kPictureDpi);
                    if (QByteArray png = pngBytes(image); !png.isEmpty())
                        pictures.push_back({ bounds, std::move(png), image.size() });
                }
            });
            const std::vector<double> rows = mergedEdges(std::move(ys));
            const int rowCount = static_cast<int>(rows.size()) - 1;
            // The sum is taken in 64 bits so it cannot overflow before the comparison.
            if (static_cast<qint64>(firstRow) + rowCount > kMaxSheetRows) {
                e = QStringLiteral("The pages need more rows than a spreadsheet holds (maximum %1)").arg(kMaxSheetRows);
                return false;
            }
            if (!sink.Rows(firstRow, gaps(rows), e))
                return false;

            // Texts in reading order; one that lands on cells another holds
            // joins that one's text, so nothing is lost where views overlap.
            std::stable_sort(texts.begin(), texts.end(), [](const ExportText& a, const ExportText& b) {
                return std::pair(a.bounds.top(), a.bounds.left()) < std::pair(b.bounds.top(), b.bounds.left());
            });
            // owner maps each cell of this page, row by row, to the index in ranges of the text
            // that holds it, or to -1.
            const int colCount = static_cast<int>(columns.size()) - 1;
            std::vector<int> owner(static_cast<std::size_t>(rowCount) * colCount, -1);
            std::vector<CellRange> ranges;
            std::vector<int> placed; // index into texts of each range
            for (int t = 0; t < static_cast<int>(texts.size()); ++t) {
                const QRectF& b = texts[t].bounds;
                CellRange c;
                // The start cell is the nearest edge to the top-left corner, clamped so a corner
                // on the last edge still gets a cell. The end is the nearest edge to the
                // bottom-right minus one, never before the start. Example: rows 0, 20, 40 and a
                // text from 19 to 41 gives row 1 and lastRow 1.
                c.row = std::min(edgeIndex(rows, b.top()), rowCount - 1);
                c.col = std::min(edgeIndex(columns, b.left()), colCount - 1);
                c.lastRow = std::max(c.row, edgeIndex(rows, b.bottom()) - 1);
                c.lastCol = std::max(c.col, edgeIndex(columns, b.right()) - 1);
                // The scan stops at the first held cell, and a text touching any held cell merges
                // wholly into that cell's owner, even if most of its cells are free.
                int taken = -1;
                for (int r = c.row; r <= c.lastRow && taken < 0; ++r)
                    for (int col = c.col; col <= c.lastCol && taken < 0; ++col)
                        taken = owner[static_cast<std::size_t>(r) * colCount + col];
                if (taken >= 0) {
                    // placed turns a range index back into a texts index. A non-empty text is
                    // appended on a new line, and the merged cell keeps the first text's look and
                    // range.
                    ExportText& into = texts[placed[taken]];
                    if (!texts[t].text.isEmpty())
                        into.text += (into.text.isEmpty() ? QString() : QStringLiteral("\n")) + texts[t].text;
                    continue;
                }
                for (int r = c.row; r <= c.lastRow; ++r)
                    for (int col = c.col; col <= c.lastCol; ++col)
                        owner[static_cast<std::size_t>(r) * colCount + col] = static_cast<int>(ranges.size());
                ranges.push_back(c);
                placed.push_back(t);
            }
            for (std::size_t i = 0; i < ranges.size(); ++i) {
                CellRange c = ranges[i];
                // Ranges are found in page rows and shifted by firstRow to sheet rows only when
                // sent.
                c.row += firstRow;
                c.lastRow += firstRow;
                if (!sink.Text(texts[placed[i]], c, e))
                    return false;
            }
            for (const PagePicture& p : pictures) {
                report::SheetPicture picture;
                picture.png = p.png;
                picture.size = p.bounds.size();
                picture.pixels = p.pixels;
                // The cell whose corner is at or before the picture's.
                int row = std::max(
                    0, static_cast<int>(std::upper_bound(rows.begin(), rows.end(), p.bounds.top()) - rows.begin()) - 1);
                int col = std::max(0,
                    static_cast<int>(
                        std::upper_bound(columns.begin(), columns.end(), p.bounds.left()) - columns.begin())
                        - 1);
                // The clamp keeps a picture at or past the last edge in the last cell, and
                // upper_bound puts a corner exactly on an edge into the cell that starts there.
                // Example: rows 0, 20, 40 and a top of 20 give row 1 with offset 0.
                row = std::min(row, rowCount - 1);
                col = std::min(col, colCount - 1);
                picture.row = firstRow + row;
                picture.col = col;
                // The offset from the anchor cell's corner is never negative, and after clamping
                // it can exceed that cell's size.
                picture.offset
                    = QPointF(std::max(0.0, p.bounds.left() - columns[col]), std::max(0.0, p.bounds.top() - rows[row]));
                if (!sink.Picture(picture, e))
                    return false;
            }
            // The next page begins directly below this one.
            firstRow += rowCount;
            return true;
        },
        error);
}

// More than 11 characters are refused before matching. The pattern takes an optional minus, an
// integer part that is 0 or has no leading zero, and optionally a dot with digits. So "-0.5" and
// "120" become numbers, while "007", ".5", "1e3" and "1,5" stay texts.
bool sheetNumber(const QString& text, double& value)
{
    static const QRegularExpression plain(QStringLiteral(R"(^-?(0|[1-9][0-9]*)(\.[0-9]+)?$)"));
    if (text.size() > 11 || !plain.match(text).hasMatch())
        return false;
    bool ok = false;
    value = text.toDouble(&ok);
    return ok;
}

} // namespace report
