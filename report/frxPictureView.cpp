/*
 * Holds a picture as its file bytes and decodes them only on first use, through Image or
 * PictureError, at most once per set of bytes. Decoding accepts only PNG and JPEG within a pixel
 * limit. Draw places the image in the view's box at natural scale, stretched, or stretched keeping
 * its proportions, optionally centred, and hands a decoding error to the owning report once per
 * picture.
 */
#include "report/frxPictureView.h"

#include "report/frxDeviceLength.h"
#include "report/frxReport.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cmath>

TfrxPictureView::TfrxPictureView(QObject* owner)
    : TfrxView(owner)
{
}

void TfrxPictureView::SetPicture(const QByteArray& bytes)
{
    // Setting the same bytes again keeps the decoded image and emits no signal.
    if (bytes == picture_)
        return;
    picture_ = bytes;
    image_ = QImage();
    error_.clear();
    // Empty bytes count as decoded: a null image and no error, so only background and frame are
    // drawn.
    decoded_ = picture_.isEmpty();
    errorReported_ = false;
    emit PictureChanged();
}

const QImage& TfrxPictureView::Image()
{
    if (!decoded_)
        decode();
    return image_;
}

const QString& TfrxPictureView::PictureError()
{
    if (!decoded_)
        decode();
    return error_;
}

void TfrxPictureView::decode()
{
    // Set first so every early return below still marks the bytes as tried, and a bad picture is
    // not decoded again.
    decoded_ = true;
    QBuffer buffer;
    buffer.setData(picture_);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // 4 bytes per pixel at most, in megabytes, rounded up.
    reader.setAllocationLimit(static_cast<int>(kMaxPixels * 4 / (1024 * 1024) + 1));
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg") {
        error_ = QStringLiteral("the picture is not a PNG or JPEG file");
        return;
    }
    const QSize size = reader.size();
    // Checked from the header before reading, so an oversized picture is refused without
    // allocating it; the product is widened to 64 bits against overflow.
    if (size.isValid() && static_cast<qint64>(size.width()) * size.height() > kMaxPixels) {
        error_ = QStringLiteral("the picture has %1 x %2 pixels (maximum %3 pixels)")
                     .arg(size.width())
                     .arg(size.height())
                     .arg(kMaxPixels);
        return;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        error_ = QStringLiteral("the picture cannot be read: %1").arg(reader.errorString());
        return;
    }
    image_ = std::move(image);
}

void TfrxPictureView::Draw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY)
{
    BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
    DrawBackground(canvas);
    const QImage& image = Image();
    if (!error_.isEmpty() && !errorReported_) {
        // Without a report the error stays unreported and is tried again at the next draw.
        if (TfrxReport* report = Report()) {
            report->AddError(objectName() + QStringLiteral(": ") + error_);
            errorReported_ = true;
        }
    }
    if (!image.isNull() && FX1 > FX && FY1 > FY) {
        const int boxW = FX1 - FX;
        const int boxH = FY1 - FY;
        int w = boxW;
        int h = boxH;
        if (!Stretched) {
            w = frxDeviceLength(image.width() * FScaleX);
            h = frxDeviceLength(image.height() * FScaleY);
        } else if (KeepAspectRatio) {
            // Example: a 200 x 100 box and a 400 x 100 image give k = min(0.5, 1) = 0.5, so 200 x
            // 50; centred, y moves down by 25.
            const double k
                = std::min(static_cast<double>(boxW) / image.width(), static_cast<double>(boxH) / image.height());
            w = std::max(1, frxDeviceLength(image.width() * k));
            h = std::max(1, frxDeviceLength(image.height() * k));
        }
        const int x = Center ? FX + (boxW - w) / 2 : FX;
        const int y = Center ? FY + (boxH - h) / 2 : FY;
        canvas.StretchDraw({ x, y, x + w, y + h }, image, { FX, FY, FX1, FY1 });
    }
    DrawFrame(canvas);
}
