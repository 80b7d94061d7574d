/*
 * Keeps records as runs of equal values. AppendRecords adds one run together with its cumulative
 * end, and ValueAt finds the run that holds the current record by a binary search over those ends.
 */
#include "report/data/frxStoredDataSet.h"

#include <algorithm>
#include <limits>

namespace report {

StoredDataSet::StoredDataSet(const QString& userName, const QStringList& fieldNames, QObject* parent)
    : TfrxDataSet(userName, parent)
    , fieldNames_(fieldNames)
{
}

bool StoredDataSet::AppendRecords(QVariantList values, int repeat)
{
    // Refuses a repeat below 1, and refuses a repeat that would push the total past the int range.
    if (repeat < 1 || RecordCount() > std::numeric_limits<int>::max() - repeat)
        return false;
    values.resize(fieldNames_.size());
    runs_.push_back(std::move(values));
    runEnds_.push_back(RecordCount() + repeat);
    return true;
}

QVariant StoredDataSet::ValueAt(int field) const
{
    if (field < 0 || field >= fieldNames_.size() || RecNo() < 0 || RecNo() >= RecordCount())
        return {};
    // With ends {3, 5}, record 3 gives upper_bound index 1, the second run; records 0 to 2 give
    // index 0.
    const auto run = std::upper_bound(runEnds_.begin(), runEnds_.end(), RecNo()) - runEnds_.begin();
    return runs_[static_cast<std::size_t>(run)][field];
}

} // namespace report
