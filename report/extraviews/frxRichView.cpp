#include "report/extraviews/frxRichView.h"

#include "report/engine/frxReport.h"
#include "report/expressions/frxExpression.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <algorithm>
#include <vector>

namespace {

// Without this, a document reads local files (and resources) named by
// <img src> or a style sheet link on its own.
class OfflineTextDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Lays documents out at report pixels: 96 per inch whatever the screen.
QPaintDevice* reportPixelDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(3780); // 96 dpi
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &device;
}

// Expressions are written in the HTML as in a memo ("[<items.NAME>]"); their
// angle brackets would read as tags. Outside tags, from "[" to the next "]"
// they become entities, unless a closing tag comes first (a lone "[").
QString protectExpressions(const QString& html)
{
    QString out;
    out.reserve(html.size() + 16);
    bool inTag = false;
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar ch = html[i];
        if (inTag) {
            inTag = ch != u'>';
            out += ch;
            continue;
        }
        if (ch == u'<') {
            inTag = true;
            out += ch;
            continue;
        }
        if (ch != u'[') {
            out += ch;
            continue;
        }
        const qsizetype end = html.indexOf(u']', i + 1);
        const qsizetype closing = html.indexOf(QLatin1String("</"), i + 1);
        if (end < 0 || (closing >= 0 && closing < end)) {
            out += ch;
            continue;
        }
        for (qsizetype k = i; k <= end; ++k) {
            if (html[k] == u'<')
                out += QLatin1String("&lt;");
            else if (html[k] == u'>')
                out += QLatin1String("&gt;");
            else
                out += html[k];
        }
        i = end;
    }
    return out;
}

// QTextDocument draws an <img> whose resource it cannot get by reading the
// file the name gives; every image name gets an empty picture instead.
void blankImages(QTextDocument& doc)
{
    QImage blank(1, 1, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextFragment f = it.fragment(); f.isValid() && f.charFormat().isImageFormat()) {
                const QString name = f.charFormat().toImageFormat().name();
                doc.addResource(QTextDocument::ImageResource, QUrl(name), blank);
            }
}

// What a rich text may ask of the layout. QTextDocument builds every cell of
// a table's grid and lays nested blocks out recursively: a colspan of a
// million, or ten thousand nested tables, in a few bytes of HTML would keep
// the run busy for minutes. A label's text needs a small table at most.
constexpr qint64 kMaxTableCells = 10'000;
constexpr int kMaxNesting = 100;

// Elements that close an open one of the same name by starting (a new
// paragraph, list item, cell or row), and elements that never hold any.
bool closesItsLike(QStringView name)
{
    for (const char* n : { "p", "li", "td", "th", "tr", "dt", "dd", "option" })
        if (name == QLatin1String(n))
            return true;
    return false;
}

bool isVoid(QStringView name)
{
    for (const char* n :
        { "br", "img", "hr", "meta", "input", "link", "col", "area", "base", "param", "source", "wbr" })
        if (name == QLatin1String(n))
            return true;
    return false;
}

