// The Excel XML spreadsheet (SpreadsheetML of Office 2003): one worksheet of
// all pages, one row break per page, texts in cells with their font,
// alignment, fill and frame, numbers as numbers. The format holds no
// pictures, so symbols are left out (their human-readable texts are texts
// of their own on a label). Styles stand before the sheet in the file but
// are known only once the sheet is made, so the sheet is built in memory.
#include "report/export/frxExportFiles.h"
#include "report/export/frxExportRun.h"
#include "report/export/frxExportSheet.h"

#include <QDateTime>
#include <QHash>
#include <map>

namespace {

// Points from pixels at 96 per inch, 0.75 pt per pixel with two decimals; 20 px gives "15.00".
QString pt(double px) { return QString::number(px * 0.75, 'f', 2); }

// Text as XML character data: what XML 1.0 cannot hold is dropped, line
// breaks are kept as character references.
QString xmlText(const QString& s)
{
    // Works per UTF-16 code unit. Ampersand, angle brackets and double quote are escaped, while
    // newline and tab become character references. Other code units below 0x20, including carriage
    // return, are dropped, as are U+FFFE and U+FFFF.
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u'&')
            out += QStringLiteral("&amp;");
        else if (u == u'<')
            out += QStringLiteral("&lt;");
        else if (u == u'>')
            out += QStringLiteral("&gt;");
        else if (u == u'"')
            out += QStringLiteral("&quot;");
        else if (u == u'\n')
            out += QStringLiteral("&#10;");
        else if (u == u'\t')
            out += QStringLiteral("&#9;");
        else if (u >= 0x20 && u != 0xFFFE && u != 0xFFFF)
            out += c;
    }
    return out;
}

// Builds the inner XML of one style; equal strings mean equal looks, so the string itself is the
// key in styles_.
QString styleOf(const report::ExportText& t)
{
    const char* horizontal = t.hAlign == frx::haRight ? "Right"
        : t.hAlign == frx::haCenter                   ? "Center"
        : t.hAlign == frx::haBlock                    ? "Justify"
                                                      : "Left";
    const char* vertical = t.vAlign == frx::vaBottom ? "Bottom" : t.vAlign == frx::vaCenter ? "Center" : "Top";
    // A rotation above 90 is written as its negative, so 270 becomes -90, and a rotation of 0
    // writes no attribute.
    QString s
        = QStringLiteral("<Alignment ss:Horizontal=\"%1\" ss:Vertical=\"%2\"%3%4/>")
              .arg(QLatin1String(horizontal), QLatin1String(vertical),
                  t.wordWrap ? QStringLiteral(" ss:WrapText=\"1\"") : QString(),
                  t.rotation ? QStringLiteral(" ss:Rotate=\"%1\"").arg(t.rotation > 90 ? t.rotation - 360 : t.rotation)
                             : QString());
    // Each framed side gets a border whose weight is the frame width rounded and held within 1 to
    // 3; 2.4 gives 2 and 0.2 gives 1.
    if (t.frameSides) {
        s += QStringLiteral("<Borders>");
        const std::pair<int, const char*> sides[] = { { frx::ftLeft, "Left" }, { frx::ftRight, "Right" },
            { frx::ftTop, "Top" }, { frx::ftBottom, "Bottom" } };
        for (const auto& [flag, side] : sides)
            if (t.frameSides & flag)
                s += QStringLiteral("<Border ss:Position=\"%1\" ss:LineStyle=\"Continuous\" ss:Weight=\"%2\" "
                                    "ss:Color=\"%3\"/>")
                         .arg(QLatin1String(side))
                         .arg(std::clamp(static_cast<int>(t.frameWidth + 0.5), 1, 3))
                         .arg(report::htmlColor(t.frameColor));
        s += QStringLiteral("</Borders>");
    }
    s += QStringLiteral("<Font ss:FontName=\"%1\" ss:Size=\"%2\" ss:Color=\"%3\"%4%5%6%7/>")
             .arg(xmlText(QString::fromStdString(t.font.Name)))
             .arg(t.font.Size)
             .arg(report::htmlColor(t.font.Color))
             .arg(t.font.Style & platform::fsBold ? QStringLiteral(" ss:Bold=\"1\"") : QString())
             .arg(t.font.Style & platform::fsItalic ? QStringLiteral(" ss:Italic=\"1\"") : QString())
             .arg(t.font.Style & platform::fsUnderline ? QStringLiteral(" ss:Underline=\"Single\"") : QString())
             .arg(t.font.Style & platform::fsStrikeOut ? QStringLiteral(" ss:StrikeThrough=\"1\"") : QString());
    if (t.fill != platform::clNone)
        s += QStringLiteral("<Interior ss:Color=\"%1\" ss:Pattern=\"Solid\"/>").arg(report::htmlColor(t.fill));
    return s;
}

