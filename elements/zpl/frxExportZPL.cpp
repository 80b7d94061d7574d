/*
 * Turns the prepared pages of a report into ZPL label formats. frxWriteZPL checks the resolution,
 * points the report's print target at it for the length of the export, and for every data band
 * record paints the band into a white RGB32 picture sized in printer dots. Linear barcodes and QR
 * views that nativeLinear or nativeQr can express become printer barcode commands instead,
 * gathered through the DrawBand callback. graphicField packs the picture into a compressed ^GFA
 * field, and writeFormat wraps it with the native commands in one ^XA ... ^XZ format. A page with
 * no data band records is painted whole as a single label.
 */
#include "elements/zpl/frxExportZPL.h"

#include "elements/linear/frxBarcode.h"
#include "elements/matrix/frxBarcode2D.h"
#include "elements/matrix/frxBarcodeProperties.h"
#include "platform/qtgui/Canvas.h"
#include "report/engine/frxReport.h"
#include "report/export/frxExportFiles.h"
#include "report/model/frxPage.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <cmath>
#include <optional>

namespace {

// Larger labels than this are refused rather than allocated (a label of
// 1 x 1.5 m at 600 dpi).
constexpr double kMaxDots = 400e6;
// ZPL's ^BY takes module widths of 1 to 10 dots.
constexpr int kMaxModuleDots = 10;

// Report pixels to printer dots, halves away from zero: 10 px at 600 dpi (scale 6.25) is 62.5,
// giving 63.
int dots(double pixels, double scale) { return static_cast<int>(std::lround(pixels * scale)); }

// Only '0' to '9' pass, and an empty string fails, so upcData never hands empty text on.
bool digitsOnly(const QString& s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}

// The UPC/EAN check digit of the digits before it (all digits).
bool checkDigitHolds(const QString& s)
{
    // Needs at least one digit: all but the last go to Gs1CheckDigit, and its result is compared
    // with the last digit's value.
    const QByteArray digits = s.toLatin1();
    return Gs1CheckDigit(std::string_view(digits.constData(), static_cast<std::size_t>(digits.size() - 1)))
        == digits.back() - '0';
}

// The printer computes the check digit itself from the data digits: the
// element must either compute it too, or carry a correct one.
std::optional<QString> upcData(const QString& text, bool calc, int dataDigits)
{
    // With calc the text must be exactly the data digits; without it, one more digit that checks
    // out, which is dropped. E.g. EAN-13 without calc: 4006381333931 holds and goes as
    // 400638133393; any other length fails.
    if (!digitsOnly(text))
        return std::nullopt;
    if (calc && text.size() == dataDigits)
        return text;
    if (!calc && text.size() == dataDigits + 1 && checkDigitHolds(text))
        return text.left(dataDigits);
    return std::nullopt;
}

// The 43 Code 39 characters accepted as data; empty text fails.
bool code39Text(const QString& text)
{
    static const QString kSet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
    for (QChar c : text)
        if (!kSet.contains(c))
            return false;
    return !text.isEmpty();
}

// Field data with ^FH: the command characters and anything outside
// printable ASCII go as _XX.
QByteArray fieldData(const QByteArray& bytes)
{
    // ^FH_ names _ as the escape lead-in, so every byte outside 0x20..0x7E and each ^, ~ and _
    // goes as _ and two upper-case hex digits: '^' becomes _5E, byte 0xE9 becomes _E9.
    QByteArray out = "^FH_^FD";
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c > 0x7e || c == '^' || c == '~' || c == '_')
            out += '_' + QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
        else
            out += ch;
    }
    return out + "^FS";
}

// Every native command's field origin is measured from left and top, the band's own corner, so its
// dots line up with the picture that starts at 0,0.
struct Origin {
    double left, top; // report pixels of the label's corner in band terms
    double scale; // dots per report pixel
};

// A module in printer dots: the element's width in millimetres snapped to
// this printer's dots (the export makes it the target), or the report
// pixels of the Zoom rule scaled.
int moduleDots(int snapped, double pixels, const Origin& o)
{
    // A positive snapped value wins; otherwise e.g. Zoom 1 at 203 dpi (scale about 2.11) gives 2
    // dots.
    return snapped > 0 ? snapped : static_cast<int>(std::lround(pixels * o.scale));
}

QByteArray fieldOrigin(int x, int y) { return "^FO" + QByteArray::number(x) + ',' + QByteArray::number(y); }

