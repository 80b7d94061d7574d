#pragma once
// The item list grid: cells edited in place (the current cell always shows
// its editor), Tab and Enter moving on through the editable cells and on
// into the next row, the description column never taking the focus, rows
// and blocks selected, rows deleted after a confirmation but never added,
// columns sized in proportion so that they always fill the width, and the
// header's menu showing and hiding columns.
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace labelapp {

class ItemCellDelegate;
class ItemListModel;
class RowIndicatorHeader;

class ItemGridView : public QTableView {
    Q_OBJECT
public:
    // Asked before rows go, with "Delete record?" or "Delete 3 records?";
    // true deletes.
    using Confirmation = std::function<bool(QWidget* parent, const QString& question)>;

    explicit ItemGridView(QWidget* parent = nullptr);
    ~ItemGridView() override;

    void setItemModel(ItemListModel* model);
    void setConfirmation(Confirmation confirm) { confirm_ = std::move(confirm); }

    // Relative widths, one per column; the visible ones share the width.
    void setColumnWeights(std::vector<int> weights);

    // Saves what the open editor holds and closes it; false when the list
    // refused the text (the cell's editor then opens again holding it).
    bool commitEditing();
    // Opens the editor of the current cell when it has none.
    void editCurrentCell();
    // Makes the cell current (and the only one selected).
    void focusCell(int row, int column);

    // The rows of the selection, or the current row when nothing is
    // selected, deleted once the confirmation agrees.
    void deleteSelectedRows();
    [[nodiscard]] std::vector<int> rowsToDelete() const;

    // The header's menu: one checkable entry per column; the last column
    // shown cannot be hidden.
    [[nodiscard]] std::unique_ptr<QMenu> makeColumnMenu();
    [[nodiscard]] RowIndicatorHeader& rowIndicator() const { return *rowIndicator_; }
    [[nodiscard]] QWidget* openEditor() const;

    // Where the user is: the current cell and how far the list is scrolled.
    struct Position {
        int row = -1;
        int column = -1;
        int scroll = 0;
    };
    [[nodiscard]] Position position() const;
    void restorePosition(const Position& position);

signals:
    // The visible columns' widths or positions moved.
    void columnsLaidOut();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void fitColumns();
    void followResizedSection(int column, int oldSize, int newSize);
    void fitRowHeight();
    [[nodiscard]] bool takesFocus(int column) const;
    [[nodiscard]] int nextFocusColumn(int column, int step) const; // -1 when none
    [[nodiscard]] int firstFocusColumn() const;
    [[nodiscard]] int lastFocusColumn() const;
    [[nodiscard]] bool selectionSpansSeveralCells() const;
    void showCellMenu(const QPoint& pos);
    void holdRefusedEdit(const QModelIndex& index, const QString& text);
    void reopenRefusedEdit();
    void setColumnShown(int column, bool shown);
    [[nodiscard]] int weightOf(int column) const;

    ItemListModel* model_ = nullptr;
    ItemCellDelegate* delegate_ = nullptr;
    RowIndicatorHeader* rowIndicator_ = nullptr;
    Confirmation confirm_;
    std::vector<int> weights_;
    bool fitting_ = false;
    // A text the list refused, put back into its cell's editor.
    struct RefusedEdit {
        QPersistentModelIndex index;
        QString text;
    };
    std::optional<RefusedEdit> refused_;
};

} // namespace labelapp
