/*
 * Builds the designer's drag source for fields. fieldGroups collects one group per report data
 * set, per FD data set on a data page and per dialog page. Refresh turns the groups into a top row
 * per group and a draggable child row per field, and each field row stores its group's name.
 * Refresh rebuilds only when names or fields have changed. A drag carries the group and the field
 * in the private field MIME type, plus a bracketed expression as plain text.
 */
#include "report/designer/frxDataTree.h"

#include "report/data/frxDBComponents.h"
#include "report/data/frxDialogControls.h"
#include "report/designer/frxDesignerCanvas.h"
#include "report/engine/frxReport.h"

#include <QCoreApplication>
#include <QMimeData>

namespace report {

DataTree::DataTree(TfrxReport& report, QWidget* parent)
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

std::vector<FieldGroup> fieldGroups(const TfrxReport& report)
{
    std::vector<FieldGroup> groups;
    for (TfrxDataSet* ds : report.DataSets())
        groups.push_back({ ds->UserName(), ds->FieldNames(), QString() });
    // The template's own: its queries (fields once read on the data page)
    // and its dialogs' controls.
    for (QObject* child : report.children()) {
        // Only the report's direct children are examined, and on a data page only its direct FD
        // data set children.
        if (qobject_cast<TfrxDataPage*>(child)) {
            for (auto* ds : child->findChildren<TfrxFDDataSet*>(Qt::FindDirectChildrenOnly))
                groups.push_back({ ds->UserName(), ds->FieldNames(),
                    QCoreApplication::translate("report::DataTree", "(fields: \"Fields\" on the data page)") });
        } else if (auto* dialog = qobject_cast<TfrxDialogPage*>(child)) {
            // A dialog group is named by the page's object name, and its fields come from the
            // page's values data set.
            groups.push_back({ dialog->objectName(), dialog->Values()->FieldNames(), QString() });
        }
    }
    return groups;
}

QString fieldExpression(const QString& dataSet, const QString& field)
{
    // For example, ("Dialog1", "Edit 1") gives <Dialog1."Edit 1">, and ("Data", "A.B") gives
    // <Data."A.B">.
    auto name
        = [](const QString& n) { return n.contains(u' ') || n.contains(u'.') ? QStringLiteral("\"%1\"").arg(n) : n; };
    return QStringLiteral("<%1.%2>").arg(name(dataSet), name(field));
}

void DataTree::Refresh()
{
    // What the tree would show: a data set's name, then its fields.
    std::vector<std::pair<QString, QStringList>> shown;
    std::vector<QString> hints;
    for (const FieldGroup& group : fieldGroups(report_)) {
        shown.emplace_back(group.name, group.fields);
        hints.push_back(group.hint);
    }
    // Most edits change no data set: the rows, their state and a drag that
    // started from one stay as they are.
    if (built_ && shown == shown_)
        return;
    built_ = true;
    shown_ = shown;
    clear();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto& [name, fields] = shown[i];
        // Group rows are enabled but cannot be selected or dragged.
        auto* node = new QTreeWidgetItem(this, { name });
        node->setFlags(Qt::ItemIsEnabled);
        for (const QString& field : fields) {
            auto* item = new QTreeWidgetItem(node, { field });
            // The group name in UserRole is what tells a field row apart from group, hint and
            // placeholder rows in FieldMimeData.
            item->setData(0, Qt::UserRole, name);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        // A hint row appears only under a group without fields, such as a query whose fields have
        // not been read yet.
        if (fields.isEmpty() && !hints[i].isEmpty()) {
            auto* hint = new QTreeWidgetItem(node, { hints[i] });
            hint->setFlags(Qt::NoItemFlags);
        }
        node->setExpanded(true);
    }
    if (topLevelItemCount() == 0) {
        auto* none = new QTreeWidgetItem(this, { tr("(no data sets: run the labels once)") });
        none->setFlags(Qt::NoItemFlags);
    }
}

QMimeData* DataTree::FieldMimeData(const QTreeWidgetItem* item) const
{
    // Rows without UserRole data (groups, hints, the placeholder) give no drag data.
    if (!item || !item->data(0, Qt::UserRole).isValid())
        return nullptr;
    auto* data = new QMimeData;
    // For group "Data1" and field "NAME", the payload is "Data1\nNAME" in UTF-8 and the text is
    // "[<Data1.NAME>]".
    data->setData(
        QLatin1String(kFrxFieldMimeType), (item->data(0, Qt::UserRole).toString() + u'\n' + item->text(0)).toUtf8());
    data->setText(QStringLiteral("[<%1.%2>]").arg(item->data(0, Qt::UserRole).toString(), item->text(0)));
    return data;
}

QMimeData* DataTree::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    // Only the first item is used; the tree allows a single selection.
    return items.isEmpty() ? nullptr : FieldMimeData(items.front());
}

QStringList DataTree::mimeTypes() const { return { QLatin1String(kFrxFieldMimeType) }; }

} // namespace report
