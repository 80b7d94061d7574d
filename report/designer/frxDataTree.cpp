#include "report/designer/frxDataTree.h"

#include "report/designer/frxDesignerCanvas.h"
#include "report/frxReport.h"

#include <QMimeData>

TfrxDataTree::TfrxDataTree(TfrxReport& report, QWidget* parent)
    : QTreeWidget(parent)
    , report_(report)
{
    setObjectName(QStringLiteral("dataTree"));
    setHeaderHidden(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    Refresh();
}

void TfrxDataTree::Refresh()
{
    clear();
    for (TfrxDataSet* ds : report_.DataSets()) {
        auto* node = new QTreeWidgetItem(this, { ds->UserName() });
        node->setFlags(Qt::ItemIsEnabled);
        for (const QString& field : ds->FieldNames()) {
            auto* item = new QTreeWidgetItem(node, { field });
            item->setData(0, Qt::UserRole, ds->UserName());
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        node->setExpanded(true);
    }
    if (topLevelItemCount() == 0) {
        auto* none = new QTreeWidgetItem(this, { tr("(no data sets: run the labels once)") });
        none->setFlags(Qt::NoItemFlags);
    }
}

QMimeData* TfrxDataTree::FieldMimeData(const QTreeWidgetItem* item) const
{
    if (!item || !item->data(0, Qt::UserRole).isValid())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(
        QLatin1String(kFrxFieldMimeType), (item->data(0, Qt::UserRole).toString() + u'\n' + item->text(0)).toUtf8());
    data->setText(QStringLiteral("[<%1.%2>]").arg(item->data(0, Qt::UserRole).toString(), item->text(0)));
    return data;
}

QMimeData* TfrxDataTree::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    return items.isEmpty() ? nullptr : FieldMimeData(items.front());
}

QStringList TfrxDataTree::mimeTypes() const { return { QLatin1String(kFrxFieldMimeType) }; }