std::optional<QByteArray> nativeLinear(TfrxBarCodeView& v, const Origin& o)
{
    // Rotated symbols and those with a non-empty Encode are left to the picture, as are modules
    // outside 1 to 10 dots.
    if (v.Rotation() != 0 || !v.Encode().isEmpty())
        return std::nullopt;
    const int module = moduleDots(v.ModuleDots(), v.Zoom(), o);
    if (module < 1 || module > kMaxModuleDots)
        return std::nullopt;
    const QString text = v.Text();
    const bool calc = v.CalcCheckSum();
    const QByteArray showText = v.ShowText() ? "Y" : "N";
    // The bars' height: the element less the text line under them.
    const int textDots = v.ShowText() ? static_cast<int>(std::lround(v.Font()->Size() * o.scale * 96.0 / 72.0)) : 0;
    const int height = std::max(1, dots(v.Height(), o.scale) - textDots);
    const QByteArray h = QByteArray::number(height);
    int leftModules = 0;
    QByteArray command;
    std::optional<QString> data;
    QByteArray ratio;
    // Only EAN-13, EAN-8, UPC-A and Code 39 are mapped; every other type leaves data empty and
    // falls back to the picture. In each command the N after the letter is ZPL's normal
    // orientation, followed by the bar height and the text flag.
    switch (static_cast<TfrxBarcodeType>(v.BarType())) {
    case bcCodeEAN13:
        data = upcData(text, calc, 12);
        command = "^BEN," + h + ',' + showText + ",N";
        // For EAN-13 and UPC-A the field origin moves 8 modules right of the element's left edge.
        leftModules = 8;
        break;
    case bcCodeEAN8:
        data = upcData(text, calc, 7);
        command = "^B8N," + h + ',' + showText + ",N";
        break;
    case bcCodeUPC_A:
        data = upcData(text, calc, 11);
        command = "^BUN," + h + ',' + showText + ",N,Y";
        leftModules = 8;
        break;
    case bcCode39: {
        const double r = v.WideBarRatio();
        // Code 39 goes natively only with a wide-to-narrow ratio of 2 to 3, rounded to one place
        // for ^BY: 2.46 becomes 2.5. Its check-digit flag follows CalcCheckSum.
        if (code39Text(text) && r >= 2.0 && r <= 3.0) {
            data = text;
            ratio = QByteArray::number(std::round(r * 10) / 10, 'f', 1);
            command = "^B3N," + QByteArray(calc ? "Y" : "N") + ',' + h + ',' + showText + ",N";
        }
        break;
    }
    default:
        break;
    }
    if (!data)
        return std::nullopt;
    const int x = dots(v.AbsLeft() - o.left, o.scale) + leftModules * module;
    const int y = dots(v.AbsTop() - o.top, o.scale);
    // ^BY sets the module width and, for Code 39 only, the ratio, ahead of the barcode command and
    // its field data.
    return fieldOrigin(x, y) + "^BY" + QByteArray::number(module) + (ratio.isEmpty() ? "" : "," + ratio) + command
        + fieldData(data->toLatin1());
}

std::optional<QByteArray> nativeQr(TfrxBarcode2DView& v, const Origin& o)
{
    auto* qr = qobject_cast<TfrxQRProperties*>(v.BarProperties());
    // Only QR symbols, unrotated, without human-readable text or an Encode setting, and whose text
    // is printable ASCII, since it goes out through toLatin1.
    if (!qr || v.BarType() != frx2D::TfrxBarcode2DType::bcCodeQR || v.Rotation() != 0 || v.ShowText()
        || !v.Encode().isEmpty())
        return std::nullopt;
    const QString text = v.Text();
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return std::nullopt; // the printer's code page would read other bytes
    // The module is the encoder's pixel size times Zoom, unless a snapped module is given.
    const int module = moduleDots(v.ModuleDots(), qr->PixelSize() * v.Zoom(), o);
    if (text.isEmpty() || module < 1 || module > kMaxModuleDots)
        return std::nullopt;
    static constexpr char kLevels[] = { 'L', 'M', 'Q', 'H' };
    const int level = static_cast<int>(qr->ErrorLevels());
    if (level < 0 || level > 3)
        return std::nullopt;
    // The origin moves in by the quiet zone: 4 modules of 3 dots place the symbol 12 dots from the
    // element's corner; a negative quiet zone counts as 0.
    const int quiet = std::max(0, qr->QuietZone()) * module;
    const int x = dots(v.AbsLeft() - o.left, o.scale) + quiet;
    const int y = dots(v.AbsTop() - o.top, o.scale) + quiet;
    // ^BQN,2 is QR model 2 with the module as magnification; the field data leads with the error
    // level letter and A, e.g. MA, for level 1.
    return fieldOrigin(x, y) + "^BQN,2," + QByteArray::number(module)
        + fieldData(QByteArray(1, kLevels[level]) + "A," + text.toLatin1());
}

