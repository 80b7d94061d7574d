#pragma once
// The item list as the grid shows it: item, barcode, the description looked
// up in the stock query, qty, Pack, Price, Sub Item. Numbers show as "0.00"
// with the regional decimal separator and are edited in their shortest
// form; an edit is read as the item list file's numbers are and saved at
// once. The description is read-only.
//
// The list may hold a hundred thousand rows: a cell is read from the row in
// place (the last row read is kept unpacked), an edit changes one cell and
// a load or a large deletion resets the model once.
#include "labelapp/core/ItemList.h"

#include <QAbstractTableModel>
#include <QString>
#include <optional>
#include <vector>

namespace labelapp {

class StockQuery;

class ItemListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ItemColumn, BarcodeColumn, DescriptionColumn, QtyColumn, PackColumn, PriceColumn, SubItemColumn };
    static constexpr int kColumnCount = 7;

    // Neither is owned; the lookup may be null (no descriptions).
    ItemListModel(ItemList& list, const StockQuery* stock, char16_t decimalSeparator, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An empty text clears the cell. A number that cannot be read leaves it
    // as it was, returns false and tells why through editRejected.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Deletes the rows (any order, duplicates ignored).
    void deleteRows(std::vector<int> rows);

    // Wraps a change of the whole list (a load): the views refresh once,
    // after it, even when it throws.
    template <class Change> void changeWholeList(const Change& change)
    {
        ResetGuard guard(*this);
        change(list_);
    }
    // Saves the row a stopped load left pending, or drops it when empty.
    void leaveEditing();

    [[nodiscard]] static bool isEditableColumn(int column) { return column != DescriptionColumn; }
    // The footer: rows in the list, and the labels a run prints from it
    // (each row's copies counted as the run counts them).
    [[nodiscard]] QString rowCountText() const { return QStringLiteral("Rows %1").arg(rowCount()); }
    [[nodiscard]] QString labelCountText() const;
    [[nodiscard]] double labelCount() const { return labelCount_; }
    // Rows edited or deleted since the list was loaded: the edits live only
    // here, the file is the ERP's.
    [[nodiscard]] bool isModified() const { return modified_; }
    void clearModified() { modified_ = false; }
    // "0.00" with the regional separator (a huge value in its shortest form).
    [[nodiscard]] QString displayNumber(double value) const;

signals:
    void editRejected(const QString& message);
    // The footer's figures may have changed.
    void totalsChanged();

private:
    class ResetGuard {
    public:
        explicit ResetGuard(ItemListModel& model);
        ~ResetGuard();
        ResetGuard(const ResetGuard&) = delete;
        ResetGuard& operator=(const ResetGuard&) = delete;

    private:
        ItemListModel& model_;
    };

    [[nodiscard]] const ItemRow& cachedRow(int row) const;
    void forgetCachedRow() const { cachedIndex_ = -1; }
    void recountLabels();
    [[nodiscard]] QString editNumber(double value) const;

    ItemList& list_;
    const StockQuery* stock_;
    char16_t decimalSeparator_;
    double labelCount_ = 0;
    bool modified_ = false;
    mutable int cachedIndex_ = -1;
    mutable ItemRow cachedRow_;
};

} // namespace labelapp
