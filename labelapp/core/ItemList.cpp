/*
 * Keeps the item list's saved rows packed end to end in one byte string, with offsets_ giving each
 * row's start in list order, and the pending row apart as a plain ItemRow that counts as the index
 * after the saved rows. Reading a row unpacks it into an ItemRow; setValue edits that copy and
 * stores it back, in place when the new packing is no longer, else at the end. Bytes left behind
 * are counted in deadBytes_, and compactWhenMostlyDead rewrites the store once they outweigh the
 * rows. Saving the pending row appends its offset, so appendRow and appendPendingRow first leave
 * the editing state.
 */
#include "labelapp/core/ItemList.h"

#include "labelapp/core/LabelError.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace labelapp {

namespace {

    // Maps a text field to its slot in ItemRow's text arrays; -1 for a number field makes text and
    // setText ignore it.
    int textSlot(ItemField field)
    {
        switch (field) {
        case ItemField::item:
            return 0;
        case ItemField::barcode:
            return 1;
        case ItemField::sttype:
            return 2;
        default:
            return -1;
        }
    }

    // The same for the number slots, whose indexes are also the bits of numberSet_.
    int numberSlot(ItemField field)
    {
        switch (field) {
        case ItemField::qty:
            return 0;
        case ItemField::price:
            return 1;
        case ItemField::pack:
            return 2;
        default:
            return -1;
        }
    }

    // A monostate clears the cell of either kind; a value of the other kind throws before the row
    // is touched.
    void assign(ItemRow& row, ItemField field, const ItemValue& value)
    {
        if (isTextField(field)) {
            if (std::holds_alternative<double>(value))
                throw LabelError("'" + std::string(itemFieldName(field)) + "' is not a number field");
            const std::string* bytes = std::get_if<std::string>(&value);
            row.setText(field, bytes ? std::string_view(*bytes) : std::string_view());
            return;
        }
        if (std::holds_alternative<std::string>(value))
            throw LabelError("'" + std::string(itemFieldName(field)) + "' is not a text field");
        const double* d = std::get_if<double>(&value);
        row.setNumber(field, d ? std::optional<double>(*d) : std::nullopt);
    }

    // --- the packed form: a byte with a bit per field that holds a value
    // and, in its two high bits, the barcode's marks (ItemRow::barcodeAltered),
    // then those fields in list order, a text as its length byte and its
    // bytes, a number as its 8 bytes.

    constexpr std::size_t maxPackedSize = 1 + 3 * (1 + ItemRow::kTextSize) + 3 * sizeof(double);
    // maxPackedSize above is 1 + 3 × 21 + 3 × 8 = 88 bytes, a row with every field full; the
    // smallest row is the lone mask byte of an empty row.
    constexpr std::size_t minPackedSize = 1;
    // The barcode's marks sit above the six field bits, in bits 6 and 7.
    constexpr int kAlteredShift = kItemFieldCount;
    static_assert(kItemFieldCount + 2 <= 8, "the fields and the barcode's marks share one byte");

    ItemField fieldAt(int f) { return static_cast<ItemField>(f); }

    // Writes the row to `out`, which needs maxPackedSize bytes, and returns the bytes used.
    // Example: item "AB" and qty 3 give mask 0b101 (fields 0 and 2), then length 2, 'A', 'B' and
    // the double's 8 bytes, 12 bytes in all.
    std::size_t pack(const ItemRow& row, char* out)
    {
        std::uint8_t mask = 0;
        std::size_t n = 1;
        for (int f = 0; f < kItemFieldCount; ++f) {
            const ItemField field = fieldAt(f);
            if (isTextField(field)) {
                const std::string_view text = row.text(field);
                // An empty text is null and takes no bytes, not even a length byte.
                if (text.empty())
                    continue;
                out[n++] = static_cast<char>(text.size());
                std::memcpy(out + n, text.data(), text.size());
                n += text.size();
            } else {
                const std::optional<double> number = row.number(field);
                if (!number)
                    continue;
                std::memcpy(out + n, &*number, sizeof(double));
                n += sizeof(double);
            }
            mask = static_cast<std::uint8_t>(mask | 1u << f);
        }
        // barcodeAltered() is at most 3 (both marks), so it fits the two bits above the fields.
        mask = static_cast<std::uint8_t>(mask | row.barcodeAltered() << kAlteredShift);
        out[0] = static_cast<char>(mask);
        return n;
    }

