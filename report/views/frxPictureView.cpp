/*
 * Turns a template picture, or the picture bytes of the current record's data field, into one
 * cached QImage and draws it into the view's rectangle. SetPicture stores the template bytes and
 * GetData picks which bytes are shown; both hand them to show, which drops the cache only when the
 * bytes or their source change. Image and PictureError decode on their first call after that. Draw
 * reads the image through Image, sends a decode error to the report once per shown picture, and
 * places the image at natural size, stretched, or stretched in proportion.
 */
#include "report/views/frxPictureView.h"

#include "report/engine/frxReport.h"
#include "report/views/frxDeviceLength.h"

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
    // Equal bytes return before PictureChanged, so a write of the same picture emits nothing.
    if (bytes == picture_)
        return;
    picture_ = bytes;
    // While field bytes are shown, the new template picture is only stored; GetData shows it once
    // the view is no longer bound.
    if (!fromData_)
        show(picture_, false);
    emit PictureChanged();
}

void TfrxPictureView::show(const QByteArray& bytes, bool fromData)
{
    // Labels in a row mostly show the same picture: it is decoded once.
    if (fromData == fromData_ && bytes == shown_)
        return;
    fromData_ = fromData;
    shown_ = bytes;
    image_ = QImage();
    error_.clear();
    // Empty bytes count as already decoded, so Image returns a null QImage and PictureError stays
    // empty without a reader being made.
    decoded_ = shown_.isEmpty();
    errorReported_ = false;
}

void TfrxPictureView::GetData()
{
    TfrxView::GetData();
    if (!IsDataField()) {
        // A view that showed field bytes and has since lost its binding goes back to the template
        // picture.
        if (fromData_)
            show(picture_, false);
        return;
    }
    const int field = DataSet()->FieldIndex(DataField());
    const QVariant value = field < 0 ? QVariant() : DataSet()->ValueAt(field);
    if (field < 0 || value.isNull()) {
        show({}, true); // no picture in this record
        // When the last record also had no picture, show returns early and would leave the
        // previous record's error in place, so the error is cleared here.
        error_.clear();
        return;
    }
    if (value.metaType().id() != QMetaType::QByteArray) {
        // Text is never taken for a file to open: only bytes are a picture.
        show({}, true);
        // Set after show for the same reason: show may return early and skip its own reset.
        error_ = QStringLiteral("the field %1 holds no picture").arg(DataField());
        return;
    }
    show(value.toByteArray(), true);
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
    // Set before the checks so a failed decode is not retried on every Image or PictureError call
    // until the bytes change.
    decoded_ = true;
    QBuffer buffer;
    buffer.setData(shown_);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // 4 bytes per pixel at most, in megabytes, rounded up.
    reader.setAllocationLimit(static_cast<int>(kMaxPixels * 4 / (1024 * 1024) + 1));
    const QByteArray format = reader.format();
    // The format comes from the header before any pixel is read, so other formats fail here
    // without being decoded.
    if (format != "png" && format != "jpeg") {
        error_ = QStringLiteral("the picture is not a PNG or JPEG file");
        return;
    }
    const QSize size = reader.size();
    // The product is taken in 64 bits: 50,000 × 50,000 = 2,500,000,000 would overflow an int. An
    // invalid size, one the reader cannot tell in advance, skips this check and leaves only the
    // allocation limit.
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
    // errorReported_ is set only when a report exists, so without one the error is offered again
    // on the next draw.
    if (!error_.isEmpty() && !errorReported_) {
        if (TfrxReport* report = Report()) {
            report->AddError(objectName() + QStringLiteral(": ") + error_);
            errorReported_ = true;
        }
    }
    // A box with no width or height draws nothing.
    if (!image.isNull() && FX1 > FX && FY1 > FY) {
        const int boxW = FX1 - FX;
        const int boxH = FY1 - FY;
        int w = boxW;
        int h = boxH;
        if (!Stretched) {
            // Not stretched: one picture pixel becomes FScaleX by FScaleY device pixels, and
            // anything beyond the box is cut off by the clip below.
            w = report::deviceLength(image.width() * FScaleX);
            h = report::deviceLength(image.height() * FScaleY);
        } else if (KeepAspectRatio) {
            // Example: a box of 200 × 100 and a picture of 400 × 100 give k = min(0.5, 1.0) = 0.5,
            // so the picture is drawn at 200 × 50.
            const double k
                = std::min(static_cast<double>(boxW) / image.width(), static_cast<double>(boxH) / image.height());
            // The minimum of 1 keeps a very thin picture from shrinking to nothing.
            w = std::max(1, report::deviceLength(image.width() * k));
            h = std::max(1, report::deviceLength(image.height() * k));
        }
        // In the example above, centring gives x = FX + 0 and y = FY + (100 − 50) / 2 = FY + 25.
        const int x = Center ? FX + (boxW - w) / 2 : FX;
        const int y = Center ? FY + (boxH - h) / 2 : FY;
        // The last rectangle clips the drawing to the view's own box.
        canvas.StretchDraw({ x, y, x + w, y + h }, image, { FX, FY, FX1, FY1 });
    }
    DrawFrame(canvas);
}
