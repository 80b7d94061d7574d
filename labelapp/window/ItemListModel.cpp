/*
 * Presents the item list to Qt views as a seven-column table. `data` reads cells through a one-row
 * cache. `setData` parses one edit and writes it to the list. `deleteRows` removes rows either run
 * by run or with one reset, and `ResetGuard` brackets changes to the whole list. After any change
 * to the list the cached row must be forgotten before views read again. The label count is kept in
 * `labelCount_`, recounted after qty edits, deletions and resets, and announced through
 * `totalsChanged`.
 */
#include "labelapp/window/ItemListModel.h"

#include "labelapp/core/LabelExpansion.h"
#include "labelapp/core/NumberText.h"
#include "labelapp/db/StockQuery.h"
#include "platform/system/AnsiCodePage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

namespace labelapp {

namespace {

    // The list's field behind each column; the description is keyed by item.
    constexpr std::array<ItemField, ItemListModel::kColumnCount> kColumnFields { ItemField::item, ItemField::barcode,
        ItemField::item, ItemField::qty, ItemField::pack, ItemField::price, ItemField::sttype };

    // Columns 0 and 2 both map to ItemField::item. `at` throws for a column outside the seven.
    ItemField fieldOf(int column) { return kColumnFields.at(static_cast<std::size_t>(column)); }

    QString fromAnsi(std::string_view bytes)
    {
        // Empty bytes give an empty QString without calling the platform conversion.
        if (bytes.empty())
            return {};
        return QString::fromStdU16String(platform::fromAnsi(bytes));
    }

    // FormatFloat's fixed notation stops where a double has no more digits.
    constexpr double kFixedNotationLimit = 1e18;

    // Runs of neighbouring rows, first and last, in ascending order.
    std::vector<std::pair<int, int>> runsOf(const std::vector<int>& sortedRows)
    {
        // The input must be sorted and free of duplicates. For example {2,3,4,7,9,10} gives (2,4),
        // (7,7), (9,10). A repeated row would start a run of its own.
        std::vector<std::pair<int, int>> runs;
        for (int row : sortedRows) {
            if (!runs.empty() && runs.back().second + 1 == row)
                runs.back().second = row;
            else
                runs.emplace_back(row, row);
        }
        return runs;
    }

    // Few runs are removed one by one so that views keep their place; many
    // runs would each move the whole list, so they reset the views instead.
    constexpr std::size_t kMostRunsRemovedSingly = 16;

} // namespace

ItemListModel::ResetGuard::ResetGuard(ItemListModel& model)
    : model_(model)
{
    // The reset begins here and ends in the destructor, so a change that throws still ends it.
    model_.beginResetModel();
}

ItemListModel::ResetGuard::~ResetGuard()
{
    // The cache is dropped before endResetModel because views read the cells again as the reset
    // ends.
    model_.forgetCachedRow();
    model_.recountLabels();
    model_.endResetModel();
    // This is emitted after the reset ends, so the footer reads the new row and label counts.
    emit model_.totalsChanged();
}

ItemListModel::ItemListModel(ItemList& list, const StockQuery* stock, char16_t decimalSeparator, QObject* parent)
    : QAbstractTableModel(parent)
    , list_(list)
    , stock_(stock)
    , decimalSeparator_(decimalSeparator)
{
    // Counting here makes labelCountText right before any load or edit.
    recountLabels();
}

// The table is flat: a valid parent has no rows and no columns.
int ItemListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : list_.rowCount(); }

int ItemListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

const ItemRow& ItemListModel::cachedRow(int row) const
{
    // A view asks for every column of a row in turn, so the row is copied out of the list once and
    // reused until another row is asked for.
    if (row != cachedIndex_) {
        cachedRow_ = list_.row(row);
        cachedIndex_ = row;
    }
    return cachedRow_;
}

QString ItemListModel::displayNumber(double value) const
{
    QString text;
    // Finite values below 1e18 in magnitude get two decimals; infinities, NaN and larger values
    // take the shortest form.
    if (std::isfinite(value) && std::fabs(value) < kFixedNotationLimit) {
        text = QString::number(value, 'f', 2);
        // A small negative value such as -0.001 rounds to "-0.00", which shows as "0.00".
        if (text == QLatin1String("-0.00"))
            text.remove(0, 1);
    } else {
        text = QString::fromStdString(formatShortest(value));
    }
    // QString::number always writes '.', so the regional separator replaces it afterwards. For
    // example 1234.5 with ',' shows as "1234,50".
    if (decimalSeparator_ != u'.')
        text.replace(u'.', QChar(decimalSeparator_));
    return text;
}

QString ItemListModel::editNumber(double value) const
{
    QString text = QString::fromStdString(formatShortest(value));
    if (decimalSeparator_ != u'.')
        text.replace(u'.', QChar(decimalSeparator_));
    return text;
}

