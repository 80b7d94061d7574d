// PDF through the project's own writer (report/export/pdf): pages drawn
// straight into content streams. Templates with views that paint through
// QPainter (rich text, gradients) go through Qt's PDF writer instead; Qt
// writes no author or subject into the document information, so once its
// file is complete we append a standard incremental update with a new
// information dictionary: the original bytes stay untouched, and readers take
// the newer dictionary.
#include "platform/qtgui/Canvas.h"
#include "report/engine/frxReport.h"
#include "report/export/frxExport.h"
#include "report/export/frxExportFiles.h"
#include "report/export/frxExportRun.h"
#include "report/export/frxPageStream.h"
#include "report/export/pdf/frxPdfDocument.h"
#include "report/export/pdf/frxPdfSettings.h"
#include "report/export/pdf/frxPdfWriters.h"
#include "report/model/frxClass.h"
#include "report/model/frxFont.h"
#include "report/model/frxModuleSize.h"

#include <QDateTime>
#include <QFont>
#include <QIODevice>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <memory>

namespace {

constexpr int kResolution = 1200; // device dots per inch of the PDF canvas

// Passes writes through and remembers how many bytes went by and the last
// few of them (where the writer's trailer stands).
class TailRecorder : public QIODevice {
public:
    explicit TailRecorder(QIODevice& target)
        : target_(target)
    {
        open(QIODevice::WriteOnly);
    }
    [[nodiscard]] qint64 Written() const { return written_; }
    [[nodiscard]] const QByteArray& Tail() const { return tail_; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        const qint64 n = target_.write(data, size);
        if (n > 0) {
            written_ += n;
            tail_.append(data, n);
            if (tail_.size() > 8192)
                tail_.remove(0, tail_.size() - 4096);
        }
        return n;
    }

private:
    QIODevice& target_;
    qint64 written_ = 0;
    QByteArray tail_;
};

QByteArray pdfText(const QString& s)
{
    QByteArray out = "(";
    for (char c : s.toLatin1()) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + ")";
}

// Appends the information dictionary as an incremental update; false when
// the writer's trailer cannot be found.
bool appendInfo(TailRecorder& out, const QString& title)
{
    static const QRegularExpression trailer(QStringLiteral(R"(trailer\s*<<(.*?)>>\s*startxref\s*(\d+)\s*%%EOF\s*$)"),
        QRegularExpression::DotMatchesEverythingOption);
    const auto m = trailer.match(QString::fromLatin1(out.Tail()));
    if (!m.hasMatch())
        return false;
    const QString dict = m.captured(1);
    const auto size = QRegularExpression(QStringLiteral(R"(/Size\s+(\d+))")).match(dict);
    const auto root = QRegularExpression(QStringLiteral(R"(/Root\s+(\d+\s+\d+\s+R))")).match(dict);
    if (!size.hasMatch() || !root.hasMatch())
        return false;
    const qint64 object = size.captured(1).toLongLong();
    const qint64 objectOffset = out.Written();
    const QByteArray date = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    QByteArray update = QByteArray::number(object) + " 0 obj\n<<\n";
    if (!title.isEmpty())
        update += "/Title " + pdfText(title) + "\n";
    update += "/Author (tagpress)\n/Subject (tagpress PDF export)\n/Creator (tagpress)\n/Producer "
        + pdfText(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())) + "\n/CreationDate (D:" + date
        + "Z)\n>>\nendobj\n";
    const qint64 xref = objectOffset + update.size();
    update += "xref\n" + QByteArray::number(object) + " 1\n" + QByteArray::number(objectOffset).rightJustified(10, '0')
        + " 00000 n \ntrailer\n<<\n/Size " + QByteArray::number(object + 1) + "\n/Root " + root.captured(1).toLatin1()
        + "\n/Info " + QByteArray::number(object) + " 0 R\n/Prev " + m.captured(2).toLatin1() + "\n>>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return out.write(update) == update.size();
}

