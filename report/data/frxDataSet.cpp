/*
 * Implements field lookup by name for every data set, and TfrxDBDataset's mapping from template
 * aliases to the columns of an application table. rebuild recomputes the cached alias and column
 * lists whenever the table or the aliases change, so FieldNames and ValueAt only read that cache.
 */
#include "report/data/frxDataSet.h"

int TfrxDataSet::FieldIndex(const QString& name) const
{
    const QStringList names = FieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TfrxDBDataset::SetDataSource(const report::TableSource* table)
{
    table_ = table;
    rebuild();
}

void TfrxDBDataset::SetFieldAliases(const QStringList& aliases)
{
    aliases_ = aliases;
    rebuild();
}

// "ALIAS=FIELD" entries name the table's fields for the template; a field
// without an entry is not offered when there is a list.
void TfrxDBDataset::rebuild()
{
    // Cleared first, so a data set linked to no table has no fields.
    names_.clear();
    columns_.clear();
    if (!table_)
        return;
    const QStringList fields = table_->FieldNames();
    if (aliases_.isEmpty()) {
        names_ = fields;
        for (int i = 0; i < fields.size(); ++i)
            columns_.append(i);
        return;
    }
    // An entry without '=' is both alias and field. Fields are matched with letter case, and an
    // unknown field is skipped, so both lists stay the same length. For fields [ID, ITEM] and
    // entries ["Name=ITEM"], the names are [Name] and the columns [1].
    for (const QString& entry : aliases_) {
        const qsizetype eq = entry.indexOf(u'=');
        const QString alias = eq < 0 ? entry : entry.left(eq);
        const QString field = eq < 0 ? entry : entry.mid(eq + 1);
        const qsizetype column = fields.indexOf(field);
        if (column < 0)
            continue;
        names_.append(alias);
        columns_.append(static_cast<int>(column));
    }
}

QStringList TfrxDBDataset::FieldNames() const { return names_; }

QVariant TfrxDBDataset::ValueAt(int field) const
{
    // `field` indexes the alias entries; columns_ translates it to the table's column.
    if (!table_ || field < 0 || field >= columns_.size() || RecNo() < 0 || RecNo() >= table_->RecordCount())
        return {};
    return table_->Value(RecNo(), columns_[field]);
}
