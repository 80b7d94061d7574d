/*
 * A QTableView for the item list. Its columns always share the viewport width by weight, the
 * keyboard focus visits only editable, shown columns, and an editor is kept open on the current
 * cell. Keys arrive through ItemCellDelegate: its Enter ends in closeEditor's move-on and its
 * row-deleting keys in deleteSelectedRows. A text the model refuses is held in refused_ and put
 * back into a reopened editor on the next event-loop turn. fitColumns turns weights_ into widths,
 * and followResizedSection turns a dragged edge back into weights. The fitting_ flag stops the
 * header's own resize signals from feeding back into either while sizes are being set.
 */
#include "labelapp/window/ItemGridView.h"

#include "labelapp/window/ItemCellDelegate.h"
#include "labelapp/window/ItemListModel.h"
#include "labelapp/window/RowIndicatorHeader.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <numeric>

namespace labelapp {

namespace {

    // A column without a width of its own gets the grid's default.
    constexpr int kDefaultColumnWeight = 64;
    // fitColumns never makes a column narrower than this, nor does followResizedSection when it
    // shrinks a neighbour; the header holds drags to it too.
    constexpr int kMinimumColumnWidth = 12;

    // The default confirm_ for deletions is true only when Ok is pressed; Cancel is the default
    // button, so a reflexive Enter keeps the rows.
    bool askWithMessageBox(QWidget* parent, const QString& question)
    {
        return QMessageBox::question(parent, QStringLiteral("Confirm"), question, QMessageBox::Ok | QMessageBox::Cancel,
                   QMessageBox::Cancel)
            == QMessageBox::Ok;
    }

} // namespace

ItemGridView::ItemGridView(QWidget* parent)
    : QTableView(parent)
    , confirm_(askWithMessageBox)
{
    setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    rowIndicator_ = new RowIndicatorHeader(this);
    setVerticalHeader(rowIndicator_);
    // The callback is read on each Delete key press, so plain Delete means rows only while the
    // selection covers more than one cell.
    delegate_ = new ItemCellDelegate([this] { return selectionSpansSeveralCells(); }, this);
    setItemDelegate(delegate_);
    // Queued: the request comes from inside the editor's key handling, and
    // the editor may go with its row.
    connect(delegate_, &ItemCellDelegate::deleteRowsRequested, this, &ItemGridView::deleteSelectedRows,
        Qt::QueuedConnection);
    // This connection is direct, not queued: holdRefusedEdit must set refused_ during commitData,
    // before closeEditor runs for the same edit, so the editor does not move on.
    connect(delegate_, &ItemCellDelegate::editRefused, this, &ItemGridView::holdRefusedEdit);

    // CurrentChanged opens an editor as soon as a cell becomes current, which is how an editor
    // follows the cursor.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked
        | QAbstractItemView::SelectedClicked | QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setSortingEnabled(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // The columns always fill the width, so there is nothing to scroll to.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    QHeaderView* header = horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(kMinimumColumnWidth);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& pos) {
        const std::unique_ptr<QMenu> menu = makeColumnMenu();
        menu->exec(horizontalHeader()->mapToGlobal(pos));
    });
    connect(header, &QHeaderView::sectionResized, this, &ItemGridView::followResizedSection);

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &ItemGridView::showCellMenu);
    // Set from the font before any model is attached, and set again on each font change in
    // changeEvent.
    fitRowHeight();
}

ItemGridView::~ItemGridView() = default;

void ItemGridView::setItemModel(ItemListModel* model)
{
    model_ = model;
    setModel(model);
    // fitColumns does nothing while model_ is null, so widths are first laid out here.
    fitColumns();
}

void ItemGridView::setColumnWeights(std::vector<int> weights)
{
    weights_ = std::move(weights);
    fitColumns();
}

QWidget* ItemGridView::openEditor() const
{
    // The delegate's pointer may outlive the editing state; checking state() keeps this null
    // unless a cell is really being edited.
    return state() == QAbstractItemView::EditingState ? delegate_->openEditor() : nullptr;
}

