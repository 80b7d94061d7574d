// tagpress-batch --printer against a CUPS scheduler of the test's own: the
// job a cups-pdf queue turns into a PDF is read back label by label, a raw
// queue's spool holds ZPL, and every way a print can fail exits 1 with the
// queue's name and the scheduler's reason, within the time-out.
#include "support/CupsServer.h"
#include "support/DecodeImage.h"
#include "support/LabelSymbols.h"
#include "support/Process.h"
#include "support/StockDatabase.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using testsupport::labelOf;
using testsupport::runProcess;
using testsupport::withCheckDigit;

// The batch program built beside the tests; PrintFolder::run puts it in front of every command
// line.
const std::string kBatch = TAGPRESS_BINARY_DIR "/tools/tagpress-batch/tagpress-batch";

// A program folder with an ERP database, the EAN-13 sheet of 3 x 8 labels
// and `count` items of one label each.
class PrintFolder {
public:
    // Sets the decimal separator for this process, and so for every child runProcess starts; the
    // folder holds the template as EN/barcodeqr.fr3, an empty stock database, barcode.txt naming
    // it with CRLF, and the tab-separated item list.
    explicit PrintFolder(int count)
    {
        setenv("TAGPRESS_DECIMAL_SEPARATOR", ".", 1);
        QDir(dir_.path()).mkpath(QStringLiteral("EN"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(TAGPRESS_SOURCE_DIR "/bench/labels/ean13-3x8.fr3"),
            dir_.filePath(QStringLiteral("EN/barcodeqr.fr3"))));
        const QString database = dir_.filePath(QStringLiteral("erp.fdb"));
        EXPECT_EQ(testsupport::createDatabase(database.toStdString(), testsupport::stockTableSql({})), "");
        write("barcode.txt", database.toUtf8() + "\r\n");
        QByteArray items = "item\tbarcode\tqty\n";
        for (int i = 0; i < count; ++i) {
            // Twelve digits, "59" and ten more: for i = 2 it is 1000000000 + 15838,
            // "591000015838"; at i = 25 it is still ten digits, so withCheckDigit always gives an
            // EAN-13.
            codes.push_back("59" + std::to_string(1000000000 + i * 7919));
            items += "IT" + QByteArray::number(i) + "\t" + QByteArray::fromStdString(codes.back()) + "\t1\n";
        }
        write("ttt.txt", items);
    }
    // A failed open ends only this call through ASSERT_TRUE, not the test that called it.
    void write(const char* name, const QByteArray& bytes) const
    {
        QFile f(dir_.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Takes the arguments by value so the program and --folder can be put in front without
    // touching the caller's list.
    [[nodiscard]] testsupport::ProcessResult run(std::vector<std::string> args) const
    {
        args.insert(args.begin(), { kBatch, "--folder", dir_.path().toStdString() });
        return runProcess(args);
    }
    std::vector<std::string> codes;

private:
    QTemporaryDir dir_;
};

// The queue's jobs as lpstat lists them; an lpstat that failed is a
// failure, not an empty queue.
std::string jobsOf(const testsupport::CupsServer& cups, const std::string& queue)
{
    // "-W all" lists finished jobs as well as waiting ones, so an empty output means no job ever
    // reached the queue.
    const auto jobs = runProcess({ "lpstat", "-h", cups.Server(), "-W", "all", "-o", queue });
    if (jobs.exitCode != 0)
        ADD_FAILURE() << "lpstat failed: " << jobs.err;
    return jobs.out;
}

// Each line pairs --printer with an option it cannot go with, or names a queue in a way that is
// refused; every one must be bad usage with the help hint.
TEST(BatchPrint, WhatCannotGoWithPrintingIsBadUsage)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>> { { "--printer", "shelf/a" },
             { "--printer=a b" }, { "--title", "Shelf A" }, { "--printer", "--title=" }, { "--printer", "-o", "a.pdf" },
             { "--printer", "--mail-to", "stock@example.com" }, { "--printer", "--records" } }) {
        // The command line is built by a lambda called on the spot, so each case has its own
        // vector.
        const auto r = runProcess([&] {
            std::vector<std::string> line { kBatch };
            line.insert(line.end(), args.begin(), args.end());
            return line;
        }());
        ASSERT_EQ(r.exitCode, 2) << args.back() << ": " << r.err;
        EXPECT_NE(r.err.find("Try 'tagpress-batch --help'"), std::string::npos) << r.err;
    }
}