QString ItemListModel::labelCountText() const
{
    // The count is a double; with no decimals 12 shows as "Labels 12".
    return QStringLiteral("Labels %1").arg(QString::number(labelCount_, 'f', 0));
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= list_.rowCount() || index.column() >= kColumnCount)
        return {};
    const int column = index.column();
    const ItemField field = fieldOf(column);
    // Alignment is answered before the role filter: text fields and the description are
    // left-aligned, numbers right-aligned.
    if (role == Qt::TextAlignmentRole) {
        const Qt::Alignment horizontal
            = isTextField(field) || column == DescriptionColumn ? Qt::AlignLeft : Qt::AlignRight;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const ItemRow& row = cachedRow(index.row());
    // The description is looked up on each read and is not cached. It is empty without a lookup or
    // when the item is blank.
    if (column == DescriptionColumn) {
        if (!stock_ || row.item().empty())
            return QString();
        const std::optional<std::u16string> description = stock_->descriptionText(row.item());
        return description ? QString::fromStdU16String(*description) : QString();
    }
    if (isTextField(field))
        return fromAnsi(row.text(field));
    const std::optional<double> number = row.number(field);
    // A number field holding no value shows an empty text.
    if (!number)
        return QString();
    // Shown cells use two decimals, while the editor gets the shortest form.
    return role == Qt::DisplayRole ? displayNumber(*number) : editNumber(*number);
}

QVariant ItemListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    if (role != Qt::DisplayRole || section < 0 || section >= kColumnCount)
        return {};
    static const std::array<const char*, kColumnCount> headers { "item", "barcode", "Description", "qty", "Pack",
        "Price", "Sub Item" };
    return QString::fromLatin1(headers.at(static_cast<std::size_t>(section)));
}

Qt::ItemFlags ItemListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (isEditableColumn(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool ItemListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Other roles, the description column and rows past the end are refused.
    if (role != Qt::EditRole || !index.isValid() || !isEditableColumn(index.column())
        || index.row() >= list_.rowCount())
        return false;
    const ItemField field = fieldOf(index.column());
    const std::u16string text = value.toString().toStdU16String();
    ItemValue cell;
    bool lostCharacters = false;
    // Text is converted to the ANSI code page, and `lostCharacters` records characters it cannot
    // hold. An empty text leaves `cell` default-constructed, which clears the cell.
    if (isTextField(field)) {
        if (!text.empty())
            cell = platform::toAnsi(text, &lostCharacters);
    } else if (!text.empty()) {
        const std::optional<double> number = parseDecimalNumber(text, decimalSeparator_);
        // A number that does not parse with the model's separator is reported and leaves the cell
        // untouched.
        if (!number) {
            emit editRejected(QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                                  .arg(value.toString(), QString::fromLatin1(itemFieldName(field))));
            return false;
        }
        cell = *number;
    }
    const int rowsBefore = list_.rowCount();
    try {
        // Moving on commits an editor that changed nothing: no write then.
        if (!list_.hasPendingRow() && list_.value(index.row(), field) == cell)
            return true;
        list_.setValue(index.row(), field, cell, lostCharacters);
        modified_ = true;
    } catch (const std::exception& e) {
        emit editRejected(QString::fromUtf8(e.what()));
        return false;
    }
    // The cache is dropped before dataChanged so views re-read the changed row.
    forgetCachedRow();
    // Saving a pending row keeps the row count; nothing else changes it.
    Q_ASSERT(rowsBefore == list_.rowCount());
    (void)rowsBefore;
    // The item keys the description, so an item edit refreshes columns 0 to 2 of that row.
    if (field == ItemField::item)
        emit dataChanged(this->index(index.row(), ItemColumn), this->index(index.row(), DescriptionColumn));
    else
        emit dataChanged(index, index);
    // Only a qty edit triggers a recount here.
    if (field == ItemField::qty) {
        recountLabels();
        emit totalsChanged();
    }
    return true;
}

void ItemListModel::deleteRows(std::vector<int> rows)
{
    // Sorting, removing duplicates and dropping rows outside the list gives runsOf the input it
    // needs.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(
        std::remove_if(rows.begin(), rows.end(), [this](int r) { return r < 0 || r >= list_.rowCount(); }), rows.end());
    if (rows.empty())
        return;
    const auto runs = runsOf(rows);
    modified_ = true;
    // Above 16 runs the deletion becomes one reset, which also recounts and emits totalsChanged.
    // For example, deleting every other row of 40 rows gives 20 runs.
    if (runs.size() > kMostRunsRemovedSingly) {
        changeWholeList([&rows](ItemList& list) { list.deleteRows(std::move(rows)); });
        return;
    }
    // From the bottom up, so the runs above keep their row numbers.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        // Each run gets its own begin/end pair and removes exactly that span from the list.
        beginRemoveRows({}, run->first, run->second);
        std::vector<int> span(static_cast<std::size_t>(run->second - run->first + 1));
        for (std::size_t i = 0; i < span.size(); ++i)
            span[i] = run->first + static_cast<int>(i);
        list_.deleteRows(std::move(span));
        forgetCachedRow();
        endRemoveRows();
    }
    // The count is recomputed once, after all runs are removed.
    recountLabels();
    emit totalsChanged();
}

void ItemListModel::leaveEditing()
{
    if (!list_.hasPendingRow())
        return;
    const int last = list_.rowCount() - 1;
    // A pending last row that holds a value is kept, so the row count and the views stay as they
    // are.
    if (list_.row(last).holdsValue()) {
        list_.leaveEditing();
        return;
    }
    // An empty pending row leaves the list, inside a removal so the views drop its line.
    beginRemoveRows({}, last, last);
    list_.leaveEditing();
    forgetCachedRow();
    endRemoveRows();
    emit totalsChanged();
}

void ItemListModel::recountLabels()
{
    double labels = 0;
    // Each pass walks the whole list. Rows whose rounded copies are zero or negative add nothing.
    for (int i = 0; i < list_.rowCount(); ++i)
        if (const double copies = roundedCopies(list_.row(i)); copies > 0)
            labels += copies;
    labelCount_ = labels;
}

} // namespace labelapp
