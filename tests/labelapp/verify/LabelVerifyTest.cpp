// Labels printed at a printer's resolution and read back by zbar and
// libdmtx: what reads passes, and what a scanner would not read is named
// with its reason. The pictures go to test-out/verify/ for a look.
#include "labelapp/verify/LabelVerify.h"
#include "elements/Registration.h"
#include "labelapp/core/ItemList.h"
#include "labelapp/core/ItemListLoader.h"
#include "labelapp/core/LabelDataLinks.h"
#include "labelapp/core/LabelRun.h"
#include "labelapp/core/LabelTable.h"
#include "labelapp/verify/SymbolPicture.h"
#include "labelapp/verify/SymbolReader_internal.h"
#include "report/engine/frxReport.h"
#include "report/model/frxPage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct VerifyCase {
    const char* name;
    const char* views; // the band's children
    const char* code; // the item list's code, the symbols' text
    int dpi;
    const char* expected; // in the message; empty: no problem
    bool warning = false; // it reads: the labels may print
};

// A label of 300 x 150 report pixels (79 x 40 mm).
QByteArray labelTemplate(const char* views)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport>\n <TfrxReportPage>\n"
                      "  <TfrxMasterData Name=\"Labels\" DataSetName=\"frxsttemp\" Left=\"0\" Top=\"30\" "
                      "Width=\"300\" Height=\"150\">\n")
        + views + "\n  </TfrxMasterData>\n </TfrxReportPage>\n</TfrxReport>\n";
}

#define EAN(attributes)                                                                                                \
    "<TfrxBarCodeView Name=\"Code\" Top=\"10\" Height=\"60\" BarType=\"bcCodeEAN13\" "                                 \
    "Expression=\"&lt;frxsttemp.ITEM&gt;\" " attributes "/>"
#define MATRIX(type, attributes)                                                                                       \
    "<TfrxBarcode2DView Name=\"Matrix\" Left=\"40\" BarType=\"" type "\" ShowText=\"False\" "                          \
    "Expression=\"&lt;frxsttemp.ITEM&gt;\" " attributes "/>"

const VerifyCase kCases[] = {
    { "FineEan13", EAN("Left=\"40\" Zoom=\"2\""), "5901234123457", 300, "" },
    { "FineEan13AtThermalDpi", EAN("Left=\"40\" Zoom=\"1.5\""), "5901234123457", 203, "" },
    { "ModulesUnderTwoDots", EAN("Left=\"40\" Zoom=\"0.5\""), "5901234123457", 203, "printer dots at 203 dpi" },
    { "QuietZoneCutByTheLeftEdge", EAN("Left=\"0\" Zoom=\"2\""), "5901234123457", 300,
        "left edge cuts the quiet zone" },
    { "TextOverTheBars",
        EAN("Left=\"40\" Zoom=\"2\"") "<TfrxMemoView Name=\"Sale\" Left=\"90\" Top=\"20\" Width=\"80\" "
                                      "Height=\"24\" Text=\"SALE\"/>",
        "5901234123457", 300, "the text Sale is over the bars" },
    { "PriceBelowTheSymbolIsNoObstacle",
        EAN("Left=\"40\" Zoom=\"2\"") "<TfrxMemoView Name=\"Price\" Left=\"40\" Top=\"100\" Width=\"200\" "
                                      "Height=\"24\" Text=\"[frxsttemp.PRICE1]\"/>",
        "5901234123457", 300, "" },
    { "QrCode", MATRIX("bcCodeQR", "Top=\"30\""), "TP-000123 stock", 300, "" },
    // The price's box reaches over the symbol; its letters stop short of it.
    { "TextBoxOverTheSymbolWithoutInkThere",
        MATRIX("bcCodeQR", "Top=\"40\"") "<TfrxMemoView Name=\"Price\" Left=\"7\" Top=\"10\" Width=\"250\" "
                                         "Height=\"36\" Font.Size=\"14\" Text=\"EUR 1.50\"/>",
        "TP-000123", 300, "" },
    { "QrCodeAtTheTopEdge", MATRIX("bcCodeQR", "BarProperties.QuietZone=\"0\" Top=\"0\""), "TP-000123", 300,
        "does not read at 300 dpi: the label's top edge cuts the quiet zone" },
    // Two of its four modules of quiet zone: a QR Code finds itself by its
    // finder patterns and reads; a warning.
    { "QrCodeNearTheTopEdge", MATRIX("bcCodeQR", "BarProperties.QuietZone=\"0\" Top=\"8\""), "TP-000123", 300,
        "reads, but the label's top edge cuts the quiet zone (4 modules, 4.23 mm; 2.12 mm left)", true },
    { "DataMatrix", MATRIX("bcCodeDataMatrix", "Top=\"10\""), "TP-000123", 300, "" },
    { "Pdf417", MATRIX("bcCodePDF417", "Top=\"10\""), "TP-000123", 300, "" },
};

