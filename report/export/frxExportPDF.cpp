// PDF through Qt's PDF writer. Qt writes no author or subject into the
// document information, so once its file is complete we append a standard
// incremental update with a new information dictionary: the original bytes
// stay untouched, and readers take the newer dictionary.
#include "platform/qtgui/Canvas.h"
#include "report/engine/frxReport.h"
#include "report/export/frxExport.h"
#include "report/export/frxExportFiles.h"
#include "report/export/frxExportRun.h"
#include "report/export/frxPageStream.h"
#include "report/model/frxModuleSize.h"

#include <QDateTime>
#include <QIODevice>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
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
    return QPageSize(QSizeF(frxPixelsToMm(pixels.width()), frxPixelsToMm(pixels.height())), QPageSize::Millimeter,
        QString(), QPageSize::ExactMatch);
}

// The pages go to Qt's writer as they come, which writes each one out: the
// document holds the first page's paper only once that page is there.
class PdfPages final : public TfrxPageStream {
public:
    explicit PdfPages(QIODevice& device)
        : device_(device)
        , out_(device)
    {
    }
    ~PdfPages() override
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
            error = frxNoPagesText();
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

} // namespace

std::unique_ptr<TfrxPageStream> frxPDFPageStream(QIODevice& out) { return std::make_unique<PdfPages>(out); }

bool frxWritePDF(TfrxReport& report, QIODevice& device, QString& error, int fromPage, int toPage, int copies)
{
    const int first = fromPage > 0 ? fromPage - 1 : 0;
    const int last = toPage > 0 ? std::min(toPage, report.PageCount()) - 1 : report.PageCount() - 1;
    if (report.PageCount() == 0 || first > last) {
        error = frxNoPagesText();
        return false;
    }
    PdfPages pdf(device);
    const auto& progress = report.ProgressCallback();
    const int pages = last - first + 1;
    const int total = pages * std::max(1, copies);
    for (int n = 0; n < total; ++n) {
        if (!pdf.Page(report, first + n % pages, error))
            return false;
        if (progress && !progress(n + 1, total)) {
            error = frxCancelledText();
            return false;
        }
    }
    return pdf.End(report, error);
}

TfrxExportResult frxExportPDF(TfrxReport& report, const QString& fileName)
{
    TfrxExportFiles files;
    return frxCommitExport(files, frxExportPDF(report, fileName, files));
}

TfrxExportResult frxExportPDF(TfrxReport& report, const QString& fileName, TfrxExportFiles& files)
{
    TfrxExportResult result;
    if (report.PageCount() == 0) {
        result.error = frxNoPagesText();
        return result;
    }
    QString error;
    result.ok = files.Write(
        fileName, [&](QIODevice& out, QString& e) { return frxWritePDF(report, out, e); }, error);
    // A cancel is said as it stands, not as a failed write.
    if (!result.ok)
        result.error = error.endsWith(frxCancelledText()) ? frxCancelledText() : error;
    return result;
}