// A SheetSink that builds the SpreadsheetML in memory. Column elements are kept as text, and each
// page's rows are buffered and flushed to body_ when the next page starts. Styles are numbered in
// order of first use. Document() flushes the last page and assembles the whole file.
class XmlSheet : public report::SheetSink {
public:
    // No pictures are asked for, so exportSheet never draws them and Picture does nothing.
    bool WantsPictures() const override { return false; }

    bool Columns(const std::vector<double>& widths, QString&) override
    {
        columnCount_ = static_cast<int>(widths.size());
        for (double w : widths)
            columns_ += QStringLiteral("   <Column ss:Width=\"%1\"/>\n").arg(pt(w));
        return true;
    }

    bool Rows(int firstRow, const std::vector<double>& heights, QString&) override
    {
        // The flush writes out the previous page, whose Text calls are all in, before this page's
        // rows begin.
        flushRows();
        // The first row of each later page, counted from 0, is recorded as a row break.
        if (firstRow > 0)
            breaks_.push_back(firstRow);
        for (std::size_t i = 0; i < heights.size(); ++i)
            rows_[firstRow + static_cast<int>(i)].height = heights[i];
        return true;
    }

    bool Text(const report::ExportText& text, const report::CellRange& cells, QString&) override
    {
        if (text.text.isEmpty() && text.fill == platform::clNone && !text.frameSides)
            return true;
        const QString style = styleOf(text);
        auto id = styles_.constFind(style);
        // A new look gets the next id, so styles are named s1, s2 and so on in order of first use.
        if (id == styles_.constEnd())
            id = styles_.insert(style, QStringLiteral("s%1").arg(styles_.size() + 1));
        double number = 0;
        const bool isNumber = report::sheetNumber(text.text, number);
        // ss:Index is 1-based, so column 0 is written as 1. Merges count the extra cells, so
        // columns 2 to 4 give MergeAcross 2.
        QString cell = QStringLiteral("<Cell ss:Index=\"%1\" ss:StyleID=\"%2\"").arg(cells.col + 1).arg(*id);
        if (cells.lastCol > cells.col)
            cell += QStringLiteral(" ss:MergeAcross=\"%1\"").arg(cells.lastCol - cells.col);
        if (cells.lastRow > cells.row)
            cell += QStringLiteral(" ss:MergeDown=\"%1\"").arg(cells.lastRow - cells.row);
        // Numbers are written with 17 significant digits so the value read back is the double that
        // sheetNumber parsed.
        cell += QStringLiteral("><Data ss:Type=\"%1\">%2</Data></Cell>")
                    .arg(isNumber ? QStringLiteral("Number") : QStringLiteral("String"),
                        isNumber ? QString::number(number, 'g', 17) : xmlText(text.text));
        // Ranges from exportSheet never share cells, so each start column of a row receives at
        // most one cell.
        rows_[cells.row].cells.emplace(cells.col, cell);
        return true;
    }

    bool Picture(const report::SheetPicture&, QString&) override { return true; }