QPageSize pageSizeOf(const QSizeF& pixels)
{
    return QPageSize(QSizeF(report::pixelsToMm(pixels.width()), report::pixelsToMm(pixels.height())),
        QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// Views that paint through QPainter themselves, which only Qt's writer takes.
// Whether the template needs Qt's writer: views that paint through QPainter
// themselves, or a font the own writer cannot embed (outlines other than
// TrueType's, such as a CFF-based OpenType face a family falls back to).
bool needsQtWriter(const TfrxReport& report)
{
    QSet<QString> checked;
    for (const auto* page : report.Pages())
        for (const QObject* child : page->findChildren<QObject*>()) {
            if (child->inherits("TfrxRichView") || child->inherits("TfrxGradientView"))
                return true;
            const auto* view = qobject_cast<const TfrxView*>(child);
            if (!view || !view->Font())
                continue;
            const platform::Font& font = view->Font()->Value();
            const QString key = QString::fromStdString(font.Name)
                + QString::number(font.Style & (platform::fsBold | platform::fsItalic));
            if (checked.contains(key))
                continue;
            checked.insert(key);
            QFont qfont(QString::fromStdString(font.Name));
            qfont.setBold(font.Style & platform::fsBold);
            qfont.setItalic(font.Style & platform::fsItalic);
            qfont.setPixelSize(12);
            if (QRawFont::fromFont(qfont).fontTable("glyf").isEmpty())
                return true;
        }
    return false;
}

// The pages go to Qt's writer as they come, which writes each one out: the
// document holds the first page's paper only once that page is there.
class QtPdfPages final : public report::PageStream {
public:
    explicit QtPdfPages(QIODevice& device)
        : device_(device)
        , out_(device)
    {
    }
    ~QtPdfPages() override
    {
        canvas_.reset();
        if (painter_.isActive())
            painter_.end();
    }

    bool Begin(TfrxReport&, QString&) override { return true; }

    bool Page(TfrxReport& report, int index, QString& error) override
    {
        const QPageSize size = pageSizeOf(report.PageSizePixels(index));
        if (!writer_) {
            writer_ = std::make_unique<QPdfWriter>(&out_);
            writer_->setCreator(QStringLiteral("tagpress"));
            // A whole multiple of the target printer's resolution (1200 for
            // 300 and 600 dpi), so symbols sized in printer dots keep whole
            // units.
            resolution_ = frx::ResolutionMultiple(frx::TargetDpiOf(report), kResolution);
            writer_->setResolution(resolution_);
            writer_->setPageMargins(QMarginsF(0, 0, 0, 0));
            writer_->setPageSize(size);
            if (!painter_.begin(writer_.get())) {
                error = QStringLiteral("The PDF writer cannot start");
                return false;
            }
            canvas_ = std::make_unique<platform::Canvas>(painter_, false, resolution_);
        } else {
            writer_->setPageSize(size);
            writer_->newPage();
        }
        const double scale = resolution_ / 96.0;
        report.DrawPage(index, *canvas_, scale, scale, 0, 0, true);
        return true;
    }

    bool End(TfrxReport&, QString& error) override
    {
        if (!writer_) {
            error = report::noPagesText();
            return false;
        }
        canvas_.reset();
        painter_.end();
        writer_.reset();
        if (!appendInfo(out_, QString())) {
            error = device_.errorString().isEmpty() ? QStringLiteral("The PDF could not be completed")
                                                    : device_.errorString();
            return false;
        }
        return true;
    }

private:
    QIODevice& device_;
    TailRecorder out_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    std::unique_ptr<platform::Canvas> canvas_;
    int resolution_ = kResolution;
};

// The pages go to the project's own writer as they come; each is deflated
// and written out as soon as it is drawn.
class OwnPdfPages final : public report::PageStream {
public:
    explicit OwnPdfPages(QIODevice& device)
        : document_(device, optionsOf())
    {
    }

    bool Begin(TfrxReport&, QString&) override { return true; }

    bool Page(TfrxReport& report, int index, QString& error) override
    {
        if (!pages_++)
            resolution_ = frx::ResolutionMultiple(frx::TargetDpiOf(report), kResolution);
        const QSizeF points = pageSizeOf(report.PageSizePixels(index)).size(QPageSize::Point);
        auto& page = document_.BeginPage(points.width(), points.height(), resolution_);
        if (!canvas_)
            canvas_ = std::make_unique<platform::Canvas>(page, resolution_);
        const double scale = resolution_ / 96.0;
        report.DrawPage(index, *canvas_, scale, scale, 0, 0, true);
        return document_.EndPage(error);
    }

    bool End(TfrxReport&, QString& error) override
    {
        if (!pages_) {
            error = report::noPagesText();
            return false;
        }
        canvas_.reset();
        return document_.Finish(error);
    }

private:
    static frx::pdf::Document::Options optionsOf()
    {
        frx::pdf::Document::Options options;
        options.compression = report::pdfCompression();
        return options;
    }

    frx::pdf::Document document_;
    std::unique_ptr<platform::Canvas> canvas_;
    int resolution_ = kResolution;
    int pages_ = 0;
};

// The writer the template needs, chosen when the run begins.
class PdfPages final : public report::PageStream {
public:
    explicit PdfPages(QIODevice& device)
        : device_(device)
    {
    }

    bool Begin(TfrxReport& report, QString& error) override
    {
        if (needsQtWriter(report))
            writer_ = std::make_unique<QtPdfPages>(device_);
        else
            writer_ = std::make_unique<OwnPdfPages>(device_);
        return writer_->Begin(report, error);
    }
    bool Page(TfrxReport& report, int index, QString& error) override { return writer_->Page(report, index, error); }
    bool End(TfrxReport& report, QString& error) override { return writer_->End(report, error); }

private:
    QIODevice& device_;
    std::unique_ptr<report::PageStream> writer_;
};

// Pages first..last (from 0), `copies` times one after another.
bool writePages(TfrxReport& report, report::PageStream& pdf, QString& error, int first, int last, int copies)
{
    if (!pdf.Begin(report, error))
        return false;
    const auto& progress = report.ProgressCallback();
    const int pages = last - first + 1;
    const int total = pages * std::max(1, copies);
    for (int n = 0; n < total; ++n) {
        if (!pdf.Page(report, first + n % pages, error))
            return false;
        if (progress && !progress(n + 1, total)) {
            error = report::cancelledText();
            return false;
        }
    }
    return pdf.End(report, error);
}

} // namespace

namespace report {

std::unique_ptr<report::PageStream> pdfPageStream(QIODevice& out) { return std::make_unique<PdfPages>(out); }

bool writeOwnPdf(TfrxReport& report, QIODevice& device, QString& error, int first, int last, int copies)
{
    OwnPdfPages pdf(device);
    return writePages(report, pdf, error, first, last, copies);
}

bool writeQtPdf(TfrxReport& report, QIODevice& device, QString& error, int first, int last, int copies)
{
    QtPdfPages pdf(device);
    return writePages(report, pdf, error, first, last, copies);
}

bool writePdf(TfrxReport& report, QIODevice& device, QString& error, int fromPage, int toPage, int copies)
{
    const int first = fromPage > 0 ? fromPage - 1 : 0;
    const int last = toPage > 0 ? std::min(toPage, report.PageCount()) - 1 : report.PageCount() - 1;
    if (report.PageCount() == 0 || first > last) {
        error = noPagesText();
        return false;
    }
    PdfPages pdf(device);
    return writePages(report, pdf, error, first, last, copies);
}

ExportResult exportPdf(TfrxReport& report, const QString& fileName)
{
    return exportCommitted([&](report::ExportFiles& files) { return exportPdf(report, fileName, files); });
}

ExportResult exportPdf(TfrxReport& report, const QString& fileName, report::ExportFiles& files)
{
    ExportResult result;
    if (refusedForNoPages(report, result))
        return result;
    QString error;
    result.ok = files.Write(
        fileName, [&](QIODevice& out, QString& e) { return writePdf(report, out, e); }, error);
    // A cancel is said as it stands, not as a failed write.
    if (!result.ok)
        result.error = error.endsWith(cancelledText()) ? cancelledText() : error;
    return result;
}

} // namespace report