// A 1-bit picture as ^GFA with ZPL's compression: a row like the one
// before is ':', trailing white is ',', runs of a hex digit take a count.
QByteArray graphicField(const QImage& image)
{
    // Each row packs 8 pixels per byte, most significant bit first, as two hex digits per byte; a
    // pixel is ink when its grey is under 128.
    const int width = image.width();
    const int rowBytes = (width + 7) / 8;
    QByteArray body;
    QByteArray previous;
    bool anyInk = false;
    // Allocated once at full width; every digit is overwritten for each row, and previous holds
    // the last row written out for the repeat test.
    QByteArray row(rowBytes * 2, '0');
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int b = 0; b < rowBytes; ++b) {
            int byte = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = b * 8 + bit;
                if (x < width && qGray(line[x]) < 128)
                    byte |= 0x80 >> bit;
            }
            anyInk |= byte != 0;
            static constexpr char kHex[] = "0123456789ABCDEF";
            row[2 * b] = kHex[byte >> 4];
            row[2 * b + 1] = kHex[byte & 15];
        }
        // A row equal to the one before costs a single ':'.
        if (y > 0 && row == previous) {
            body += ':';
            continue;
        }
        previous = row;
        int end = static_cast<int>(row.size());
        // Trailing '0' digits are dropped and replaced by the ',' that ends the row, so a blank
        // row is just ','.
        while (end > 0 && row[end - 1] == '0')
            --end;
        for (int i = 0; i < end;) {
            int j = i;
            // Runs stop at 419 digits, the most one count can express: g..z give 20 to 400 in
            // steps of 20 and G..Y give 1 to 19. A run of 45 'F' becomes hKF (40 + 5); a run of 2
            // repeats the digit and a single digit goes as is.
            while (j < end && row[j] == row[i] && j - i < 419)
                ++j;
            const int run = j - i;
            if (run >= 3) {
                if (run >= 20)
                    body += static_cast<char>('g' + run / 20 - 1);
                if (run % 20 != 0)
                    body += static_cast<char>('G' + run % 20 - 1);
            } else if (run == 2) {
                body += row[i];
            }
            body += row[i];
            i = j;
        }
        if (end < row.size())
            body += ',';
    }
    // A picture with no dark pixel gives no field at all, and the format then carries only the
    // native commands.
    if (!anyInk)
        return {};
    // The byte count is computed in 64 bits and given twice, as data and field size, followed by
    // the bytes per row.
    const QByteArray total = QByteArray::number(static_cast<qint64>(rowBytes) * image.height());
    return "^FO0,0^GFA," + total + ',' + total + ',' + QByteArray::number(rowBytes) + ',' + body + "^FS";
}

struct Label {
    int widthDots, heightDots;
};

bool writeFormat(QIODevice& out, const Label& label, const QByteArray& graphic, const QByteArray& natives)
{
    // ^PW and ^LL set the label's width and length in dots, ^LH0,0 homes the origin, and ^PQ1
    // prints one copy.
    const QByteArray format = "^XA^PW" + QByteArray::number(label.widthDots) + "^LL"
        + QByteArray::number(label.heightDots) + "^LH0,0" + graphic + natives + "^PQ1^XZ\n";
    // Succeeds only when the device took the whole format in one write.
    return out.write(format) == format.size();
}

} // namespace

bool frxZplResolutionSupported(int dpi) { return dpi == 203 || dpi == 300 || dpi == 600; }