    // Reads a packed row; `size` receives the bytes it takes.
    ItemRow unpack(const char* in, std::size_t* size = nullptr)
    {
        ItemRow row;
        const auto mask = static_cast<std::uint8_t>(in[0]);
        std::size_t n = 1;
        for (int f = 0; f < kItemFieldCount; ++f) {
            if (!(mask & 1u << f))
                continue;
            const ItemField field = fieldAt(f);
            if (isTextField(field)) {
                // The length byte is at most kTextSize, as setText cut the text before it was
                // packed.
                const auto length = static_cast<std::uint8_t>(in[n++]);
                row.setText(field, std::string_view(in + n, length));
                n += length;
            } else {
                double number = 0;
                std::memcpy(&number, in + n, sizeof(double));
                row.setNumber(field, number);
                n += sizeof(double);
            }
        }
        // Set last: setText on the barcode above resets the marks, which would otherwise lose the
        // packed ones.
        row.setBarcodeAltered(static_cast<std::uint8_t>(mask >> kAlteredShift));
        if (size)
            *size = n;
        return row;
    }

    // Measures a packed row by unpacking it, since the store keeps no sizes.
    std::size_t packedSizeAt(const char* in)
    {
        std::size_t size = 0;
        (void)unpack(in, &size);
        return size;
    }

} // namespace

std::string_view itemFieldName(ItemField field)
{
    static constexpr std::array<std::string_view, kItemFieldCount> names { "item", "barcode", "qty", "price", "pack",
        "sttype" };
    // at() throws for a value outside the six fields.
    return names.at(static_cast<std::size_t>(field));
}

bool isTextField(ItemField field)
{
    return field == ItemField::item || field == ItemField::barcode || field == ItemField::sttype;
}

// --- ItemRow

std::string_view ItemRow::text(ItemField field) const
{
    const int slot = textSlot(field);
    if (slot < 0)
        return {};
    const auto s = static_cast<std::size_t>(slot);
    return std::string_view(text_[s].data(), textLength_[s]);
}

std::optional<double> ItemRow::number(ItemField field) const
{
    const int slot = numberSlot(field);
    // A number is present only while its bit in numberSet_ is set; the stored double of a null is
    // 0.
    if (slot < 0 || !(numberSet_ & 1u << slot))
        return std::nullopt;
    return number_[static_cast<std::size_t>(slot)];
}

void ItemRow::setText(ItemField field, std::string_view ansi)
{
    const int slot = textSlot(field);
    if (slot < 0)
        return;
    const auto s = static_cast<std::size_t>(slot);
    // Longer text is cut to kTextSize bytes: a 25-byte barcode keeps its first 20 and gets the cut
    // mark.
    const std::size_t length = std::min(ansi.size(), kTextSize);
    std::memcpy(text_[s].data(), ansi.data(), length);
    textLength_[s] = static_cast<std::uint8_t>(length);
    // Giving the barcode a text also clears the lost-characters mark, so setValue sets that mark
    // after the text.
    if (field == ItemField::barcode)
        barcodeAltered_ = ansi.size() > kTextSize ? kBarcodeCut : 0;
}

void ItemRow::setBarcodeLostCharacters(bool lost)
{
    barcodeAltered_
        = static_cast<std::uint8_t>(lost ? barcodeAltered_ | kBarcodeLost : barcodeAltered_ & ~kBarcodeLost);
}

