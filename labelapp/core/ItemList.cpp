#include "labelapp/core/ItemList.h"

#include "labelapp/core/LabelError.h"

#include <algorithm>
#include <array>
#include <string>

namespace labelapp {

namespace {

    std::string* textSlot(ItemRow& row, ItemField field)
    {
        switch (field) {
        case ItemField::item:
            return &row.item;
        case ItemField::barcode:
            return &row.barcode;
        case ItemField::sttype:
            return &row.sttype;
        default:
            return nullptr;
        }
    }

    std::optional<double>* numberSlot(ItemRow& row, ItemField field)
    {
        switch (field) {
        case ItemField::qty:
            return &row.qty;
        case ItemField::price:
            return &row.price;
        case ItemField::pack:
            return &row.pack;
        default:
            return nullptr;
        }
    }

    void assign(ItemRow& row, ItemField field, const ItemValue& value)
    {
        if (std::string* text = textSlot(row, field)) {
            if (std::holds_alternative<double>(value))
                throw LabelError("'" + std::string(itemFieldName(field)) + "' is not a number field");
            const std::string* bytes = std::get_if<std::string>(&value);
            *text = bytes ? bytes->substr(0, ItemList::kTextSize) : std::string();
            return;
        }
        std::optional<double>* number = numberSlot(row, field);
        if (std::holds_alternative<std::string>(value))
            throw LabelError("'" + std::string(itemFieldName(field)) + "' is not a text field");
        const double* d = std::get_if<double>(&value);
        *number = d ? std::optional<double>(*d) : std::nullopt;
    }

} // namespace

std::string_view itemFieldName(ItemField field)
{
    static constexpr std::array<std::string_view, kItemFieldCount> names { "item", "barcode", "qty", "price", "pack",
        "sttype" };
    return names.at(static_cast<std::size_t>(field));
}

bool isTextField(ItemField field)
{
    return field == ItemField::item || field == ItemField::barcode || field == ItemField::sttype;
}

bool ItemRow::holdsValue() const
{
    return !item.empty() || !barcode.empty() || !sttype.empty() || qty || price || pack;
}

int ItemList::rowCount() const { return static_cast<int>(rows_.size()) + (pending_ ? 1 : 0); }

const ItemRow& ItemList::row(int index) const { return const_cast<ItemList*>(this)->rowAt(index); }

ItemRow& ItemList::rowAt(int index)
{
    if (index < 0 || index >= rowCount())
        throw LabelError("List index out of bounds (" + std::to_string(index) + ")");
    if (static_cast<std::size_t>(index) == rows_.size())
        return *pending_;
    return rows_[static_cast<std::size_t>(index)];
}

ItemValue ItemList::value(int index, ItemField field) const
{
    ItemRow& r = const_cast<ItemList*>(this)->rowAt(index);
    if (const std::string* text = textSlot(r, field))
        return text->empty() ? ItemValue {} : ItemValue { *text };
    const std::optional<double>* number = numberSlot(r, field);
    return *number ? ItemValue { **number } : ItemValue {};
}

void ItemList::setValue(int index, ItemField field, const ItemValue& value)
{
    assign(rowAt(index), field, value);
    if (pending_ && static_cast<std::size_t>(index) == rows_.size())
        savePending();
}

void ItemList::deleteRows(std::vector<int> indexes)
{
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (int index : indexes)
        (void)rowAt(index); // validates before anything is deleted
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        if (static_cast<std::size_t>(*it) == rows_.size())
            pending_.reset();
        else
            rows_.erase(rows_.begin() + *it);
    }
}

std::optional<double> ItemList::qtySum() const
{
    std::optional<double> sum;
    for (int i = 0; i < rowCount(); ++i)
        if (const std::optional<double>& qty = row(i).qty)
            sum = sum.value_or(0.0) + *qty;
    return sum;
}

void ItemList::clear()
{
    rows_.clear();
    pending_.reset();
}

void ItemList::appendPendingRow()
{
    leaveEditing();
    pending_.emplace();
}

void ItemList::setPendingValue(ItemField field, const ItemValue& value)
{
    if (!pending_)
        throw LabelError("Dataset not in edit or insert mode");
    assign(*pending_, field, value);
}

void ItemList::savePending()
{
    if (!pending_)
        return;
    rows_.push_back(std::move(*pending_));
    pending_.reset();
}

void ItemList::leaveEditing()
{
    if (pending_ && pending_->holdsValue())
        savePending();
    else
        pending_.reset();
}

} // namespace labelapp
