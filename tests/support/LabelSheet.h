#pragma once
// A label sheet built in code for engine and preview tests: A4 without
// margins, a master data band of 3 columns of 70 x 37 mm labels over a data
// set "labels" whose field CODE holds 59012341xxxx for record xxxx - 1000.
#include "report/engine/frxReport.h"

namespace testsupport {

class Numbers : public report::TableSource {
public:
    explicit Numbers(int count)
        : count_(count)
    {
    }
    int RecordCount() const override { return count_; }
    QStringList FieldNames() const override { return { QStringLiteral("CODE") }; }
    QVariant Value(int record, int) const override { return QStringLiteral("59012341%1").arg(1000 + record); }

private:
    int count_;
};

struct LabelSheet {
    explicit LabelSheet(int records)
        : table(records)
    {
        data.SetDataSource(&table);
        report.AddDataSet(&data);
        page = new TfrxReportPage(&report);
        page->LeftMargin = page->RightMargin = page->TopMargin = page->BottomMargin = 0;
        master = new TfrxMasterData(page);
        master->setObjectName(QStringLiteral("MasterData1"));
        master->DataSetName = QStringLiteral("labels");
        master->SetWidth(report::mmToPixels(70));
        master->SetHeight(report::mmToPixels(37));
        master->Columns = 3;
    }
    Numbers table;
    TfrxDBDataset data { QStringLiteral("labels") };
    TfrxReport report;
    TfrxReportPage* page;
    TfrxMasterData* master;
};

} // namespace testsupport