void ItemRow::setNumber(ItemField field, std::optional<double> value)
{
    const int slot = numberSlot(field);
    if (slot < 0)
        return;
    const auto s = static_cast<std::size_t>(slot);
    number_[s] = value.value_or(0.0);
    if (value)
        numberSet_ = static_cast<std::uint8_t>(numberSet_ | 1u << slot);
    else
        numberSet_ = static_cast<std::uint8_t>(numberSet_ & ~(1u << slot));
}

bool ItemRow::holdsValue() const
{
    // A row whose numbers are all null and texts all empty holds nothing; leaveEditing drops such
    // a pending row.
    return numberSet_ != 0 || std::any_of(textLength_.begin(), textLength_.end(), [](auto n) { return n > 0; });
}

// --- ItemList

int ItemList::rowCount() const { return static_cast<int>(offsets_.size()) + (pending_ ? 1 : 0); }

void ItemList::checkIndex(int index) const
{
    if (index < 0 || index >= rowCount())
        throw LabelError("List index out of bounds (" + std::to_string(index) + ")");
}

// The pending row is the index just past the saved rows.
bool ItemList::isPending(int index) const { return pending_ && static_cast<std::size_t>(index) == offsets_.size(); }

ItemRow ItemList::row(int index) const
{
    checkIndex(index);
    if (isPending(index))
        return *pending_;
    return unpack(bytes_.data() + offsets_[static_cast<std::size_t>(index)]);
}

ItemValue ItemList::value(int index, ItemField field) const
{
    const ItemRow r = row(index);
    if (isTextField(field)) {
        const std::string_view text = r.text(field);
        // An empty text reads as null, matching how it was stored.
        return text.empty() ? ItemValue {} : ItemValue { std::string(text) };
    }
    const std::optional<double> number = r.number(field);
    return number ? ItemValue { *number } : ItemValue {};
}

std::uint32_t ItemList::store(const ItemRow& row, std::optional<std::uint32_t> at)
{
    std::array<char, maxPackedSize> packed {};
    const std::size_t size = pack(row, packed.data());
    // When the row already has bytes at `at`, a packing no longer than the old one overwrites it
    // and leaves the old tail dead; a longer one is appended and all the old bytes become dead.
    if (at) {
        const std::size_t old = packedSizeAt(bytes_.data() + *at);
        if (size <= old) {
            std::memcpy(bytes_.data() + *at, packed.data(), size);
            deadBytes_ += old - size;
            return *at;
        }
        deadBytes_ += old;
    }
    // Offsets are 32-bit, so the store may not pass that range; the saved count stays low enough
    // that rowCount, with the pending row added, still fits an int.
    if (bytes_.size() + size > std::numeric_limits<std::uint32_t>::max()
        || offsets_.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max() - 1))
        throw LabelError("The item list cannot hold more rows");
    const auto offset = static_cast<std::uint32_t>(bytes_.size());
    bytes_.append(packed.data(), size);
    return offset;
}

// Edits leave old bytes behind; they are dropped once they outweigh the rows.
void ItemList::compactWhenMostlyDead()
{
    // Compacts only when at least 4096 bytes and at least half the store are dead: 5000 dead of
    // 10000 compacts, 3000 dead of 5000 does not.
    if (deadBytes_ < 4096 || deadBytes_ < bytes_.size() / 2)
        return;
    std::string live;
    live.reserve(bytes_.size() - deadBytes_);
    // Copies each live row in list order, so tails left by in-place shrinks and the bytes of
    // deleted or moved rows all drop out.
    for (std::uint32_t& offset : offsets_) {
        const std::size_t size = packedSizeAt(bytes_.data() + offset);
        const auto moved = static_cast<std::uint32_t>(live.size());
        live.append(bytes_, offset, size);
        offset = moved;
    }
    bytes_.swap(live);
    deadBytes_ = 0;
}

