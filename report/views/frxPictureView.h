#pragma once
// The picture element: a PNG or JPEG file embedded in the template, or
// bound to a data field holding one (a blob of the ERP database), drawn
// stretched into the rectangle (keeping its proportions if asked) or at one
// picture pixel per report pixel, at the top-left corner or centred, and
// clipped to the rectangle.
//
// The bytes are decoded once, when first needed, into one QImage that every
// drawing reuses: a PDF keeps a picture once per QImage however many labels
// show it. Bytes that are not a readable PNG or JPEG, or a picture larger
// than kMaxPixels, draw nothing and go once to the report's errors.
#include "report/model/frxClass.h"

#include <QByteArray>
#include <QImage>

class TfrxPictureView : public TfrxView {
    Q_OBJECT
    Q_PROPERTY(QByteArray Picture READ Picture WRITE SetPicture NOTIFY PictureChanged FINAL)
    Q_PROPERTY(bool Stretched MEMBER Stretched FINAL)
    Q_PROPERTY(bool KeepAspectRatio MEMBER KeepAspectRatio FINAL)
    Q_PROPERTY(bool Center MEMBER Center FINAL)

public:
    // Pictures beyond this many pixels are refused: a few bytes of a
    // template must not make the program allocate gigabytes.
    static constexpr qint64 kMaxPixels = 100'000'000;

    Q_INVOKABLE explicit TfrxPictureView(QObject* owner = nullptr);

    // The template's own picture. A view bound to a data field shows the
    // field's picture of the current record instead and leaves this alone.
    [[nodiscard]] QByteArray Picture() const { return picture_; }
    void SetPicture(const QByteArray& bytes);

    bool Stretched = true;
    bool KeepAspectRatio = true; // when stretched
    bool Center = false;

    // The decoded picture (decoded now if it was not yet); null for no
    // picture or one that cannot be read.
    [[nodiscard]] const QImage& Image();
    // Why the picture cannot be read; empty when it can (or there is none).
    [[nodiscard]] const QString& PictureError();

    void GetData() override;
    void Draw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;

signals:
    void PictureChanged();

private:
    void decode();
    // Shows these bytes from now on; decoded again only when they differ.
    void show(const QByteArray& bytes, bool fromData);

    QByteArray picture_;
    QByteArray shown_; // what Image() decodes: picture_, or the field's
    bool fromData_ = false;
    QImage image_;
    QString error_;
    bool decoded_ = true; // nothing to decode yet
    bool errorReported_ = false;
};
