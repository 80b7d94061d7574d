#pragma once
// The item list expanded into label records: each row gives as many records
// as its qty rounded (halves to even; empty counts 0; 0 or less gives none),
// in list order, copies one after another.
#include <cstdint>
#include <optional>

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

} // namespace labelapp