void ItemList::setValue(int index, ItemField field, const ItemValue& value, bool barcodeLostCharacters)
{
    checkIndex(index);
    const bool pending = isPending(index);
    // Either kind of row is edited as a copy, so a throwing assign leaves the list unchanged.
    ItemRow r = pending ? *pending_ : row(index);
    assign(r, field, value);
    if (field == ItemField::barcode)
        r.setBarcodeLostCharacters(barcodeLostCharacters);
    // An edit saves the pending row: it is appended and becomes a normal row at the same index.
    if (pending) {
        *pending_ = r;
        savePending();
        return;
    }
    std::uint32_t& offset = offsets_[static_cast<std::size_t>(index)];
    // store may move the row, so its offset is replaced by the returned one.
    offset = store(r, offset);
    compactWhenMostlyDead();
}

void ItemList::deleteRows(std::vector<int> indexes)
{
    // Sorting lets one pass over offsets_ meet the indexes in order; duplicates are dropped so
    // each row is counted dead once.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (int index : indexes)
        checkIndex(index); // before anything is deleted
    auto next = indexes.begin();
    std::size_t kept = 0;
    // Keeps the offsets not deleted, moving them down in place; the deleted rows' bytes stay in
    // the store, counted dead.
    for (std::size_t i = 0; i < offsets_.size(); ++i) {
        if (next != indexes.end() && static_cast<std::size_t>(*next) == i) {
            deadBytes_ += packedSizeAt(bytes_.data() + offsets_[i]);
            ++next;
            continue;
        }
        offsets_[kept++] = offsets_[i];
    }
    offsets_.resize(kept);
    if (next != indexes.end())
        pending_.reset(); // the one index left is the pending row's
    compactWhenMostlyDead();
}

std::optional<double> ItemList::qtySum() const
{
    std::optional<double> sum;
    // The pending row is included, since rowCount counts it.
    for (int i = 0; i < rowCount(); ++i)
        if (const std::optional<double> qty = row(i).qty())
            sum = sum.value_or(0.0) + *qty;
    return sum;
}

void ItemList::clear()
{
    // Swapping with empty containers frees their capacity, which clear() alone would keep.
    std::vector<std::uint32_t>().swap(offsets_);
    std::string().swap(bytes_);
    deadBytes_ = 0;
    pending_.reset();
}

void ItemList::reserve(int rows, std::size_t textBytes)
{
    if (rows <= 0)
        return;
    const auto n = static_cast<std::size_t>(rows);
    // Estimates the store as each row's fixed part (88 bytes less 60 of text, so 28) plus the
    // texts, but never above full rows: 1000 rows with 15000 text bytes reserve 43000, not 88000.
    const std::size_t bytes = std::min(n * maxPackedSize, n * (maxPackedSize - 3 * ItemRow::kTextSize) + textBytes);
    offsets_.reserve(offsets_.size() + n);
    // At least one mask byte per row.
    bytes_.reserve(bytes_.size() + std::max(bytes, n * minPackedSize));
}

void ItemList::appendRow(const ItemRow& row)
{
    // A pending row with values is saved first, so it keeps its place before the new row.
    leaveEditing();
    const std::uint32_t offset = store(row);
    offsets_.push_back(offset);
}

void ItemList::appendPendingRow(const ItemRow& row)
{
    // Only one pending row exists; one already there is saved or dropped first.
    leaveEditing();
    pending_ = row;
}

void ItemList::setPendingValue(ItemField field, const ItemValue& value)
{
    if (!pending_)
        throw LabelError("Dataset not in edit or insert mode");
    // The row stays unsaved until savePending or leaveEditing.
    assign(*pending_, field, value);
}

void ItemList::savePending()
{
    if (!pending_)
        return;
    // Saved even when it holds no value, unlike in leaveEditing.
    const std::uint32_t offset = store(*pending_);
    offsets_.push_back(offset);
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
