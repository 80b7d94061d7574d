#pragma once
// The item list expanded into label records: each row gives as many records
// as its qty rounded (halves to even; empty counts 0; 0 or less gives none),
// in list order, copies one after another.
#include "labelapp/core/ItemListLoader.h"

#include <cstdint>
#include <optional>
#include <string>

namespace labelapp {

class ItemList;
class ItemRow;
class LabelTable;

// Reopens the table (empty), leaves the list's editing state (a pending row
// with values is saved, an empty one dropped), then fills the table. Copy
// counts are checked first: a row whose count exceeds 2^31 - 1 or takes the
// run's total beyond maxLabels stops the expansion before any record is made
// (LabelError naming the 1-based row and its item).
// The labels a qty makes, the one rule the run and every count of labels
// share: rounded to a whole number, halves to the even one (2.5 makes 2);
// an empty qty, NaN, 0 or less make none. An infinite qty stays infinite,
// which the run refuses.
[[nodiscard]] double labelCopies(std::optional<double> qty);
// labelCopies of the row's qty, before the run's limits are checked.
[[nodiscard]] double roundedCopies(const ItemRow& row);

void expandItemList(ItemList& list, LabelTable& table, std::int64_t maxLabels);

// The same records made while the item list is read (ItemListLoader::
// loadRows), for a run that keeps no list: the rows are never held. A row
// whose copies take the run past its limits stops the expansion and empties
// the table; finish() then throws the error expandItemList would have
// thrown, naming the same row.
class LabelExpander : public ItemRowSink {
public:
    // Reopens the table (empty).
    LabelExpander(LabelTable& table, std::int64_t maxLabels);
    void clear() override;
    void appendRow(const ItemRow& row) override;
    void appendPendingRow(const ItemRow& row) override;
    // Throws LabelError when a row could not be expanded.
    void finish() const;

private:
    LabelTable& table_;
    std::int64_t maxLabels_;
    int rows_ = 0;
    std::int64_t total_ = 0;
    std::string error_;
};

} // namespace labelapp