// A span attribute's value as the HTML reader takes it; at least 1.
qint64 spanOf(QStringView tag, QLatin1StringView attribute)
{
    qsizetype at = 0;
    while ((at = tag.indexOf(attribute, at, Qt::CaseInsensitive)) >= 0) {
        qsizetype i = at + attribute.size();
        at = i;
        while (i < tag.size() && tag[i].isSpace())
            ++i;
        if (i >= tag.size() || tag[i] != u'=')
            continue;
        ++i;
        while (i < tag.size() && (tag[i].isSpace() || tag[i] == u'"' || tag[i] == u'\''))
            ++i;
        qint64 value = 0;
        while (i < tag.size() && tag[i].isDigit() && value < 1'000'000'000)
            value = value * 10 + tag[i++].digitValue();
        return std::max<qint64>(1, value);
    }
    return 1;
}

// Why the HTML asks more than a label's text may, or empty. A quick scan of
// the tags, before QTextDocument sees any of it; expressions are protected
// first, so "[<items.NAME>]" is no element.
QString layoutDemand(const QString& html)
{
    struct Table {
        qint64 rows = 0; // rows started, and rows that cells span into
        qint64 columns = 0; // widest row so far
        qint64 row = 0; // columns of the current row
        qint64 rowIndex = -1;
    };
    std::vector<Table> tables;
    std::vector<QString> open;
    qint64 cells = 0;
    const auto finishTable = [&] {
        const Table& t = tables.back();
        cells += std::max(t.rows, t.rowIndex + 1) * std::max(t.columns, t.row);
        tables.pop_back();
    };
    const QStringView text(html);
    qsizetype i = 0;
    while ((i = text.indexOf(u'<', i)) >= 0) {
        if (text.mid(i, 4) == u"<!--") {
            const qsizetype end = text.indexOf(u"-->", i + 4);
            i = end < 0 ? text.size() : end + 3;
            continue;
        }
        const qsizetype end = text.indexOf(u'>', i + 1);
        if (end < 0)
            break;
        const QStringView tag = text.mid(i + 1, end - i - 1);
        i = end + 1;
        const bool closing = tag.startsWith(u'/');
        qsizetype n = closing ? 1 : 0;
        const qsizetype nameStart = n;
        while (n < tag.size() && tag[n].isLetterOrNumber())
            ++n;
        const QString name = tag.mid(nameStart, n - nameStart).toString().toLower();
        if (name.isEmpty())
            continue;
        if (closing) {
            for (qsizetype k = open.size() - 1; k >= 0; --k)
                if (open[static_cast<std::size_t>(k)] == name) {
                    open.resize(static_cast<std::size_t>(k));
                    break;
                }
            if (name == u"table" && !tables.empty())
                finishTable();
            continue;
        }
        if (isVoid(name) || tag.endsWith(u'/'))
            continue;
        if (closesItsLike(name) && !open.empty() && open.back() == name)
            open.pop_back();
        open.push_back(name);
        if (open.size() > static_cast<std::size_t>(kMaxNesting))
            return QStringLiteral("the rich text nests more than %1 elements").arg(kMaxNesting);
        if (name == u"table") {
            tables.emplace_back();
        } else if (tables.empty()) {
            continue;
        } else if (name == u"tr") {
            Table& t = tables.back();
            t.columns = std::max(t.columns, t.row);
            t.row = 0;
            ++t.rowIndex;
            t.rows = std::max(t.rows, t.rowIndex + 1);
        } else if (name == u"td" || name == u"th") {
            Table& t = tables.back();
            t.row = std::min<qint64>(t.row + spanOf(tag, QLatin1StringView("colspan")), 1'000'000'000);
            t.rows = std::max(t.rows, std::max<qint64>(t.rowIndex, 0) + spanOf(tag, QLatin1StringView("rowspan")));
        }
        if (!tables.empty()) {
            const Table& t = tables.back();
            const qint64 grid = std::max(t.rows, t.rowIndex + 1) * std::max(t.columns, t.row);
            if (cells + grid > kMaxTableCells)
                return QStringLiteral("the rich text's tables have more than %1 cells").arg(kMaxTableCells);
        }
    }
    while (!tables.empty())
        finishTable();
    if (cells > kMaxTableCells)
        return QStringLiteral("the rich text's tables have more than %1 cells").arg(kMaxTableCells);
    return {};
}

struct Run {
    int position;
    int length;
    QString text;
    QTextCharFormat format;
};

QFont qFontOf(const platform::Font& f)
{
    QFont font(QString::fromStdString(f.Name));
    font.setPointSizeF(std::clamp(f.Size, 1, 1000));
    font.setBold(f.Style & platform::fsBold);
    font.setItalic(f.Style & platform::fsItalic);
    font.setUnderline(f.Style & platform::fsUnderline);
    font.setStrikeOut(f.Style & platform::fsStrikeOut);
    return font;
}

} // namespace

namespace report {

std::unique_ptr<QTextDocument> richDocument(
    const QString& html, const std::function<QString(const QString&)>& expand, QString* error)
{
    auto doc = std::make_unique<OfflineTextDocument>();
    doc->documentLayout()->setPaintDevice(reportPixelDevice());
    doc->setDocumentMargin(0);
    doc->setHtml(protectExpressions(html));
    blankImages(*doc);
    if (!expand)
        return doc;
    std::vector<Run> runs;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && !fragment.charFormat().isImageFormat()
                && fragment.text().contains(QLatin1Char('[')))
                runs.push_back({ fragment.position(), fragment.length(), fragment.text(), fragment.charFormat() });
        }
    // From the end, so that a replaced run moves none still to come.
    QTextCursor cursor(doc.get());
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        QString text;
        try {
            text = expand(run->text);
        } catch (const std::exception& e) {
            if (error && error->isEmpty())
                *error = QString::fromUtf8(e.what());
            continue;
        }
        if (text == run->text)
            continue;
        cursor.setPosition(run->position);
        cursor.setPosition(run->position + run->length, QTextCursor::KeepAnchor);
        cursor.insertText(text, run->format);
    }
    return doc;
}

} // namespace report