class LabelVerify : public ::testing::TestWithParam<VerifyCase> { };

TEST_P(LabelVerify, ReportsWhatAScannerWouldNotRead)
{
    const VerifyCase& c = GetParam();
    elements::registerTemplateClasses();
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("EN")));
    const QString folder = dir.path() + u'/';
    {
        QFile file(labelapp::templatePath(folder));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(labelTemplate(c.views));
    }
    labelapp::ItemList list;
    const std::string code = c.code;
    labelapp::ItemListLoader(u'.').loadFromBytes(
        list, "item\tbarcode\tqty\n" + code + "\t" + code + "\t2\n" + code + "\t" + code + "\t1\n");
    labelapp::LabelTable table;
    TfrxReport report;
    labelapp::LabelDataLinks links(report, table);

    std::vector<labelapp::LabelProblem> plain;
    std::vector<labelapp::LabelProblem> verified;
    const auto result = labelapp::runLabels(
        list, table, report, labelapp::templatePath(folder),
        [&](TfrxReport& r) {
            plain = labelapp::checkLabels(list, r);
            verified = labelapp::checkAndVerifyLabels(list, r, c.dpi);
            // A picture for a look, as the verifier printed it.
            auto* band = qobject_cast<TfrxMasterData*>(r.FindObject(QStringLiteral("Labels")));
            auto* view = qobject_cast<TfrxView*>(r.FindObject(QStringLiteral("Code")));
            if (!view)
                view = qobject_cast<TfrxView*>(r.FindObject(QStringLiteral("Matrix")));
            if (band && view) {
                r.FindDataSet(band->DataSetName)->SetRecNo(0);
                view->GetData();
                const QString out = QStringLiteral(TAGPRESS_BINARY_DIR "/test-out/verify");
                QDir().mkpath(out);
                labelapp::printedPicture(*view, band->Width(), band->Height(), c.dpi)
                    .save(out + u'/' + QString::fromLatin1(c.name) + QStringLiteral(".png"));
            }
        },
        1000);
    ASSERT_EQ(result.templateState, labelapp::LabelRunResult::Template::Loaded);
    // Nobody who does not ask for verifying sees a difference.
    EXPECT_TRUE(plain.empty()) << plain.front().message.toStdString();
    if (*c.expected == 0) {
        EXPECT_TRUE(verified.empty()) << verified.front().message.toStdString();
        return;
    }
    // Both rows print the symbol; it was verified once and named for each.
    ASSERT_EQ(verified.size(), 2u);
    EXPECT_EQ(verified[0].row, 1);
    EXPECT_EQ(verified[1].row, 2);
    EXPECT_EQ(verified[0].message, verified[1].message);
    EXPECT_EQ(verified[0].text, QString::fromLatin1(c.code));
    EXPECT_TRUE(verified[0].message.contains(QString::fromLatin1(c.expected))) << verified[0].message.toStdString();
    EXPECT_EQ(verified[0].warning, c.warning);
}

INSTANTIATE_TEST_SUITE_P(Symbols, LabelVerify, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<VerifyCase>& info) { return std::string(info.param.name); });

// Verifying with a reader whose library is missing must never pass quietly:
// the reader says which library it wanted and why it could not have it.
TEST(SymbolReader, AMissingLibraryIsNamedNotTakenForAnUnreadSymbol)
{
    const struct {
        labelapp::SymbolReader reader;
        const char* soname;
        const char* named;
    } cases[] = {
        { labelapp::SymbolReader::Zbar, "libtagpress-no-such-zbar.so.0", "needs zbar" },
        { labelapp::SymbolReader::Dmtx, "libtagpress-no-such-dmtx.so.0", "needs libdmtx" },
    };
    QImage picture(40, 40, QImage::Format_Grayscale8);
    picture.fill(Qt::white);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.soname);
        try {
            (void)labelapp::internal::readSymbolsWith(picture, c.reader, c.soname);
            ADD_FAILURE() << "read without its library";
        } catch (const labelapp::SymbolReaderMissing& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
            EXPECT_NE(message.find(std::string(c.soname) + " cannot be loaded"), std::string::npos) << message;
        }
    }
}

} // namespace
