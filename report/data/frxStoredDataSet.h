#pragma once
// A data set that holds its records itself: the records a prepared report
// file carries, so that its pages draw again without the table they were
// laid out from. Equal records that follow one another (the copies of one
// label) are kept once, with how many times they repeat.
#include "report/data/frxDataSet.h"

#include <vector>

namespace report {

class StoredDataSet : public TfrxDataSet {
    Q_OBJECT
public:
    StoredDataSet(const QString& userName, const QStringList& fieldNames, QObject* parent = nullptr);

    // Appends `repeat` (at least 1) records with these values, one per field
    // (missing values are null). False when the record count would overflow.
    bool AppendRecords(QVariantList values, int repeat);

    [[nodiscard]] int RecordCount() const override { return runEnds_.empty() ? 0 : runEnds_.back(); }
    [[nodiscard]] QStringList FieldNames() const override { return fieldNames_; }
    [[nodiscard]] QVariant ValueAt(int field) const override;

private:
    QStringList fieldNames_;
    std::vector<QVariantList> runs_;
    std::vector<int> runEnds_; // record number after each run
};

} // namespace report
