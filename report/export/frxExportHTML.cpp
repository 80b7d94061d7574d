// HTML: one document of all pages at a fixed width, left-aligned, without
// page backgrounds. Each page is a box of its paper size in CSS pixels
// (which are report pixels: both are 96 per inch); texts stand in it as
// positioned blocks, so they can be read, searched and copied; symbols,
// lines and shapes as inline SVG, sharp at any zoom; picture views as PNG
// files beside the document (each distinct picture once).
#include "report/export/frxExportFiles.h"
#include "report/export/frxExportItems.h"
#include "report/export/frxExportRun.h"
#include "report/views/frxPictureView.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace {

// Preview resolution twice over: pictures stay crisp on a high-density
// screen and when the page is printed from the browser.
constexpr int kPictureDpi = 192;

// Formats a length in CSS pixels with two decimals, so 12.5 becomes "12.50px".
QString px(double v) { return QString::number(v, 'f', 2) + QStringLiteral("px"); }

// Places a box at absolute page coordinates. It works because .page is position:relative and the
// .t and .s classes are position:absolute. It is shared by text blocks, pictures and SVG wrappers.
QString boxStyle(const QRectF& r)
{
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4")
        .arg(px(r.left()), px(r.top()), px(r.width()), px(r.height()));
}

// A font name as a CSS string: characters that could end it are dropped.
QString cssFontName(const std::string& name)
{
    QString n = QString::fromStdString(name);
    // Drops quotes, backslash, semicolon, braces, angle brackets, ampersand and control
    // characters, so the name cannot close the quoted string or the style attribute.
    static const QRegularExpression unsafe(QStringLiteral("[\"'\\\\;{}<>&\\x00-\\x1f]"));
    n.remove(unsafe);
    // A name left empty falls back to plain sans-serif. Arial becomes 'Arial', sans-serif.
    return n.isEmpty() ? QStringLiteral("sans-serif") : QLatin1Char('\'') + n + QStringLiteral("', sans-serif");
}

// Styles the outer block of a text: its box, its padding from the gaps, its font, colour, fill and
// border sides, and its vertical placement.
QString textStyle(const report::ExportText& t)
{
    QString s = boxStyle(t.bounds);
    s += QStringLiteral(";padding:%1 %2").arg(px(t.gapY), px(t.gapX));
    s += QStringLiteral(";font-family:%1;font-size:%2pt;color:%3")
             .arg(cssFontName(t.font.Name))
             .arg(t.font.Size)
             .arg(report::htmlColor(t.font.Color));
    if (t.font.Style & platform::fsBold)
        s += QStringLiteral(";font-weight:bold");
    if (t.font.Style & platform::fsItalic)
        s += QStringLiteral(";font-style:italic");
    if (t.font.Style & (platform::fsUnderline | platform::fsStrikeOut))
        s += QStringLiteral(";text-decoration:%1%2")
                 .arg(t.font.Style & platform::fsUnderline ? QStringLiteral("underline ") : QString(),
                     t.font.Style & platform::fsStrikeOut ? QStringLiteral("line-through") : QString());
    if (t.fill != platform::clNone)
        s += QStringLiteral(";background:%1").arg(report::htmlColor(t.fill));
    // Each frame flag adds its own border side. A negative frame width is written as 0px.
    const std::pair<int, const char*> sides[]
        = { { frx::ftLeft, "left" }, { frx::ftRight, "right" }, { frx::ftTop, "top" }, { frx::ftBottom, "bottom" } };
    for (const auto& [flag, side] : sides)
        if (t.frameSides & flag)
            s += QStringLiteral(";border-%1:%2 solid %3")
                     .arg(QLatin1String(side), px(std::max(t.frameWidth, 0.0)), report::htmlColor(t.frameColor));
    // .t is a column flexbox, so justify-content moves the inner div vertically. Top alignment is
    // the flex default and needs no rule.
    s += t.vAlign == frx::vaCenter  ? QStringLiteral(";justify-content:center")
        : t.vAlign == frx::vaBottom ? QStringLiteral(";justify-content:flex-end")
                                    : QString();
    return s;
}

