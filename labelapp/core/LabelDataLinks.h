#pragma once
// The data sets the label program offers to its template: "frxsttemp", the
// label table under its field names, and the two further sources a template
// may name, "frxDBDataset1" (linked to no table) and "frxUserDataSet1" (no
// handlers). Both without records.
#include "report/data/frxDataSet.h"

#include <QPointer>
#include <memory>

class TfrxReport;

namespace labelapp {

class LabelTable;

class LabelDataLinks {
public:
    // Adds the three data sets to the report; they leave it again with this object.
    LabelDataLinks(TfrxReport& report, const LabelTable& table);
    ~LabelDataLinks();
    LabelDataLinks(const LabelDataLinks&) = delete;
    LabelDataLinks& operator=(const LabelDataLinks&) = delete;

    [[nodiscard]] TfrxDBDataset& labels() const { return *frxsttemp_; }

private:
    QPointer<TfrxReport> report_;
    std::unique_ptr<TfrxDBDataset> frxsttemp_;
    std::unique_ptr<TfrxDBDataset> frxDBDataset1_;
    std::unique_ptr<TfrxUserDataSet> frxUserDataSet1_;
};

} // namespace labelapp