bool ItemGridView::commitEditing()
{
    if (QWidget* editor = openEditor()) {
        // The commit may be refused, which sets refused_ through holdRefusedEdit; closeEditor then
        // stays on the cell, and the result tells the caller.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    return !refused_;
}

// The editor goes whichever way it was left (Tab, a click elsewhere, the
// focus moving away); the typed text comes back into the cell afterwards,
// outside the change that closed it.
void ItemGridView::holdRefusedEdit(const QModelIndex& index, const QString& text)
{
    // A persistent index follows its row through changes made before the queued reopen, or becomes
    // invalid if the row goes.
    refused_ = RefusedEdit { QPersistentModelIndex(index), text };
    QMetaObject::invokeMethod(this, &ItemGridView::reopenRefusedEdit, Qt::QueuedConnection);
}

void ItemGridView::reopenRefusedEdit()
{
    if (!refused_)
        return;
    // Cleared before the editor is reopened, so that editor closes and moves on normally and a new
    // refusal can be held afresh.
    const RefusedEdit refused = *refused_;
    refused_.reset();
    if (!refused.index.isValid())
        return;
    focusCell(refused.index.row(), refused.index.column());
    // focusCell opened the editor through editCurrentCell with the model's value; the refused text
    // then replaces it for correcting.
    if (auto* line = qobject_cast<QLineEdit*>(openEditor())) {
        line->setText(refused.text);
        line->setFocus(Qt::OtherFocusReason);
    }
}

ItemGridView::Position ItemGridView::position() const
{
    const QModelIndex current = currentIndex();
    // Row and column are -1 when nothing is current, and restorePosition then restores nothing.
    return { current.isValid() ? current.row() : -1, current.isValid() ? current.column() : -1,
        verticalScrollBar()->value() };
}

void ItemGridView::restorePosition(const Position& position)
{
    if (!model_ || position.row < 0 || model_->rowCount() == 0)
        return;
    // The row is clamped: a saved row 40 in a list now of 30 rows lands on row 29. focusCell
    // checks the column.
    focusCell(std::min(position.row, model_->rowCount() - 1), position.column);
    // focusCell scrolled the cell into view; the user's own scrolling wins.
    verticalScrollBar()->setValue(position.scroll);
}

void ItemGridView::editCurrentCell()
{
    const QModelIndex current = currentIndex();
    // Quietly nothing when the cell cannot be edited just now.
    if (isVisible() && current.isValid() && state() != QAbstractItemView::EditingState && takesFocus(current.column()))
        (void)edit(current, QAbstractItemView::AllEditTriggers, nullptr);
}

void ItemGridView::focusCell(int row, int column)
{
    if (!model_ || row < 0 || row >= model_->rowCount())
        return;
    // A column that cannot take focus falls back to the first that can; when none can,
    // firstFocusColumn gives -1 and std::max turns it into 0.
    if (!takesFocus(column))
        column = firstFocusColumn();
    const QModelIndex cell = model_->index(row, std::max(column, 0));
    // ClearAndSelect leaves one selected cell, so a plain Delete that follows edits text rather
    // than deleting rows.
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    scrollTo(cell);
    editCurrentCell();
}

// --- moving the focus

bool ItemGridView::takesFocus(int column) const
{
    // Every focus move in the grid goes through this test of range, the model's editable rule and
    // visibility.
    return column >= 0 && column < ItemListModel::kColumnCount && ItemListModel::isEditableColumn(column)
        && !isColumnHidden(column);
}

int ItemGridView::nextFocusColumn(int column, int step) const
{
    // Starts at column + step and returns the first column that takes focus, or -1. From -1 with
    // step 1 it tries column 0 first; from kColumnCount with step -1 it tries the last column
    // first.
    for (int c = column + step; c >= 0 && c < ItemListModel::kColumnCount; c += step)
        if (takesFocus(c))
            return c;
    return -1;
}

int ItemGridView::firstFocusColumn() const { return nextFocusColumn(-1, 1); }
int ItemGridView::lastFocusColumn() const { return nextFocusColumn(ItemListModel::kColumnCount, -1); }

QModelIndex ItemGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // An empty list, or no shown editable column, leaves the cursor nowhere.
    if (!model_ || model_->rowCount() == 0 || firstFocusColumn() < 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return model_->index(0, firstFocusColumn());
    const int row = current.row();
    const int lastRow = model_->rowCount() - 1;
    switch (cursorAction) {
    case MoveNext: {
        // Past a row's last cell into the next row; past the last row's
        // last cell nowhere: rows are never added.
        const int next = nextFocusColumn(current.column(), 1);
        if (next >= 0)
            return model_->index(row, next);
        // At the last row's last cell the cursor stays put, and closeEditor reopens the editor
        // there.
        return row < lastRow ? model_->index(row + 1, firstFocusColumn()) : current;
    }
    case MovePrevious: {
        const int previous = nextFocusColumn(current.column(), -1);
        if (previous >= 0)
            return model_->index(row, previous);
        // Before the first row's first editable cell, the cursor stays on the current cell.
        return row > 0 ? model_->index(row - 1, lastFocusColumn()) : current;
    }
    case MoveRight:
    case MoveLeft: {
        const int next = nextFocusColumn(current.column(), cursorAction == MoveRight ? 1 : -1);
        // Left and Right stop at the row's ends instead of wrapping.
        return next >= 0 ? model_->index(row, next) : current;
    }
    default: {
        // Up, Down, paging and Home/End come from QTableView. A landing on a column that cannot
        // take focus shifts right to the next one that can, or left when none lies right.
        QModelIndex moved = QTableView::moveCursor(cursorAction, modifiers);
        if (moved.isValid() && !takesFocus(moved.column())) {
            int column = nextFocusColumn(moved.column(), 1);
            if (column < 0)
                column = nextFocusColumn(moved.column(), -1);
            // One of the two searches finds a column, since firstFocusColumn was checked above.
            moved = model_->index(moved.row(), column);
        }
        return moved;
    }
    }
}

void ItemGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Keeps the row indicator's mark on the current row, or on none.
    rowIndicator_->setCurrentRow(current.isValid() ? current.row() : -1);
}

void ItemGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // A refused text stays where it was typed: no moving on.
    if (refused_) {
        // NoHint closes without moving, so the cursor stays on the refused cell for
        // reopenRefusedEdit.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        return;
    }
    QTableView::closeEditor(editor, hint);
    // Moving on from the last cell stays put; the cell keeps an editor.
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem)
        editCurrentCell();
}

void ItemGridView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return: {
        const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
        // Enter with no editor moves as the delegate's Enter does; at the very last cell next
        // equals current and the editor just reopens.
        if (next.isValid() && next != currentIndex())
            focusCell(next.row(), next.column());
        else
            editCurrentCell();
        event->accept();
        return;
    }
    case Qt::Key_Delete:
        // Without an editor, Delete always means rows, whatever the selection.
        deleteSelectedRows();
        event->accept();
        return;
    case Qt::Key_Insert:
        event->accept(); // no rows are added here
        return;
    default:
        QTableView::keyPressEvent(event);
    }
}

void ItemGridView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex hit = indexAt(event->position().toPoint());
    // Only left presses on a cell that cannot take focus are redirected; accepting the press keeps
    // QTableView from selecting that cell.
    if (hit.isValid() && !takesFocus(hit.column()) && event->button() == Qt::LeftButton) {
        // The description cannot take the focus: its row does, in the
        // column that had it.
        const int column = takesFocus(currentIndex().column()) ? currentIndex().column() : firstFocusColumn();
        setFocus(Qt::MouseFocusReason);
        focusCell(hit.row(), column);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void ItemGridView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // Later, not inside the focus change: an editor just closing hands the
    // focus back to the grid from within its own teardown.
    QMetaObject::invokeMethod(this, &ItemGridView::editCurrentCell, Qt::QueuedConnection);
}

// --- deleting

bool ItemGridView::selectionSpansSeveralCells() const
{
    // long long keeps width times height from overflowing int. The loop answers as soon as the
    // count passes one: a single 1 by 2 range gives 2 and returns true at once.
    long long cells = 0;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        cells += static_cast<long long>(range.width()) * range.height();
        if (cells > 1)
            return true;
    }
    return false;
}

