#include "labelapp/core/LabelCheck.h"
#include "labelapp/core/ItemList.h"
#include "labelapp/core/ItemListLoader.h"
#include "labelapp/core/LabelDataLinks.h"
#include "labelapp/core/LabelRun.h"
#include "labelapp/core/LabelTable.h"
#include "labelapp/core/TemplateClasses.h"
#include "report/frxReport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A centred Code 128 of the barcode and a Data Matrix of fixed size 10 x 10
// (three data characters at most) of the item code.
const QByteArray kTemplate
    = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport>\n <TfrxReportPage>\n"
      "  <TfrxMasterData Name=\"Labels\" DataSetName=\"frxsttemp\" Width=\"300\" Height=\"100\">\n"
      "   <TfrxBarCodeView Name=\"Code\" Left=\"20\" Top=\"10\" Width=\"200\" Height=\"40\" BarType=\"bcCode128\" "
      "HAlign=\"haCenter\" Expression=\"&lt;frxsttemp.ITEM&gt;\"/>\n"
      "   <TfrxBarcode2DView Name=\"Matrix\" Left=\"240\" Top=\"10\" BarType=\"bcCodeDataMatrix\" ShowText=\"False\" "
      "BarProperties.SymbolSize=\"Size10x10\" Expression=\"&lt;frxsttemp.CATEGORY&gt;\"/>\n"
      "  </TfrxMasterData>\n </TfrxReportPage>\n</TfrxReport>\n";

struct Geometry {
    double left, top, width, height;
    bool operator==(const Geometry&) const = default;
};

Geometry geometryOf(TfrxReport& report, const char* name)
{
    auto* view = qobject_cast<TfrxView*>(report.FindObject(QString::fromLatin1(name)));
    if (!view)
        return {};
    return { view->Left(), view->Top(), view->Width(), view->Height() };
}

} // namespace

TEST(LabelCheck, FindsTheRowsThatFailAndLeavesTheTemplateAsItWas)
{
    labelapp::registerTemplateClasses();
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("EN")));
    const QString folder = dir.path() + u'/';
    {
        QFile file(labelapp::templatePath(folder));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kTemplate);
    }
    labelapp::ItemList list;
    labelapp::ItemListLoader(u'.').loadFromBytes(list,
        "item\tbarcode\tqty\n"
        "AB\tshort\t2\n"
        "ABCDEFGH\tshort\t1\n" // eight characters need more than 10 x 10
        "ABC\tshort\t0\n"
        "XY\tshort\t1\n");
    labelapp::LabelTable table;
    TfrxReport report;
    labelapp::LabelDataLinks links(report, table);

    std::vector<labelapp::LabelProblem> problems;
    Geometry codeBefore {};
    Geometry matrixBefore {};
    const auto result = labelapp::runLabels(
        list, table, report, labelapp::templatePath(folder),
        [&](TfrxReport& r) {
            codeBefore = geometryOf(r, "Code");
            matrixBefore = geometryOf(r, "Matrix");
            problems = labelapp::checkLabels(list, r);
            EXPECT_EQ(geometryOf(r, "Code"), codeBefore);
            EXPECT_EQ(geometryOf(r, "Matrix"), matrixBefore);
        },
        1000);
    ASSERT_EQ(result.templateState, labelapp::LabelRunResult::Template::Loaded);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].row, 2);
    EXPECT_EQ(problems[0].item, QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(problems[0].text, QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(problems[0].symbology, QStringLiteral("DataMatrix"));
    EXPECT_FALSE(problems[0].message.isEmpty());
    EXPECT_EQ(labelapp::problemLine(problems[0]).count(u'\t'), 4);
}
