/*
 * Registers the label program's three data sets with a report for as long as this object lives.
 * The constructor makes them, links frxsttemp to the label table and adds all three to the report.
 * The destructor removes them in reverse order before the owned data sets are destroyed, and skips
 * this when the QPointer shows the report already gone.
 */
#include "labelapp/core/LabelDataLinks.h"

#include "labelapp/core/LabelTable.h"
#include "report/engine/frxReport.h"

namespace labelapp {

LabelDataLinks::LabelDataLinks(TfrxReport& report, const LabelTable& table)
    : report_(&report)
    , frxsttemp_(std::make_unique<TfrxDBDataset>(QStringLiteral("frxsttemp")))
    , frxDBDataset1_(std::make_unique<TfrxDBDataset>(QStringLiteral("frxDBDataset1")))
    , frxUserDataSet1_(std::make_unique<TfrxUserDataSet>(QStringLiteral("frxUserDataSet1")))
{
    QStringList aliases;
    // Each alias reads name=name, so a template sees the table's field names unchanged.
    for (const QString& field : table.FieldNames())
        aliases << field + u'=' + field;
    frxsttemp_->setObjectName(QStringLiteral("frxsttemp"));
    frxsttemp_->SetFieldAliases(aliases);
    frxsttemp_->SetDataSource(&table);
    // The label run opens and closes the table itself.
    frxsttemp_->OpenDataSource = false;
    frxsttemp_->CloseDataSource = false;
    frxsttemp_->BCDToCurrency = false;
    frxDBDataset1_->setObjectName(QStringLiteral("frxDBDataset1"));
    frxUserDataSet1_->setObjectName(QStringLiteral("frxUserDataSet1"));
    report.AddDataSet(frxsttemp_.get());
    report.AddDataSet(frxDBDataset1_.get());
    report.AddDataSet(frxUserDataSet1_.get());
}

LabelDataLinks::~LabelDataLinks()
{
    if (!report_)
        return;
    report_->RemoveDataSet(frxUserDataSet1_.get());
    report_->RemoveDataSet(frxDBDataset1_.get());
    report_->RemoveDataSet(frxsttemp_.get());
}

} // namespace labelapp
