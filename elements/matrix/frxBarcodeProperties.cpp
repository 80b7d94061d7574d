/*
 * Implements the option objects for QR Code, PDF417 and Data Matrix, each a thin layer over the
 * encoder it was bound to. Getters read through qr(), pdf() or dm() and return a fixed default
 * when that yields null. Setters forward the value, converting between the mirrored enums and the
 * encoder's, and then call Changed whether or not an encoder was reached. Assign copies settings
 * from an object of the same concrete class by calling the setters in turn, so each copied value
 * passes the same clamps and notifications.
 */
#include "elements/matrix/frxBarcodeProperties.h"

#include <algorithm>

namespace {

// Modules smaller than 2 report pixels would vanish in print.
int atLeastTwo(int v) { return std::max(v, 2); }

} // namespace

// QR Code

frx2D::TQRCodeEncoding TfrxQRProperties::Encoding() const
{
    // The cast relies on the mirrored enum sharing the encoder's numbers.
    return qr() ? static_cast<frx2D::TQRCodeEncoding>(qr()->Encoding()) : frx2D::TQRCodeEncoding::qrAuto;
}
void TfrxQRProperties::SetEncoding(frx2D::TQRCodeEncoding v)
{
    if (auto* e = qr())
        e->SetEncoding(static_cast<TQRCodeEncoding>(v));
    // Changed is called even when qr() is null, so every set is reported.
    Changed();
}
int TfrxQRProperties::QuietZone() const { return qr() ? qr()->GetQuietZone() : 0; }
void TfrxQRProperties::SetQuietZone(int v)
{
    if (auto* e = qr())
        e->SetQuietZone(v);
    Changed();
}
frx2D::TQRErrorLevels TfrxQRProperties::ErrorLevels() const
{
    return qr() ? static_cast<frx2D::TQRErrorLevels>(qr()->ErrorLevels()) : frx2D::TQRErrorLevels::ecL;
}
void TfrxQRProperties::SetErrorLevels(frx2D::TQRErrorLevels v)
{
    if (auto* e = qr())
        e->SetErrorLevels(static_cast<TQRErrorLevels>(v));
    Changed();
}
int TfrxQRProperties::PixelSize() const { return qr() ? qr()->PixelSize() : 0; }
void TfrxQRProperties::SetPixelSize(int v)
{
    // The size is raised to at least 2 before it reaches the encoder, so reading back after
    // setting 1 gives 2.
    if (auto* e = qr())
        e->SetPixelSize(atLeastTwo(v));
    Changed();
}
void TfrxQRProperties::Assign(const TfrxBarcode2DProperties& source)
{
    // Options of another symbology copy nothing, since the cast yields null for them.
    if (const auto* s = qobject_cast<const TfrxQRProperties*>(&source)) {
        SetEncoding(s->Encoding());
        SetQuietZone(s->QuietZone());
        SetErrorLevels(s->ErrorLevels());
        SetPixelSize(s->PixelSize());
    }
}

// PDF417

