// Printing from the preview through a real CUPS queue: a scheduler of the
// test's own with a cups-pdf queue; the PDF file the queue writes is read
// back for its pages, its texts and its symbols, and what the scheduler
// refuses or never answers reaches the user. A binary of its own, since
// the CUPS client library keeps the first server the process asks.
#include "elements/Registration.h"
#include "elements/linear/frxBarcode.h"
#include "report/engine/frxReport.h"
#include "report/mail/frxDeliverySettings.h"
#include "report/preview/frxPreview.h"
#include "report/views/frxMemoView.h"
#include "support/CupsServer.h"
#include "support/DecodeImage.h"
#include "support/LabelSheet.h"
#include "support/LabelSymbols.h"
#include "support/Process.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using testsupport::labelOf;
using testsupport::withCheckDigit;

// A4, 3 x 8 labels of 70 x 37 mm, each with its code as text and as an
// EAN-13 symbol large enough to read at 300 dpi.
struct Sheet : testsupport::LabelSheet {
    explicit Sheet(int records)
        : LabelSheet(records)
    {
        auto* memo = new TfrxMemoView(master);
        memo->setObjectName(QStringLiteral("Code"));
        memo->SetText(QStringLiteral("Item [<labels.CODE>]"));
        memo->SetLeft(20);
        memo->SetTop(4);
        memo->SetWidth(220);
        memo->SetHeight(20);
        testsupport::addEan13(master, 1.5);
        report.PrepareReport(true, true);
    }
};

// A scheduler of the test's own with its cups-pdf queue, and Qt's settings
// in a folder of the test.
class CupsPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        elements::registerTemplateClasses();
        if (!cups.Ok())
            GTEST_SKIP() << "no CUPS scheduler here: " << cups.Error();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    }
    testsupport::CupsServer cups;
    QTemporaryDir settings;
    const QString queue = QString::fromStdString(cups.Queue());
};

TEST_F(CupsPrint, APageRangeInTwoCopiesReachesTheQueueAndReadsBack)
{
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().contains(queue))
        << QPrinterInfo::availablePrinterNames().join(u' ').toStdString();

    Sheet sheet(70); // 3 pages: 24, 24, 22 labels
    report::PreviewWindow form(sheet.report);
    form.SetPrinterSetup([&](QPrinter& printer, int& from, int& to) {
        printer.setPrinterName(queue);
        printer.setDocName(QStringLiteral("labels"));
        printer.setCopyCount(2);
        from = 2;
        to = 3;
        return true;
    });
    ASSERT_TRUE(form.Print());
    const auto* status = form.StatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->currentMessage().startsWith(QStringLiteral("Sent to %1 as job ").arg(queue)))
        << status->currentMessage().toStdString();

    const std::filesystem::path pdf = cups.WaitForPdf(std::chrono::seconds(120));
    ASSERT_FALSE(pdf.empty()) << cups.LogTail();
    const auto info = testsupport::runProcess({ "pdfinfo", pdf.string() });
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("Pages:           4\n"), std::string::npos) << info.out; // pages 2 and 3, twice
    EXPECT_NE(info.out.find("Page size:       595"), std::string::npos) << info.out;

    const auto text = testsupport::runProcess({ "pdftotext", "-layout", pdf.string(), "-" });
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out.find("Item 590123411023"), std::string::npos) << "page 1 is not printed";
    for (const char* item : { "Item 590123411024", "Item 590123411069" }) {
        const std::size_t first = text.out.find(item);
        EXPECT_NE(first, std::string::npos) << item;
        EXPECT_NE(text.out.find(item, first + 1), std::string::npos) << item << " twice";
    }

    // The symbols of the first printed page, label by label, at 300 dpi.
    const std::string stem = testsupport::temporaryPng("tp-cups-page");
    ASSERT_EQ(testsupport::runProcess(
                  { "pdftoppm", "-r", "300", "-f", "1", "-l", "1", "-png", "-singlefile", pdf.string(), stem + "-p" })
                  .exitCode,
        0);
    const QImage page(QString::fromStdString(stem + "-p.png"));
    std::filesystem::remove(stem + "-p.png");
    ASSERT_FALSE(page.isNull());
    for (int i = 0; i < 24; ++i) {
        const auto read = testsupport::zbarRead(labelOf(page, i));
        EXPECT_EQ(read.out, withCheckDigit("59012341" + std::to_string(1024 + i))) << "label " << i;
    }
}