TEST(BatchPrint, ACupsPdfQueueGetsEveryLabelWhereTheTemplatePutsIt)
{
    testsupport::CupsServer cups;
    if (!cups.Ok())
        GTEST_SKIP() << "no CUPS scheduler here: " << cups.Error();
    // 26 labels from cell 3 of a 24-label sheet: cells 0 and 1 stay empty, so 22 fit the first
    // page and 4 go to the second.
    PrintFolder f(26);
    // Checked first, then from the third label of a part-used sheet: 22 on
    // the first page, 4 on the second.
    const auto r = f.run({ "--check", "--printer", cups.Queue(), "--start", "3" });
    ASSERT_EQ(r.exitCode, 0) << r.err << cups.LogTail(2000);
    EXPECT_NE(r.err.find("26 labels sent to " + cups.Queue() + " as job "), std::string::npos) << r.err;

    // An empty path means no PDF appeared within the two minutes.
    const std::filesystem::path pdf = cups.WaitForPdf(std::chrono::seconds(120));
    ASSERT_FALSE(pdf.empty()) << cups.LogTail();
    // cups-pdf names its file after the job.
    EXPECT_NE(pdf.filename().string().find("26_labels"), std::string::npos) << pdf;
    const auto info = runProcess({ "pdfinfo", pdf.string() });
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("Pages:           2\n"), std::string::npos) << info.out;
    // 595 points is the width of A4.
    EXPECT_NE(info.out.find("Page size:       595"), std::string::npos) << info.out; // A4, its own size

    const std::string stem = (cups.OutputFolder() / "page").string();
    ASSERT_EQ(runProcess({ "pdftoppm", "-r", "300", "-f", "1", "-l", "1", "-png", "-singlefile", pdf.string(), stem })
                  .exitCode,
        0);
    const QImage page(QString::fromStdString(stem + ".png"));
    ASSERT_FALSE(page.isNull());
    // Cells 0 and 1 must read nothing; cell c carries item c - 2, so cell 2 carries the first
    // code.
    for (int cell = 0; cell < 24; ++cell) {
        const auto read = testsupport::zbarRead(labelOf(page, cell));
        EXPECT_EQ(read.out, cell < 2 ? "" : withCheckDigit(f.codes[cell - 2])) << "label " << cell;
    }
}

TEST(BatchPrint, TheDefaultRawQueueGetsZplAndTheListMarksIt)
{
    testsupport::CupsServer cups;
    if (!cups.Ok())
        GTEST_SKIP() << "no CUPS scheduler here: " << cups.Error();
    // A raw queue beside the cups-pdf one, made the server's default so a --printer without a name
    // goes to it.
    const std::string raw = cups.Queue() + "-zpl";
    ASSERT_EQ(cups.AddRawQueue(raw, cups.OutputFolder() / "raw" / "labels.zpl"), "");
    ASSERT_EQ(runProcess({ "lpadmin", "-h", cups.Server(), "-d", raw }).exitCode, 0);
    PrintFolder f(5);

    const auto list = f.run({ "--list-printers" });
    ASSERT_EQ(list.exitCode, 0) << list.err;
    EXPECT_NE(list.out.find(cups.Queue() + "\n"), std::string::npos) << list.out;
    // The default queue is listed with its name, "default" and "raw", tab-separated.
    EXPECT_NE(list.out.find(raw + "\tdefault\traw\n"), std::string::npos) << list.out;

    // The queue holds the jobs while their names are looked at.
    ASSERT_EQ(runProcess({ "cupsdisable", "-h", cups.Server(), raw }).exitCode, 0);
    // A bare --printer and an empty --printer= both go to the default queue; the second run also
    // sets the job's title.
    for (const std::vector<std::string>& args :
        { std::vector<std::string> { "--printer" }, { "--printer=", "--title", "Shelf A" } }) {
        const auto r = f.run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err << cups.LogTail(2000);
        EXPECT_NE(r.err.find("5 labels sent to " + raw + " as job "), std::string::npos) << r.err;
    }
    const std::string request = (cups.OutputFolder() / "jobs.test").string();
    // An ipptool request for the queue's jobs and their names only; $uri takes the printer URI
    // given on ipptool's command line.
    std::ofstream(request) << "{ OPERATION Get-Jobs GROUP operation-attributes-tag\n"
                              "ATTR charset attributes-charset utf-8 ATTR language attributes-natural-language en\n"
                              "ATTR uri printer-uri $uri ATTR name requesting-user-name root\n"
                              "ATTR keyword requested-attributes job-name STATUS successful-ok DISPLAY job-name }\n";
    const auto held = runProcess({ "ipptool", "-tv", "ipp://" + cups.Server() + "/printers/" + raw, request });
    ASSERT_EQ(held.exitCode, 0) << held.err;
    // A job without --title is named after its label count; with it, the title is the name.
    for (const char* title : { "tagpress: 5 labels", "Shelf A" })
        EXPECT_NE(held.out.find(std::string("job-name (nameWithoutLanguage) = ") + title + "\n"), std::string::npos)
            << held.out << held.err;

    ASSERT_EQ(runProcess({ "cupsenable", "-h", cups.Server(), raw }).exitCode, 0);
    // Once the queue is enabled again, the two held jobs must be finished within a minute before
    // their spool files are read.
    ASSERT_TRUE(cups.WaitForJobs(raw, std::chrono::seconds(60))) << cups.LogTail();
    int documents = 0;
    // Only the files whose names start with "d" are counted and read as the jobs' documents.
    for (const auto& entry : std::filesystem::directory_iterator(cups.SpooledDocument().parent_path())) {
        if (entry.path().filename().string().rfind("d", 0) != 0)
            continue;
        ++documents;
        QFile spooled(QString::fromStdString(entry.path().string()));
        ASSERT_TRUE(spooled.open(QIODevice::ReadOnly));
        const QByteArray zpl = spooled.readAll();
        // Each job holds five labels, one ^XA a label and the EAN-13 as the printer's own ^BE
        // symbol.
        EXPECT_EQ(zpl.count("^XA"), 5) << "one format a label";
        EXPECT_EQ(zpl.count("^BE"), 5) << "as the printer's own EAN-13";
    }
    EXPECT_EQ(documents, 2);
}