std::vector<int> ItemGridView::rowsToDelete() const
{
    std::vector<int> rows;
    if (!model_)
        return rows;
    // Every row touched by any selected cell is deleted; sorting and unique list a row that is in
    // two ranges once.
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // With nothing selected, only the current row is deleted.
    if (rows.empty() && currentIndex().isValid())
        rows.push_back(currentIndex().row());
    return rows;
}

void ItemGridView::deleteSelectedRows()
{
    if (!model_)
        return;
    // Typed text is written before the rows and their indexes change.
    commitEditing();
    const std::vector<int> rows = rowsToDelete();
    if (rows.empty())
        return;
    const QString question
        = rows.size() == 1 ? QStringLiteral("Delete record?") : QStringLiteral("Delete %1 records?").arg(rows.size());
    // A missing confirm_ counts as a refusal. On refusal the editor, closed by the commit above,
    // is opened again.
    if (!confirm_ || !confirm_(this, question)) {
        editCurrentCell();
        return;
    }
    // The column is taken now, since the current index may not survive the deletion.
    const int column = currentIndex().isValid() ? currentIndex().column() : firstFocusColumn();
    model_->deleteRows(rows);
    if (model_->rowCount() > 0)
        focusCell(std::min(rows.front(), model_->rowCount() - 1), column);
    else
        rowIndicator_->setCurrentRow(-1);
}

void ItemGridView::showCellMenu(const QPoint& pos)
{
    QMenu menu(this);
    QAction* remove = menu.addAction(tr("Delete"));
    remove->setObjectName(QStringLiteral("deleteRows"));
    // On an empty list there is nothing to delete, so the action is greyed.
    remove->setEnabled(model_ && model_->rowCount() > 0);
    connect(remove, &QAction::triggered, this, &ItemGridView::deleteSelectedRows);
    menu.exec(viewport()->mapToGlobal(pos));
}

// --- columns

std::unique_ptr<QMenu> ItemGridView::makeColumnMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("columnMenu"));
    if (!model_)
        return menu;
    // The shown count disables the check of the only shown column, so this menu never hides the
    // last one.
    int shown = 0;
    for (int c = 0; c < ItemListModel::kColumnCount; ++c)
        shown += isColumnHidden(c) ? 0 : 1;
    for (int c = 0; c < ItemListModel::kColumnCount; ++c) {
        QAction* action = menu->addAction(model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        action->setCheckable(true);
        action->setChecked(!isColumnHidden(c));
        action->setEnabled(isColumnHidden(c) || shown > 1);
        connect(action, &QAction::toggled, this, [this, c](bool on) { setColumnShown(c, on); });
    }
    return menu;
}

int ItemGridView::weightOf(int column) const
{
    const auto i = static_cast<std::size_t>(column);
    // A column beyond weights_, or with a weight of zero or less, gets kDefaultColumnWeight.
    return i < weights_.size() && weights_[i] > 0 ? weights_[i] : kDefaultColumnWeight;
}

void ItemGridView::setColumnShown(int column, bool shown)
{
    // Nothing to do when the column is already in the wanted state.
    if (isColumnHidden(column) != shown)
        return;
    commitEditing();
    // Hiding or showing is no drag of a column edge: the header's resize
    // signals must not turn the sizes of the moment into new proportions.
    fitting_ = true;
    setColumnHidden(column, !shown);
    fitting_ = false;
    // fitColumns spreads the width by the stored weights, and a column shown again gets its kept
    // share back.
    fitColumns();
    const QModelIndex current = currentIndex();
    // When the current column was just hidden, the focus goes to the first column that takes it.
    if (current.isValid() && !takesFocus(current.column()))
        focusCell(current.row(), firstFocusColumn());
    else if (current.isValid())
        scrollTo(current);
}

