// Fuzz target of the rich text element: any bytes as the HTML of a rich
// text view in a report with a data set, through its data step (markup
// parsed, expressions replaced) and its drawing. What counts is a crash, a
// hang or a sanitizer report; errors in the report are expected.
#include "report/engine/frxReport.h"
#include "report/extraviews/frxRichView.h"
#include "tests/fuzz/ReportFuzz.h"

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstdlib>

namespace {

class OneRecord : public report::TableSource {
public:
    int RecordCount() const override { return 1; }
    QStringList FieldNames() const override { return { QStringLiteral("NAME"), QStringLiteral("QTY") }; }
    QVariant Value(int, int field) const override
    {
        return field == 0 ? QVariant(QStringLiteral("<b>x</b> [1]")) : QVariant(3);
    }
};

} // namespace

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::guiApplication("richtext_fuzz");

    static OneRecord table;
    TfrxDBDataset items(QStringLiteral("items"));
    items.SetDataSource(&table);
    TfrxReport report;
    report.AddDataSet(&items);
    auto* page = new TfrxReportPage(&report);
    auto* band = new TfrxReportTitle(page);
    auto* rich = new TfrxRichView(band);
    rich->SetWidth(300);
    rich->SetHeight(120);
    rich->SetRichText(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    rich->GetData();
    QImage image(320, 140, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    platform::Canvas canvas(painter);
    rich->Draw(canvas, 1, 1, 0, 0);
    return 0;
}