TEST(BatchPrint, EveryFailureExitsOneWithTheQueueAndTheReasonAndPrintsNothing)
{
    testsupport::CupsServer cups;
    if (!cups.Ok())
        GTEST_SKIP() << "no CUPS scheduler here: " << cups.Error();
    PrintFolder f(3);
    // A time-out of 2 seconds, which the hung scheduler's message must name.
    f.write("tagpress.ini", "[print]\ntimeout=2\n");
    const std::string queue = cups.Queue();

    // A check that fails sends nothing.
    f.write("ttt.txt", "item\tbarcode\tqty\nA\t590123412345\t1\nB\tnot a number\t1\n");
    const auto checked = f.run({ "--check", "--printer", queue });
    ASSERT_EQ(checked.exitCode, 4) << checked.err;
    EXPECT_NE(checked.out.find("not a number"), std::string::npos) << checked.out;
    EXPECT_EQ(jobsOf(cups, queue), "");
    f.write("ttt.txt", "item\tbarcode\tqty\nA\t590123412345\t1\n");

    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string expected;
    };
    // The reason given to cupsreject must come back in parentheses in the run's message.
    ASSERT_EQ(runProcess({ "cupsreject", "-h", cups.Server(), "-r", "out of labels", queue }).exitCode, 0);
    for (const Case& c : { Case { "rejecting", { "--printer", queue },
                               "\"" + queue + "\": the queue does not accept jobs (out of labels)" },
             Case { "unknown", { "--printer", "nosuch" }, "\"nosuch\": the print server 127.0.0.1:" } }) {
        const auto r = f.run(c.args);
        ASSERT_EQ(r.exitCode, 1) << c.what;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.what << ": " << r.err;
    }
    EXPECT_EQ(jobsOf(cups, queue), "");

    // A scheduler that takes the connection and never answers.
    ASSERT_EQ(kill(cups.Pid(), SIGSTOP), 0);
    const auto start = std::chrono::steady_clock::now();
    const auto hung = f.run({ "--printer", queue });
    const auto waited = std::chrono::steady_clock::now() - start;
    // The scheduler is resumed before any assertion can end the test.
    kill(cups.Pid(), SIGCONT);
    ASSERT_EQ(hung.exitCode, 1);
    EXPECT_NE(hung.err.find("\"" + queue + "\": the print server 127.0.0.1:"), std::string::npos) << hung.err;
    EXPECT_NE(hung.err.find("did not answer within 2 seconds"), std::string::npos) << hung.err;
    // 20 s leaves room above the 2 s time-out while still telling a bounded wait from a hang.
    EXPECT_LT(waited, std::chrono::seconds(20)) << "a bounded wait, not a hang";

    // A scheduler that is down.
    ASSERT_EQ(kill(cups.Pid(), SIGTERM), 0);
    // Waits at most 50 x 100 ms for the scheduler to end; waitpid reaps it, since an unreaped
    // child still answers kill with signal 0.
    for (int i = 0; i < 50 && kill(cups.Pid(), 0) == 0; ++i) {
        int status = 0;
        if (waitpid(cups.Pid(), &status, WNOHANG) == cups.Pid())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const auto down = f.run({ "--printer", queue });
    ASSERT_EQ(down.exitCode, 1);
    EXPECT_NE(down.err.find("\"" + queue + "\": the print server 127.0.0.1:"), std::string::npos) << down.err;
    EXPECT_NE(down.err.find("cannot be reached"), std::string::npos) << down.err;
}

} // namespace
