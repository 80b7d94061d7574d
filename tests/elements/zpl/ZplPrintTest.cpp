// Labels sent to a label printer's raw queue of a CUPS scheduler of the
// test's own: at the template's resolution, at the one default when it names
// none, and never at a resolution no ZPL printer has.
#include "elements/Registration.h"
#include "elements/zpl/frxExportZPL.h"
#include "report/model/frxModuleSize.h"
#include "report/print/frxPrint.h"
#include "support/CupsServer.h"
#include "support/LabelSheet.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

TEST(ZplPrint, ARawQueueGetsTheTemplatesResolutionOrTheDefault)
{
    elements::registerTemplateClasses();
    testsupport::CupsServer cups;
    if (!cups.Ok())
        GTEST_SKIP() << "no CUPS scheduler here: " << cups.Error();
    const std::string queue = cups.Queue() + "-zpl";
    ASSERT_EQ(cups.AddRawQueue(queue, cups.OutputFolder() / "raw" / "labels.zpl"), "");

    testsupport::LabelSheet sheet(3);
    ASSERT_TRUE(sheet.report.PrepareReport());
    // What the template gives when it names no resolution: the default, as
    // every other output of it (module widths, PDF, pictures) assumes.
    EXPECT_EQ(sheet.report.PrintOptions()->TargetDpi, frx::kDefaultTargetDpi);
    for (const int dpi : { frx::kDefaultTargetDpi, 203 }) {
        SCOPED_TRACE(dpi);
        sheet.report.PrintOptions()->TargetDpi = dpi;
        QBuffer expected;
        ASSERT_TRUE(expected.open(QIODevice::WriteOnly));
        QString error;
        ASSERT_TRUE(frxWriteZPL(sheet.report, expected, dpi, error)) << error.toStdString();
        report::PrintRequest request;
        request.queue = QString::fromStdString(queue);
        const report::PrintResult printed = report::printReport(sheet.report, request);
        ASSERT_TRUE(printed.ok) << printed.error.toStdString();
        EXPECT_TRUE(printed.raw);
        ASSERT_TRUE(cups.WaitForJobs(queue, std::chrono::seconds(60))) << cups.LogTail();
        QFile spooled(QString::fromStdString(cups.SpooledDocument().string()));
        ASSERT_TRUE(spooled.open(QIODevice::ReadOnly)) << cups.LogTail();
        EXPECT_EQ(spooled.readAll(), expected.data());
    }

    // 400 dpi: whatever a ZPL printer made of it would be the wrong size.
    sheet.report.PrintOptions()->TargetDpi = 400;
    report::PrintRequest request;
    request.queue = QString::fromStdString(queue);
    const report::PrintResult refused = report::printReport(sheet.report, request);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("made for 400 dpi"))) << refused.error.toStdString();
}