void ItemGridView::fitColumns()
{
    if (!model_ || fitting_)
        return;
    std::vector<int> visible;
    long long total = 0;
    auto weight = [this](int c) { return weightOf(c); };
    for (int c = 0; c < ItemListModel::kColumnCount; ++c)
        if (!isColumnHidden(c)) {
            visible.push_back(c);
            total += weight(c);
        }
    if (visible.empty() || total <= 0)
        return;
    // The viewport's width excludes the vertical scroll bar.
    const int width = viewport()->width();
    fitting_ = true;
    long long weightSoFar = 0;
    int used = 0;
    for (int c : visible) {
        // Edges placed by the running sum, so rounding never adds up.
        weightSoFar += weight(c);
        // Take width 100 and weights 1, 1, 1 (total 3): the edges fall at 101/3 = 33, 201/3 = 67
        // and 301/3 = 100. That gives widths 33, 34 and 33, which add up to exactly 100.
        const int edge = static_cast<int>((static_cast<long long>(width) * weightSoFar + total / 2) / total);
        horizontalHeader()->resizeSection(c, std::max(edge - used, kMinimumColumnWidth));
        used = edge;
    }
    fitting_ = false;
    // Tells the footer to repaint under the new column positions.
    emit columnsLaidOut();
}

// A column dragged wider takes the width from its right neighbour (from its
// left one when it is the last), so the total stays the grid's width.
void ItemGridView::followResizedSection(int column, int oldSize, int newSize)
{
    // Resizes made by the grid itself, resizes of hidden columns, and sections collapsing to or
    // growing from zero are not drags, so they are ignored.
    if (fitting_ || !model_ || isColumnHidden(column) || oldSize == 0 || newSize == 0)
        return;
    // The first shown column to the right is searched for first, then the first shown column to
    // the left.
    int neighbour = -1;
    for (int c = column + 1; c < ItemListModel::kColumnCount && neighbour < 0; ++c)
        if (!isColumnHidden(c))
            neighbour = c;
    for (int c = column - 1; c >= 0 && neighbour < 0; --c)
        if (!isColumnHidden(c))
            neighbour = c;
    fitting_ = true;
    if (neighbour >= 0) {
        const int neighbourSize = horizontalHeader()->sectionSize(neighbour);
        // Take a column dragged from 80 to 100 beside a neighbour of 20. wanted is 0, given is 12,
        // and the column is held to 100 - 12 = 88, so the pair still spans 100.
        const int wanted = neighbourSize - (newSize - oldSize);
        const int given = std::max(wanted, kMinimumColumnWidth);
        horizontalHeader()->resizeSection(neighbour, given);
        if (given != wanted)
            horizontalHeader()->resizeSection(column, newSize - (given - wanted));
    } else {
        // With no other shown column to give or take width, the drag is undone.
        horizontalHeader()->resizeSection(column, oldSize);
    }
    // The shown columns take their sizes as proportions; hidden ones keep
    // their share, on the same scale, for when they come back.
    std::vector<int> weights(ItemListModel::kColumnCount, 0);
    long long oldShown = 0;
    long long newShown = 0;
    for (int c = 0; c < ItemListModel::kColumnCount; ++c) {
        if (isColumnHidden(c))
            continue;
        weights[static_cast<std::size_t>(c)] = horizontalHeader()->sectionSize(c);
        oldShown += weightOf(c);
        newShown += weights[static_cast<std::size_t>(c)];
    }
    for (int c = 0; c < ItemListModel::kColumnCount; ++c)
        if (isColumnHidden(c))
            weights[static_cast<std::size_t>(c)] = oldShown > 0
                ? static_cast<int>(std::max<long long>(1, weightOf(c) * newShown / oldShown))
                : weightOf(c);
    weights_ = std::move(weights);
    fitting_ = false;
    // Re-lays every shown column from the new weights so together they fill the viewport width.
    fitColumns();
}

// Rows are one text line plus 4 pixels tall.
void ItemGridView::fitRowHeight() { rowIndicator_->setDefaultSectionSize(fontMetrics().height() + 4); }

bool ItemGridView::viewportEvent(QEvent* event)
{
    // The base class handles the resize first, so fitColumns reads the viewport's new width.
    const bool handled = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        fitColumns();
    return handled;
}

void ItemGridView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitRowHeight();
}

} // namespace labelapp
