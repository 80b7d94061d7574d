/*
 * Adjusts the default item delegate for the grid's line editors and catches some keys before an
 * editor sees them. createEditor makes the editors frameless and aligns them like their cells,
 * then remembers the last one in a guarded pointer. setModelData reports a refused text through
 * editRefused. eventFilter turns Enter into a commit and move-on, and turns the row-deleting keys
 * into deleteRowsRequested.
 */
#include "labelapp/window/ItemCellDelegate.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace labelapp {

ItemCellDelegate::ItemCellDelegate(std::function<bool()> deleteKeyDeletesRows, QObject* parent)
    : QStyledItemDelegate(parent)
    , deleteKeyDeletesRows_(std::move(deleteKeyDeletesRows))
{
}

QWidget* ItemCellDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setObjectName(QStringLiteral("cellEditor"));
        line->setFrame(false);
        line->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
    }
    // A QPointer clears itself when its widget is destroyed, so openEditor gives null rather than
    // a dangling pointer once the editor is gone.
    editor_ = editor;
    return editor;
}

void ItemCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    const QString text = line->text();
    if (!model->setData(index, text, Qt::EditRole))
        emit const_cast<ItemCellDelegate*>(this)->editRefused(index, text);
}

bool ItemCellDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Enter:
        case Qt::Key_Return:
            // Enter goes on to the next cell, as Tab does.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
            return true;
        case Qt::Key_Delete:
            // Ctrl+Delete always asks for deletion. Plain Delete asks only when a callback was
            // given and returns true. Otherwise the key falls through to the line editor and
            // deletes a character.
            if (key->modifiers() & Qt::ControlModifier || (deleteKeyDeletesRows_ && deleteKeyDeletesRows_())) {
                emit deleteRowsRequested();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace labelapp