// Styles the inner div, which carries the horizontal alignment and the wrapping. pre keeps spaces
// and line breaks as they are; pre-wrap also breaks lines at the box width.
QString innerStyle(const report::ExportText& t)
{
    QString s = QStringLiteral("text-align:%1;white-space:%2")
                    .arg(t.hAlign == frx::haRight       ? QStringLiteral("right")
                            : t.hAlign == frx::haCenter ? QStringLiteral("center")
                            : t.hAlign == frx::haBlock  ? QStringLiteral("justify")
                                                        : QStringLiteral("left"),
                        t.wordWrap ? QStringLiteral("pre-wrap") : QStringLiteral("pre"));
    // CSS rotate turns clockwise for positive angles. The negation makes a rotation of 90 turn the
    // text counterclockwise.
    if (t.rotation != 0)
        s += QStringLiteral(";transform:rotate(-%1deg)").arg(t.rotation);
    return s;
}

// The SVG document of a view as an element of the page: no XML prolog, and
// the root sized by its box.
QByteArray inlineSvg(QByteArray svg)
{
    // No <svg element gives an empty result, and the caller then writes nothing for the view.
    const qsizetype start = svg.indexOf("<svg");
    if (start < 0)
        return {};
    svg.remove(0, start);
    // Once everything before <svg is removed, the first '>' closes the root tag.
    const qsizetype end = svg.indexOf('>');
    QByteArray root = svg.left(end);
    // The leading whitespace in the pattern keeps attributes such as stroke-width intact; only the
    // root's own width and height go.
    static const QRegularExpression size(QStringLiteral(R"(\s(width|height)="[^"]*")"));
    root = QString::fromUtf8(root).remove(size).toUtf8();
    // Size 100% with preserveAspectRatio none stretches the drawing to fill the wrapper div's box.
    return root + " width=\"100%\" height=\"100%\" preserveAspectRatio=\"none\"" + svg.mid(end);
}

const char* const kHead = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>tagpress</title>\n"
                          "<style>\n"
                          "body{margin:8px}\n"
                          ".page{position:relative;overflow:hidden;margin:0 0 8px 0;outline:1px solid #c0c0c0}\n"
                          ".t{position:absolute;box-sizing:border-box;overflow:hidden;display:flex;"
                          "flex-direction:column;line-height:1.15}\n"
                          ".s{position:absolute}\n"
                          "</style>\n</head>\n<body>\n";

// Writes the document into its staged device. Pictures go to separate staged files in the same
// ExportFiles, so they are committed or dropped together with the document.
class HtmlWriter {
public:
    HtmlWriter(TfrxReport& report, report::ExportFiles& files, const QString& fileName)
        : report_(report)
        , files_(files)
        , fileName_(fileName)
    {
    }

    // Writes the head, then each page, then the closing tags. A failure at any step stops the
    // document there.
    bool Write(QIODevice& out, QString& error)
    {
        if (!put(out, kHead, error))
            return false;
        const bool ok = report::exportEachPage(
            report_, [&](int index, QString& e) { return page(out, index, e); }, error);
        // A cancellation is kept as the stop reason, so exportHtml reports it as it is rather than
        // wrapped as "Cannot write file".
        if (!ok && error == report::cancelledText())
            stopReason_ = error;
        return ok && put(out, "</body>\n</html>\n", error);
    }
    // Why the export stopped when that was not the document's file.
    [[nodiscard]] const QString& StopReason() const { return stopReason_; }

private:
    // A short write counts as a failure, with the device's own error string as the reason.
    static bool put(QIODevice& out, const QByteArray& bytes, QString& error)
    {
        if (out.write(bytes) == bytes.size())
            return true;
        error = out.errorString();
        return false;
    }

    // Builds one page's whole markup in memory and writes it with a single put. Page ids count
    // from 1 (page1, page2, ...).
    bool page(QIODevice& out, int index, QString& error)
    {
        const QSizeF size = report_.PageSizePixels(index);
        QByteArray html = QStringLiteral("<div class=\"page\" id=\"page%1\" style=\"width:%2;height:%3\">\n")
                              .arg(index + 1)
                              .arg(px(size.width()), px(size.height()))
                              .toUtf8();
        QString pictureError;
        report_.VisitPage(index, [&](TfrxView& view, double dx, double dy) {
            // The visit cannot be stopped from inside, so once a picture has failed, every later
            // view is skipped here.
            if (!pictureError.isEmpty())
                return;
            // Texts are handled first. A view that yields a text never also becomes a picture or
            // an SVG.
            if (const auto text = report::exportTextOf(view, dx, dy)) {
                html += QStringLiteral("<div class=\"t\" style=\"%1\"><div style=\"%2\">%3</div></div>\n")
                            .arg(textStyle(*text), innerStyle(*text), text->text.toHtmlEscaped())
                            .toUtf8();
                return;
            }
            const QRectF bounds = report::exportBoundsOf(view, dx, dy);
            // A view with zero width or height produces no element.
            if (bounds.isEmpty())
                return;
            if (qobject_cast<TfrxPictureView*>(&view)) {
                const QString name = pictureFile(view, bounds, dx, dy, pictureError);
                if (!name.isEmpty())
                    html += QStringLiteral("<img class=\"s\" alt=\"\" src=\"%1\" style=\"%2\">\n")
                                .arg(name.toHtmlEscaped(), boxStyle(bounds))
                                .toUtf8();
                return;
            }
            const QByteArray svg = inlineSvg(report::exportViewSvg(view, bounds, dx, dy));
            if (!svg.isEmpty())
                html += "<div class=\"s\" style=\"" + boxStyle(bounds).toUtf8() + "\">" + svg + "</div>\n";
        });
        // A picture's failure message names the picture file, not the document, so it becomes the
        // stop reason that the caller reports.
        if (!pictureError.isEmpty()) {
            error = stopReason_ = pictureError;
            return false;
        }
        html += "</div>\n";
        return put(out, html, error);
    }

    // The picture's file name relative to the document; empty when the view
    // draws nothing. Each distinct picture is written once.
    QString pictureFile(TfrxView& view, const QRectF& bounds, double dx, double dy, QString& error)
    {
        const QByteArray png = report::pngBytes(report::exportViewImage(view, bounds, dx, dy, kPictureDpi));
        // Empty PNG bytes mean the view drew nothing, and the caller then writes no img element.
        if (png.isEmpty())
            return {};
        // Identical pictures share one file, keyed by the SHA-256 of their PNG bytes. A logo on
        // ten pages is written only once.
        const QByteArray hash = QCryptographicHash::hash(png, QCryptographicHash::Sha256);
        if (const auto known = pictures_.constFind(hash); known != pictures_.constEnd())
            return *known;
        const QFileInfo info(fileName_);
        // Numbers follow the count of distinct pictures: report.v2.html gets
        // report.v2-picture-1.png first, because completeBaseName keeps every part of the name but
        // the last suffix.
        const QString name = QStringLiteral("%1-picture-%2.png").arg(info.completeBaseName()).arg(pictures_.size() + 1);
        QString writeError;
        if (!files_.Write(
                info.dir().filePath(name),
                [&](QIODevice& device, QString& e) {
                    if (device.write(png) == png.size())
                        return true;
                    e = device.errorString();
                    return false;
                },
                writeError)) {
            error = writeError;
            return {};
        }
        // A picture is recorded only after its file is staged, so a failed write takes no number
        // and the names stay contiguous.
        pictures_.insert(hash, name);
        return name;
    }

    TfrxReport& report_;
    report::ExportFiles& files_;
    QString fileName_;
    QHash<QByteArray, QString> pictures_;
    QString stopReason_;
};

} // namespace

namespace report {

ExportResult exportHtml(TfrxReport& report, const QString& fileName)
{
    // Stages into staging of its own, which is committed only when the export succeeds.
    return exportCommitted([&](report::ExportFiles& files) { return exportHtml(report, fileName, files); });
}

ExportResult exportHtml(TfrxReport& report, const QString& fileName, report::ExportFiles& files)
{
    ExportResult result;
    if (refusedForNoPages(report, result))
        return result;
    HtmlWriter writer(report, files, fileName);
    QString error;
    result.ok = files.Write(
        fileName, [&](QIODevice& out, QString& e) { return writer.Write(out, e); }, error);
    if (!result.ok) {
        // The writer's stop reason (a cancellation or a picture's failure) wins over the wrapped
        // error for the document.
        result.error = !writer.StopReason().isEmpty() ? writer.StopReason() : error;
        return result;
    }
    // The pictures of an earlier run that this one no longer has.
    const QFileInfo info(fileName);
    // Registered only after a successful write. At Commit, picture files in this naming that the
    // run did not write are removed: an earlier run with pictures 1 to 5 and this one with 1 to 3
    // leaves no 4 or 5.
    files.Owns(info.dir().path(),
        QRegularExpression(QStringLiteral("\\A%1-picture-[1-9][0-9]*\\.png\\z")
                               .arg(QRegularExpression::escape(info.completeBaseName()))));
    return result;
}

} // namespace report
