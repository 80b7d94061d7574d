/*
 * Collects cross-tab numbers keyed by row and column text and works out their totals. Each key
 * list is paired with a hash from key to position. Cells are stored sparsely under a 64-bit key,
 * with the row index in the high half and the column index in the low half. Sort reorders both key
 * lists and re-keys every cell so that all three stay in step.
 */
#include "report/extraviews/frxCrossMatrix.h"

#include <algorithm>
#include <vector>

namespace {

// New positions of the keys after sorting: order[newIndex] = oldIndex.
std::vector<int> sortedOrder(const QStringList& keys)
{
    std::vector<int> order(keys.size());
    for (int i = 0; i < keys.size(); ++i)
        order[i] = i;
    std::vector<double> numbers(keys.size());
    bool allNumbers = true;
    // The loop stops at the first key that does not read as a number, and the list then falls back
    // to text order.
    for (int i = 0; i < keys.size() && allNumbers; ++i)
        numbers[i] = keys[i].trimmed().toDouble(&allNumbers);
    // Stable sorts keep equal keys, such as "1" and "1.0", in the order they were added; text
    // order is by character code, so "10" comes before "9" unless every key is a number.
    if (allNumbers)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return numbers[a] < numbers[b]; });
    else
        std::stable_sort(
            order.begin(), order.end(), [&](int a, int b) { return QString::compare(keys[a], keys[b]) < 0; });
    return order;
}

} // namespace

namespace report {

void CrossMatrix::Clear()
{
    rows_.clear();
    columns_.clear();
    rowIndex_.clear();
    columnIndex_.clear();
    cells_.clear();
}

int CrossMatrix::indexOf(QStringList& keys, QHash<QString, int>& index, const QString& k)
{
    const auto it = index.constFind(k);
    if (it != index.constEnd())
        return *it;
    keys.append(k);
    index.insert(k, static_cast<int>(keys.size()) - 1);
    return static_cast<int>(keys.size()) - 1;
}

void CrossMatrix::AddValue(const QString& row, const QString& column, double value)
{
    const int r = indexOf(rows_, rowIndex_, row);
    const int c = indexOf(columns_, columnIndex_, column);
    // A value added again to the same row and column adds to that cell's sum.
    cells_[key(r, c)] += value;
}

void CrossMatrix::Sort()
{
    const std::vector<int> rowOrder = sortedOrder(rows_);
    const std::vector<int> columnOrder = sortedOrder(columns_);
    std::vector<int> newRow(rowOrder.size());
    std::vector<int> newColumn(columnOrder.size());
    QStringList rows;
    QStringList columns;
    for (std::size_t i = 0; i < rowOrder.size(); ++i) {
        // newRow inverts the order: rows "b","a" give rowOrder [1,0], so newRow[1] = 0 and
        // newRow[0] = 1.
        newRow[rowOrder[i]] = static_cast<int>(i);
        rows.append(rows_[rowOrder[i]]);
    }
    for (std::size_t i = 0; i < columnOrder.size(); ++i) {
        newColumn[columnOrder[i]] = static_cast<int>(i);
        columns.append(columns_[columnOrder[i]]);
    }
    QHash<qint64, double> cells;
    for (auto it = cells_.constBegin(); it != cells_.constEnd(); ++it) {
        const int r = static_cast<int>(it.key() >> 32);
        const int c = static_cast<int>(static_cast<quint32>(it.key()));
        cells.insert(key(newRow[r], newColumn[c]), it.value());
    }
    rows_ = rows;
    columns_ = columns;
    cells_ = cells;
    // Positions have changed, so both hashes are rebuilt from the sorted lists.
    rowIndex_.clear();
    columnIndex_.clear();
    for (int i = 0; i < rows_.size(); ++i)
        rowIndex_.insert(rows_[i], i);
    for (int i = 0; i < columns_.size(); ++i)
        columnIndex_.insert(columns_[i], i);
}

std::optional<double> CrossMatrix::Cell(int row, int column) const
{
    const auto it = cells_.constFind(key(row, column));
    if (it == cells_.constEnd())
        return std::nullopt;
    return *it;
}

double CrossMatrix::RowTotal(int row) const
{
    double sum = 0;
    // Cells that were never filled count as 0 in every total.
    for (int c = 0; c < columns_.size(); ++c)
        sum += Cell(row, c).value_or(0);
    return sum;
}

double CrossMatrix::ColumnTotal(int column) const
{
    double sum = 0;
    for (int r = 0; r < rows_.size(); ++r)
        sum += Cell(r, column).value_or(0);
    return sum;
}

double CrossMatrix::GrandTotal() const
{
    double sum = 0;
    for (int r = 0; r < rows_.size(); ++r)
        sum += RowTotal(r);
    return sum;
}

} // namespace report
