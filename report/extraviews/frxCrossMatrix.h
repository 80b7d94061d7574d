#pragma once
// The values of a cross-tab: numbers summed by row and column key, with the
// totals of every row, every column and the whole. Keys keep the order they
// were first added in until Sort.
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace report {

class CrossMatrix {
public:
    void Clear();
    void AddValue(const QString& row, const QString& column, double value);
    // Keys in ascending order: by number when every key of the list reads
    // as one, else by text.
    void Sort();

    [[nodiscard]] const QStringList& RowKeys() const { return rows_; }
    [[nodiscard]] const QStringList& ColumnKeys() const { return columns_; }
    // The sum of a cell; nullopt for a cell no value was added to.
    [[nodiscard]] std::optional<double> Cell(int row, int column) const;
    [[nodiscard]] double RowTotal(int row) const;
    [[nodiscard]] double ColumnTotal(int column) const;
    [[nodiscard]] double GrandTotal() const;

private:
    static qint64 key(int row, int column) { return (static_cast<qint64>(row) << 32) | static_cast<quint32>(column); }
    static int indexOf(QStringList& keys, QHash<QString, int>& index, const QString& k);

    QStringList rows_;
    QStringList columns_;
    QHash<QString, int> rowIndex_;
    QHash<QString, int> columnIndex_;
    QHash<qint64, double> cells_;
};

} // namespace report