TEST_F(CupsPrint, ALabelPrintersRawQueueGetsZplFromThePreview)
{
    const std::string rawQueue = cups.Queue() + "-zpl";
    // A raw queue passes its jobs to the printer unchanged; the spool keeps
    // what it got.
    ASSERT_EQ(cups.AddRawQueue(rawQueue, cups.OutputFolder() / "raw" / "labels.zpl"), "");
    const QString raw = QString::fromStdString(rawQueue);

    Sheet sheet(30); // 24 labels on page 1, 6 on page 2
    sheet.report.PrintOptions()->TargetDpi = 203;
    report::PreviewWindow form(sheet.report);
    form.SetPrinterSetup([&](QPrinter& printer, int& from, int& to) {
        printer.setPrinterName(raw);
        from = to = 2;
        return true;
    });
    ASSERT_TRUE(form.Print());
    ASSERT_TRUE(cups.WaitForJobs(rawQueue, std::chrono::seconds(60))) << cups.LogTail();
    const std::filesystem::path spooled = cups.SpooledDocument();
    QFile file(QString::fromStdString(spooled.string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << cups.LogTail();
    const QByteArray zpl = file.readAll();
    EXPECT_EQ(zpl.count("^XA"), 6); // the labels of page 2, one format each
    EXPECT_EQ(zpl.count("^BEN"), 6); // as the printer's own EAN-13

    // An independent renderer draws the first of them: the 25th record.
    const std::string prefix = (cups.OutputFolder() / "raw" / "label").string();
    const auto rendered = testsupport::runProcess(
        { "node", TAGPRESS_SOURCE_DIR "/tests/support/zpl/render.cjs", spooled.string(), "70", "37", "8", prefix });
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    const QImage label(QString::fromStdString(prefix + "-1.png"));
    EXPECT_EQ(testsupport::zbarRead(label).out, withCheckDigit("590123411024"));
}

// The text of the error box that `action` opens, closing it.
QString errorBoxOf(const std::function<bool()>& action, bool& result)
{
    QString text;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
    closer.start(20);
    result = action();
    return text;
}

TEST_F(CupsPrint, ARefusedOrUnansweredJobIsAnErrorAndTheWindowKeepsRunning)
{
    Sheet sheet(3);
    sheet.report.SetDeliverySettingsSource([] {
        report::DeliverySettings quick;
        quick.printTimeoutSeconds = 1;
        return quick;
    });
    report::PreviewWindow form(sheet.report);
    bool stopScheduler = false;
    form.SetPrinterSetup([&](QPrinter& printer, int&, int&) {
        printer.setPrinterName(queue);
        // Stopped only now: Qt's own print support asks the scheduler too.
        if (stopScheduler)
            kill(cups.Pid(), SIGSTOP);
        return true;
    });
    const auto* status = form.StatusBar();

    ASSERT_EQ(
        testsupport::runProcess({ "cupsreject", "-h", cups.Server(), "-r", "out of labels", cups.Queue() }).exitCode,
        0);
    bool printed = true;
    QString error = errorBoxOf([&] { return form.Print(); }, printed);
    EXPECT_FALSE(printed);
    EXPECT_EQ(error,
        QStringLiteral("The labels were not sent to \"%1\": the queue does not accept jobs (out of labels)")
            .arg(queue));
    EXPECT_EQ(status->currentMessage(), QString());
    ASSERT_EQ(testsupport::runProcess({ "cupsaccept", "-h", cups.Server(), cups.Queue() }).exitCode, 0);

    // A hung scheduler: the window goes on handling events while it waits,
    // and gives up after the time-out.
    stopScheduler = true;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    error = errorBoxOf([&] { return form.Print(); }, printed);
    ticker.stop();
    kill(cups.Pid(), SIGCONT);
    EXPECT_FALSE(printed);
    EXPECT_TRUE(
        error.startsWith(QStringLiteral("The labels were not sent to \"%1\": the print server 127.0.0.1:").arg(queue)))
        << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral("did not answer within 1 second"))) << error.toStdString();
    EXPECT_GE(ticks, 5) << "the window's events ran while the scheduler was asked";
    EXPECT_TRUE(form.isEnabled());
}

} // namespace