TfrxRichView::TfrxRichView(QObject* owner)
    : TfrxView(owner)
{
}

TfrxRichView::~TfrxRichView() = default;

void TfrxRichView::SetRichText(const QString& html)
{
    html_ = html;
    shown_.reset();
    refusedReported_ = false;
    refusal_ = html_.size() > kMaxHtmlLength
        ? QStringLiteral("the rich text has %1 characters (maximum %2)").arg(html_.size()).arg(kMaxHtmlLength)
        : layoutDemand(protectExpressions(html_));
}

void TfrxRichView::reportOnce(const QString& message)
{
    if (TfrxReport* report = Report())
        report->AddError(objectName() + QStringLiteral(": ") + message);
}

void TfrxRichView::GetData()
{
    TfrxView::GetData();
    shown_.reset();
    if (html_.isEmpty())
        return;
    if (!refusal_.isEmpty()) {
        if (!refusedReported_)
            reportOnce(refusal_);
        refusedReported_ = true;
        return;
    }
    TfrxReport* report = Report();
    std::function<QString(const QString&)> expand;
    if (AllowExpressions && report)
        expand = [report](const QString& text) {
            return report->TextTemplateFor(text)->Evaluate(report->ExpressionContext());
        };
    QString error;
    shown_ = report::richDocument(html_, expand, &error);
    if (!error.isEmpty())
        reportOnce(error);
}

void TfrxRichView::Draw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY)
{
    BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
    DrawBackground(canvas);
    // Before any data step (the designer) the text shows as written.
    if (!shown_ && !html_.isEmpty() && refusal_.isEmpty())
        shown_ = report::richDocument(html_, {});
    if (shown_ && FX1 > FX && FY1 > FY && FScaleX > 0 && FScaleY > 0) {
        QTextDocument& doc = *shown_;
        doc.setDefaultFont(qFontOf(Font()->Value()));
        const double width = std::max(0.0, Width() - 2 * GapX);
        const double height = std::max(0.0, Height() - 2 * GapY);
        doc.setTextWidth(width);
        const platform::TColor color = Font()->Color();
        canvas.PaintWith([&](QPainter& p) {
            p.setClipRect(QRect(FX, FY, FX1 - FX, FY1 - FY), Qt::IntersectClip);
            p.translate(FX + GapX * FScaleX, FY + GapY * FScaleY);
            p.scale(FScaleX, FScaleY);
            QAbstractTextDocumentLayout::PaintContext context;
            context.palette.setColor(
                QPalette::Text, QColor(platform::redOf(color), platform::greenOf(color), platform::blueOf(color)));
            context.clip = QRectF(0, 0, width, height);
            doc.documentLayout()->draw(&p, context);
        });
    }
    DrawFrame(canvas);
}
