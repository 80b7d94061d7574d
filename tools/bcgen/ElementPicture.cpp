/*
 * Renders a barcode element to SVG, PNG or PDF bytes. renderPicture sets the element's rotation,
 * zoom, text and bar length from PictureOptions, and reads its bounds at scale 1 before checking
 * the element's error text. It then computes a picture size with a margin counted in modules, and
 * passes the same size, scale and offset to one of three painters. Each painter draws the element
 * once through a platform::Canvas over a white background and returns the encoded bytes.
 */
#include "tools/bcgen/ElementPicture.h"

#include "elements/linear/frxBarcode.h"
#include "elements/matrix/frxBarcode2D.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cmath>
#include <stdexcept>

namespace bcgen {
namespace {

    // Report pixels of one module: what the margin is counted in.
    double moduleSize(const TfrxView& view)
    {
        // A linear module is Zoom report pixels wide, and a matrix module is PixelWidth times
        // Zoom; any other element counts 1.
        if (const auto* linear = qobject_cast<const TfrxBarCodeView*>(&view))
            return linear->Zoom();
        if (const auto* matrix = qobject_cast<const TfrxBarcode2DView*>(&view))
            return matrix->BarCode().PixelWidth * matrix->Zoom();
        return 1;
    }

    QByteArray paintPng(TfrxView& view, QSize size, double scale, QPointF offset)
    {
        // RGB32 has no alpha, and the white fill gives the margin its color.
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            platform::Canvas canvas(painter, false, platform::kScreenPixelsPerInch);
            view.Draw(canvas, scale, scale, offset.x(), offset.y());
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            throw std::runtime_error("cannot write PNG");
        return bytes;
    }

    QByteArray paintSvg(TfrxView& view, QSize size, double scale, QPointF offset)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        // The SVG resolution is the screen resolution times scale, matching the device pixels the
        // element is drawn at.
        svg.setResolution(static_cast<int>(std::lround(platform::kScreenPixelsPerInch * scale)));
        QPainter painter(&svg);
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        platform::Canvas canvas(painter, false, platform::kScreenPixelsPerInch);
        view.Draw(canvas, scale, scale, offset.x(), offset.y());
        // Ending the painter finishes the generator's output into bytes before they are returned.
        painter.end();
        return bytes;
    }

    QByteArray paintPdf(TfrxView& view, QSize size, double scale, QPointF offset)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        const double dpi = platform::kScreenPixelsPerInch * scale;
        pdf.setResolution(static_cast<int>(std::lround(dpi)));
        // Device pixels divided by dpi give inches, and times 72 give points, so the page is
        // exactly the picture's size.
        pdf.setPageSize(QPageSize(QSizeF(size.width() * 72.0 / dpi, size.height() * 72.0 / dpi), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setCreator("bcgen");
        QPainter painter(&pdf);
        platform::Canvas canvas(painter, false, platform::kScreenPixelsPerInch);
        view.Draw(canvas, scale, scale, offset.x(), offset.y());
        painter.end();
        return bytes;
    }

} // namespace

std::string renderPicture(TfrxView& view, const PictureOptions& o, const std::string& format)
{
    view.setProperty("Rotation", o.rotation);
    view.setProperty("Zoom", o.zoom);
    view.setProperty("ShowText", o.showText);
    // A font size of 0 keeps the element's own font size.
    if (o.fontSize > 0)
        view.Font()->SetSize(o.fontSize);
    if (qobject_cast<TfrxBarCodeView*>(&view)) {
        // The bars' length across the symbol; the element sizes its length.
        const double bars = o.barHeight * o.zoom;
        // At 90 or 270 degrees the bars run horizontally, so their length is the width: with
        // barHeight 50 and zoom 2, the width is set to 100.
        if (o.rotation == 90 || o.rotation == 270)
            view.SetWidth(bars);
        else
            view.SetHeight(bars);
    }
    // Bounds at scale 1 bring the element's size up to date and include the
    // digits an EAN or UPC symbol prints outside its frame.
    const report::Rect bounds = view.GetRealBounds();
    if (const auto* matrix = qobject_cast<TfrxBarcode2DView*>(&view); matrix && !matrix->ErrorText().isEmpty())
        throw std::runtime_error(matrix->ErrorText().toStdString());
    if (const auto* linear = qobject_cast<TfrxBarCodeView*>(&view); linear && !linear->ErrorText().isEmpty())
        throw std::runtime_error(linear->ErrorText().toStdString());

    // Converts the margin from modules to device pixels: 10 modules, a linear zoom of 1 and scale
    // 3 give 30 pixels on each side.
    const double margin = o.margin * moduleSize(view) * o.scale;
    const double width = (bounds.Right - bounds.Left) * o.scale + 2 * margin;
    const double height = (bounds.Bottom - bounds.Top) * o.scale + 2 * margin;
    // The negated test also rejects NaN. The area is capped at 4e8 pixels.
    if (!(width >= 1 && height >= 1 && width * height <= 4e8))
        throw std::runtime_error("picture size out of range");
    // Rounding up keeps the last fraction of a pixel of the symbol inside the picture.
    const QSize size(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
    // Moves the bounds' top-left corner, which can be negative when digits stick out of the frame,
    // to the margin.
    const QPointF offset(margin - bounds.Left * o.scale, margin - bounds.Top * o.scale);

    QByteArray bytes;
    if (format == "png")
        bytes = paintPng(view, size, o.scale, offset);
    else if (format == "svg")
        bytes = paintSvg(view, size, o.scale, offset);
    else if (format == "pdf")
        bytes = paintPdf(view, size, o.scale, offset);
    else
        throw std::runtime_error("no picture format " + format);
    // The length is passed explicitly so zero bytes in PNG or PDF data are kept.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace bcgen
