// Page-per-file exports: pictures (PNG and the other formats Qt writes) and
// SVG. Each page is drawn, written and let go before the next, so a long run
// holds one page picture at a time.
#include "platform/qtgui/Canvas.h"
#include "report/engine/frxReport.h"
#include "report/export/frxExport.h"
#include "report/export/frxExportFiles.h"
#include "report/export/frxExportRun.h"
#include "report/export/frxPagePicture.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgGenerator>
#include <cmath>
#include <functional>

namespace {

// Larger pictures than this are refused rather than allocated: 400
// megapixels is an A4 page at about 4,800 dpi.
constexpr double kMaxPixels = 400e6;
// SVG coordinates in tenths of a report pixel keep module edges exact.
constexpr double kSvgScale = 10;

using PageWriter = std::function<bool(int index, QIODevice& file, QString& error)>;

// Every page file is staged and all are put in place together at the end,
// so a failure at page 40 leaves neither 39 new pages nor a mix of new and
// old; pages of an earlier, longer run under the same name go then.
report::ExportResult exportPages(
    TfrxReport& report, const QString& fileName, report::ExportFiles& files, const PageWriter& writePage)
{
    report::ExportResult result;
    result.ok = report::exportEachPage(
        report,
        [&](int index, QString& error) {
            const QString name = report::pageFileName(fileName, index, report.PageCount());
            return files.Write(
                name, [&](QIODevice& file, QString& e) { return writePage(index, file, e); }, error);
        },
        result.error);
    if (result.ok)
        files.Owns(QFileInfo(fileName).dir().path(), report::pageFilesPattern(fileName));
    return result;
}

} // namespace

namespace report {

QString pageFileName(const QString& fileName, int index, int pageCount)
{
    if (pageCount <= 1)
        return fileName;
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    QString base = fileName;
    if (!suffix.isEmpty())
        base.chop(suffix.size() + 1);
    return base + u'-' + QString::number(index + 1) + (suffix.isEmpty() ? QString() : u'.' + suffix);
}

ExportResult exportImages(TfrxReport& report, const QString& fileName, int dpi)
{
    return exportCommitted([&](report::ExportFiles& files) { return exportImages(report, fileName, dpi, files); });
}

ExportResult exportImages(TfrxReport& report, const QString& fileName, int dpi, report::ExportFiles& files)
{
    if (dpi < 1 || dpi > 4800) {
        ExportResult result;
        result.error = QStringLiteral("A resolution of %1 dpi cannot be exported (1 to 4800)").arg(dpi);
        return result;
    }
    const QByteArray format = QFileInfo(fileName).suffix().toLower().toLatin1();
    const double scale = dpi / 96.0;
    return exportPages(report, fileName, files, [&](int index, QIODevice& file, QString& error) {
        const QSizeF size = report.PageSizePixels(index) * scale;
        if (!(size.width() >= 1 && size.height() >= 1 && size.width() * size.height() <= kMaxPixels)) {
            error = QStringLiteral("the page is too large for a picture at %1 dpi").arg(dpi);
            return false;
        }
        QImage image(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())),
            QImage::Format_RGB32);
        if (image.isNull()) {
            error = QStringLiteral("not enough memory for the page picture");
            return false;
        }
        image.fill(Qt::white);
        const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        {
            QPainter painter(&image);
            platform::Canvas canvas(painter, false, dpi);
            report.DrawPage(index, canvas, scale, scale, 0, 0, true);
        }
        // Encoded in memory first: the picture writers do not all clean up
        // after a device that fails half-way, and the file's own write
        // check then tells the file system's reason.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format.isEmpty() ? QByteArray("png") : format);
        if (!writer.write(compactPicture(image))) {
            error = writer.errorString();
            return false;
        }
        if (file.write(bytes) != bytes.size()) {
            error = file.errorString();
            return false;
        }
        return true;
    });
}

ExportResult exportSvg(TfrxReport& report, const QString& fileName)
{
    return exportCommitted([&](report::ExportFiles& files) { return exportSvg(report, fileName, files); });
}

ExportResult exportSvg(TfrxReport& report, const QString& fileName, report::ExportFiles& files)
{
    return exportPages(report, fileName, files, [&](int index, QIODevice& file, QString& error) {
        const QSizeF size = report.PageSizePixels(index) * kSvgScale;
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setResolution(static_cast<int>(96 * kSvgScale));
        generator.setSize(size.toSize());
        generator.setViewBox(QRectF(QPointF(0, 0), size));
        generator.setTitle(QStringLiteral("tagpress"));
        QPainter painter(&generator);
        platform::Canvas canvas(painter, false, static_cast<int>(96 * kSvgScale));
        report.DrawPage(index, canvas, kSvgScale, kSvgScale, 0, 0, true);
        if (painter.end())
            return true;
        error = QStringLiteral("The SVG writer cannot finish the page");
        return false;
    });
}

} // namespace report
