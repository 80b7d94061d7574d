/*
 * Fills a one-column tree from the object registry, with one top-level node per category and a
 * child for each registry entry in that category. A category node shows its resource description
 * when one resolves and its name otherwise, and stores its name for EntryItem to match. Each child
 * stores its entry's position in the registry's object list. A click is mapped back through that
 * position to the registry entry and emitted as EntryChosen.
 */
#include "report/designer/frxObjectPalette.h"

#include "report/model/frxRes.h"
#include "report/template/frxRegistry.h"

#include <QHeaderView>

namespace {
// The role that holds a child's index into Objects(). Category nodes have nothing in it, and that
// is how EntryOf tells them apart from entries.
constexpr int kIndexRole = Qt::UserRole + 1;
}

namespace report {

ObjectPalette::ObjectPalette(const ObjectRegistry& objects, QWidget* parent)
    : QTreeWidget(parent)
    , objects_(objects)
{
    setObjectName(QStringLiteral("objectPalette"));
    setHeaderHidden(true);
    setColumnCount(1);
    for (const ObjectCategory& category : objects_.Categories()) {
        // A description that resourceText gives back unchanged is taken as having no resource
        // text, so the category name is shown in its place.
        auto* node = new QTreeWidgetItem(this,
            { resourceText(category.description) == category.description ? category.name
                                                                         : resourceText(category.description) });
        node->setData(0, Qt::UserRole, category.name);
        // Enabled but not selectable: a click on a category shows no highlight, and EntryOf
        // returns null for it, so nothing is emitted.
        node->setFlags(Qt::ItemIsEnabled);
        const auto& all = objects_.Objects();
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i].category != category.name)
                continue;
            auto* entry = new QTreeWidgetItem(node, { all[i].caption });
            // The stored index is only meaningful while the registry's list stays as it was;
            // EntryOf checks its bounds before using it.
            entry->setData(0, kIndexRole, static_cast<int>(i));
            entry->setToolTip(0, tr("%1 (click a band to place it)").arg(all[i].className));
        }
        node->setExpanded(true);
    }
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (const ObjectItem* entry = EntryOf(item))
            emit EntryChosen(entry);
    });
}

QTreeWidgetItem* ObjectPalette::EntryItem(const QString& category, const QString& caption) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = topLevelItem(i);
        if (node->data(0, Qt::UserRole).toString() != category)
            continue;
        // The category is matched by its stored name, not its shown label; within it, the first
        // child whose caption matches wins.
        for (int k = 0; k < node->childCount(); ++k)
            if (node->child(k)->text(0) == caption)
                return node->child(k);
    }
    return nullptr;
}

const ObjectItem* ObjectPalette::EntryOf(const QTreeWidgetItem* item) const
{
    if (!item || !item->data(0, kIndexRole).isValid())
        return nullptr;
    const int index = item->data(0, kIndexRole).toInt();
    const auto& all = objects_.Objects();
    return index >= 0 && index < static_cast<int>(all.size()) ? &all[index] : nullptr;
}

void ObjectPalette::ClearChoice()
{
    clearSelection();
    setCurrentItem(nullptr);
}

} // namespace report
