#pragma once
// The grid's cell editor: a plain line editor in which Enter moves on as
// Tab does, and which hands the row-deleting keys to the grid (Ctrl+Delete
// always; Delete while several cells are selected, when it cannot mean a
// character).
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

namespace labelapp {

class ItemCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // deleteKeyDeletesRows: whether plain Delete means the rows just now.
    explicit ItemCellDelegate(std::function<bool()> deleteKeyDeletesRows, QObject* parent = nullptr);

    [[nodiscard]] QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Writes the editor's text to the model; a text the model refuses is
    // handed back through editRefused so that it is not lost.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // The editor open now, if any.
    [[nodiscard]] QWidget* openEditor() const { return editor_; }

signals:
    void deleteRowsRequested();
    void editRefused(const QModelIndex& index, const QString& text);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    std::function<bool()> deleteKeyDeletesRows_;
    mutable QPointer<QWidget> editor_;
};

} // namespace labelapp