double TfrxPDF417Properties::AspectRatio() const { return pdf() ? static_cast<double>(pdf()->AspectRatio()) : 0; }
void TfrxPDF417Properties::SetAspectRatio(double v)
{
    if (auto* e = pdf())
        e->SetAspectRatio(v);
    Changed();
}
int TfrxPDF417Properties::Columns() const { return pdf() ? pdf()->Columns() : 0; }
void TfrxPDF417Properties::SetColumns(int v)
{
    if (auto* e = pdf())
        e->SetColumns(v);
    Changed();
}
int TfrxPDF417Properties::Rows() const { return pdf() ? pdf()->Rows() : 0; }
void TfrxPDF417Properties::SetRows(int v)
{
    if (auto* e = pdf())
        e->SetRows(v);
    Changed();
}
frx2D::PDF417ErrorCorrection TfrxPDF417Properties::ErrorCorrection() const
{
    // With pdf() null, AutoCorr is reported, matching the Auto defaults of the other getters.
    return pdf() ? static_cast<frx2D::PDF417ErrorCorrection>(pdf()->ErrorCorrection())
                 : frx2D::PDF417ErrorCorrection::AutoCorr;
}
void TfrxPDF417Properties::SetErrorCorrection(frx2D::PDF417ErrorCorrection v)
{
    if (auto* e = pdf())
        e->SetErrorCorrection(static_cast<::PDF417ErrorCorrection>(v));
    Changed();
}
int TfrxPDF417Properties::CodePage() const { return pdf() ? pdf()->CodePage() : 0; }
void TfrxPDF417Properties::SetCodePage(int v)
{
    if (auto* e = pdf())
        e->SetCodePage(v);
    Changed();
}
frx2D::PDF417CompactionMode TfrxPDF417Properties::CompactionMode() const
{
    return pdf() ? static_cast<frx2D::PDF417CompactionMode>(pdf()->CompactionMode())
                 : frx2D::PDF417CompactionMode::AutoCompaction;
}
void TfrxPDF417Properties::SetCompactionMode(frx2D::PDF417CompactionMode v)
{
    if (auto* e = pdf())
        e->SetCompactionMode(static_cast<::PDF417CompactionMode>(v));
    Changed();
}
int TfrxPDF417Properties::PixelWidth() const { return pdf() ? pdf()->PixelWidth : 0; }
void TfrxPDF417Properties::SetPixelWidth(int v)
{
    // PDF417 module width and height are stored as given, without the lower bound of 2 that the
    // other two symbologies apply.
    if (auto* e = pdf())
        e->PixelWidth = v;
    Changed();
}
int TfrxPDF417Properties::PixelHeight() const { return pdf() ? pdf()->PixelHeight : 0; }
void TfrxPDF417Properties::SetPixelHeight(int v)
{
    if (auto* e = pdf())
        e->PixelHeight = v;
    Changed();
}
void TfrxPDF417Properties::Assign(const TfrxBarcode2DProperties& source)
{
    // Eight setters run in turn, so one Assign calls Changed eight times.
    if (const auto* s = qobject_cast<const TfrxPDF417Properties*>(&source)) {
        SetAspectRatio(s->AspectRatio());
        SetColumns(s->Columns());
        SetRows(s->Rows());
        SetErrorCorrection(s->ErrorCorrection());
        SetCodePage(s->CodePage());
        SetCompactionMode(s->CompactionMode());
        SetPixelWidth(s->PixelWidth());
        SetPixelHeight(s->PixelHeight());
    }
}

// Data Matrix

int TfrxDataMatrixProperties::CodePage() const { return dm() ? dm()->CodePage() : 0; }
void TfrxDataMatrixProperties::SetCodePage(int v)
{
    if (auto* e = dm())
        e->SetCodePage(v);
    Changed();
}
int TfrxDataMatrixProperties::PixelSize() const { return dm() ? dm()->PixelSize() : 0; }
void TfrxDataMatrixProperties::SetPixelSize(int v)
{
    // As for QR Code, a size below 2 is stored as 2.
    if (auto* e = dm())
        e->SetPixelSize(atLeastTwo(v));
    Changed();
}
frx2D::DatamatrixSymbolSize TfrxDataMatrixProperties::SymbolSize() const
{
    return dm() ? static_cast<frx2D::DatamatrixSymbolSize>(dm()->SymbolSize()) : frx2D::DatamatrixSymbolSize::AutoSize;
}
void TfrxDataMatrixProperties::SetSymbolSize(frx2D::DatamatrixSymbolSize v)
{
    if (auto* e = dm())
        e->SetSymbolSize(static_cast<::DatamatrixSymbolSize>(v));
    Changed();
}
frx2D::DatamatrixEncoding TfrxDataMatrixProperties::Encoding() const
{
    return dm() ? static_cast<frx2D::DatamatrixEncoding>(dm()->Encoding()) : frx2D::DatamatrixEncoding::Auto;
}
void TfrxDataMatrixProperties::SetEncoding(frx2D::DatamatrixEncoding v)
{
    if (auto* e = dm())
        e->SetEncoding(static_cast<::DatamatrixEncoding>(v));
    Changed();
}
void TfrxDataMatrixProperties::Assign(const TfrxBarcode2DProperties& source)
{
    // Copies code page, pixel size, symbol size and encoding in that order, each step notifying
    // through Changed.
    if (const auto* s = qobject_cast<const TfrxDataMatrixProperties*>(&source)) {
        SetCodePage(s->CodePage());
        SetPixelSize(s->PixelSize());
        SetSymbolSize(s->SymbolSize());
        SetEncoding(s->Encoding());
    }
}