    QByteArray Document()
    {
        // Flushes the final page's rows, which no later Rows call would do.
        flushRows();
        QByteArray doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
                         "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
                         " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n"
                         " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\n"
                         " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                         " <DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">\n"
                         "  <Author>tagpress</Author>\n  <Created>"
            + QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8()
            + "</Created>\n </DocumentProperties>\n <Styles>\n"
              "  <Style ss:ID=\"Default\" ss:Name=\"Normal\"><Alignment ss:Vertical=\"Top\"/></Style>\n";
        // QHash has no order, so styles are sorted by the number after "s" to be written in
        // first-use order.
        std::map<int, QString> byNumber; // s1, s2, ... in order
        for (auto it = styles_.constBegin(); it != styles_.constEnd(); ++it)
            byNumber.emplace(it.value().mid(1).toInt(),
                QStringLiteral("  <Style ss:ID=\"%1\">%2</Style>\n").arg(it.value(), it.key()));
        for (const auto& [n, style] : byNumber)
            doc += style.toUtf8();
        // ExpandedRowCount is one past the highest row flushed, and ExpandedColumnCount is the
        // number of columns.
        doc += " </Styles>\n <Worksheet ss:Name=\"tagpress\">\n"
            + QStringLiteral("  <Table ss:ExpandedColumnCount=\"%1\" ss:ExpandedRowCount=\"%2\" x:FullColumns=\"1\" "
                             "x:FullRows=\"1\">\n")
                  .arg(columnCount_)
                  .arg(rowCount_)
                  .toUtf8()
            + columns_.toUtf8() + body_ + "  </Table>\n"
            + "  <WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">\n";
        if (!breaks_.empty()) {
            doc += "   <PageBreaks><RowBreaks>";
            for (int row : breaks_)
                doc += "<RowBreak><Row>" + QByteArray::number(row) + "</Row></RowBreak>";
            doc += "</RowBreaks></PageBreaks>\n";
        }
        doc += "  </WorksheetOptions>\n </Worksheet>\n</Workbook>\n";
        return doc;
    }

private:
    // One sheet row: its height and its cells' XML, keyed by column.
    struct Row {
        double height = 0;
        std::map<int, QString> cells; // by column
    };

    // Rows are written a page at a time, once every text of the page is in.
    void flushRows()
    {
        // std::map visits rows in ascending order, so rows go out in order and rowCount_ ends as
        // the highest index plus one.
        for (const auto& [index, row] : rows_) {
            QString line = QStringLiteral("   <Row ss:Index=\"%1\" ss:Height=\"%2\" ss:AutoFitHeight=\"0\"")
                               .arg(index + 1)
                               .arg(pt(row.height));
            // A row without cells is still written as an empty element, so its height holds.
            if (row.cells.empty()) {
                line += QStringLiteral("/>\n");
            } else {
                line += QStringLiteral(">");
                for (const auto& [col, cell] : row.cells)
                    line += cell;
                line += QStringLiteral("</Row>\n");
            }
            body_ += line.toUtf8();
            rowCount_ = index + 1;
        }
        rows_.clear();
    }

    int columnCount_ = 0;
    int rowCount_ = 0;
    QString columns_;
    QByteArray body_;
    std::map<int, Row> rows_;
    QHash<QString, QString> styles_;
    std::vector<int> breaks_;
};

} // namespace

namespace report {

ExportResult exportXml(TfrxReport& report, const QString& fileName)
{
    return exportCommitted([&](report::ExportFiles& files) { return exportXml(report, fileName, files); });
}

ExportResult exportXml(TfrxReport& report, const QString& fileName, report::ExportFiles& files)
{
    ExportResult result;
    XmlSheet sheet;
    // The whole document is built before Write is called, so a failed sheet run returns without
    // writing anything.
    if (!exportSheet(report, sheet, result.error))
        return result;
    const QByteArray doc = sheet.Document();
    result.ok = files.Write(
        fileName,
        [&](QIODevice& out, QString& e) {
            // A short write counts as a failure and reports the device's error.
            if (out.write(doc) == doc.size())
                return true;
            e = out.errorString();
            return false;
        },
        result.error);
    return result;
}

} // namespace report