bool frxWriteZPL(TfrxReport& report, QIODevice& out, int dpi, QString& error, int fromPage, int toPage)
{
    if (!frxZplResolutionSupported(dpi)) {
        error = QStringLiteral("ZPL printers print at 203, 300 or 600 dpi, not %1").arg(dpi);
        return false;
    }
    const int count = report.PageCount();
    if (count == 0) {
        error = QStringLiteral("There are no pages to export");
        return false;
    }
    // Report pixels are 96 per inch: at 203 dpi one pixel is about 2.11 dots.
    const double scale = dpi / 96.0;
    // Symbols with a module in millimetres snap it to this printer's dots,
    // in the native commands and in the picture alike.
    const int targetDpi = report.PrintOptions()->TargetDpi;
    // The scope guard puts the previous TargetDpi back on every return, failures and cancellation
    // included.
    report.PrintOptions()->TargetDpi = dpi;
    const auto restoreTarget = qScopeGuard([&] { report.PrintOptions()->TargetDpi = targetDpi; });
    const auto& progress = report.ProgressCallback();
    auto picture = [&](double widthPx, double heightPx, Label& label) -> std::optional<QImage> {
        // Each side is at least 1 dot. The area is multiplied in double, so a huge label is
        // refused before any int could overflow.
        label = { std::max(1, dots(widthPx, scale)), std::max(1, dots(heightPx, scale)) };
        if (static_cast<double>(label.widthDots) * label.heightDots > kMaxDots) {
            error = QStringLiteral("A label of %1 x %2 dots is too large to print")
                        .arg(label.widthDots)
                        .arg(label.heightDots);
            return std::nullopt;
        }
        QImage image(label.widthDots, label.heightDots, QImage::Format_RGB32);
        if (image.isNull()) {
            error = QStringLiteral("not enough memory for the label picture");
            return std::nullopt;
        }
        image.fill(Qt::white);
        return image;
    };
    // Page numbers are 1-based and clamped to the page count: with 5 pages, fromPage 7 starts at
    // the last page; a fromPage past toPage writes nothing and succeeds.
    const int first = fromPage > 0 ? std::min(fromPage, count) - 1 : 0;
    const int last = toPage > 0 ? std::min(toPage, count) - 1 : count - 1;
    for (int i = first; i <= last; ++i) {
        const report::PreparedPage& page = report.PreparedPage(i);
        bool anyLabel = false;
        for (const report::PlacedBand& placed : page.bands) {
            auto* master = qobject_cast<TfrxMasterData*>(placed.band);
            // Only data band records become labels; once one is found, the page's other bands are
            // neither drawn nor counted.
            if (!master || placed.recNo < 0)
                continue;
            anyLabel = true;
            Label label {};
            auto image
                = picture(master->ColumnWidth > 0 ? master->ColumnWidth : master->Width(), master->Height(), label);
            if (!image)
                return false;
            const Origin origin { master->AbsLeft(), master->AbsTop(), scale };
            QByteArray natives;
            {
                QPainter painter(&*image);
                platform::Canvas canvas(painter, false, dpi);
                // The callback returns true when the view has no native form, and false once its
                // command is appended to natives.
                report.DrawBand(placed, canvas, scale, scale, 0, 0, true, [&](TfrxView& view) {
                    std::optional<QByteArray> command;
                    if (auto* linear = qobject_cast<TfrxBarCodeView*>(&view))
                        command = nativeLinear(*linear, origin);
                    else if (auto* matrix = qobject_cast<TfrxBarcode2DView*>(&view))
                        command = nativeQr(*matrix, origin);
                    if (!command)
                        return true;
                    natives += *command;
                    return false;
                });
            }
            if (!writeFormat(out, label, graphicField(*image), natives)) {
                error = out.errorString();
                return false;
            }
        }
        if (!anyLabel) {
            // A page without data bands prints whole, as one label.
            const QSizeF size = report.PageSizePixels(i);
            Label label {};
            auto image = picture(size.width(), size.height(), label);
            if (!image)
                return false;
            {
                QPainter painter(&*image);
                platform::Canvas canvas(painter, false, dpi);
                report.DrawPage(i, canvas, scale, scale, 0, 0, true);
            }
            if (!writeFormat(out, label, graphicField(*image), {})) {
                error = out.errorString();
                return false;
            }
        }
        // Progress counts against all pages of the report, not the range; a false reply ends the
        // export with an error.
        if (progress && !progress(i + 1, count)) {
            error = QStringLiteral("The export was cancelled");
            return false;
        }
    }
    return true;
}

report::ExportResult frxExportZPL(TfrxReport& report, const QString& fileName, int dpi)
{
    // Wraps the staging overload in report::exportCommitted.
    return report::exportCommitted(
        [&](report::ExportFiles& files) { return frxExportZPL(report, fileName, dpi, files); });
}

report::ExportResult frxExportZPL(TfrxReport& report, const QString& fileName, int dpi, report::ExportFiles& files)
{
    report::ExportResult result;
    // All pages are written, as the page range keeps its defaults; the device's error text lands
    // in result.error.
    result.ok = files.Write(
        fileName, [&](QIODevice& out, QString& e) { return frxWriteZPL(report, out, dpi, e); }, result.error);
    return result;
}
