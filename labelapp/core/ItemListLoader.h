#pragma once
// Reads the item list file (ttt.txt): a tab-separated text table with a
// header line, in UTF-8 or UTF-16 by its byte-order mark or else in the ANSI
// code page. Errors are LabelError with the English message; a stopped load
// keeps the rows saved so far and leaves the failing line as the pending row
// with the values to the left of the failing one.
#include <QString>
#include <QStringList>
#include <string_view>

namespace labelapp {

class ItemList;
class ItemRow;

// Where loaded rows go when no list is kept (a run that shows none): each
// row as its line is read, in the list's order.
class ItemRowSink {
public:
    ItemRowSink() = default;
    virtual ~ItemRowSink() = default;
    ItemRowSink(const ItemRowSink&) = delete;
    ItemRowSink& operator=(const ItemRowSink&) = delete;
    // The file has its header: the rows of any earlier load are void.
    virtual void clear() = 0;
    virtual void appendRow(const ItemRow& row) = 0;
    // The values to the left of the failing one of a stopped load, unsaved,
    // as the list's pending row; always the last row.
    virtual void appendPendingRow(const ItemRow& row) = 0;
};

class ItemListLoader {
public:
    // decimalSeparator: the regional decimal separator (LabelSettings).
    explicit ItemListLoader(char16_t decimalSeparator)
        : decimalSeparator_(decimalSeparator)
    {
    }

    // Reads the whole file, then loads it as loadFromBytes. A file that
    // cannot be read: `Cannot open file "<full path>". <system error text>`,
    // and the list is left as it was.
    // A NUL character ends the text; where it cuts off lines, `warnings`
    // hears of it, naming its line.
    void loadFromFile(ItemList& list, const QString& fileName, QStringList* warnings = nullptr) const;
    // An empty text leaves the list as it was; otherwise the list is emptied
    // and refilled, one row per data line.
    void loadFromBytes(ItemList& list, std::string_view bytes, QStringList* warnings = nullptr) const;
    // The same rows, errors and warnings handed to `sink` one by one. A file
    // in the ANSI code page is read a block at a time, so memory does not
    // grow with it; one with a byte-order mark is read whole.
    void loadRows(ItemRowSink& sink, const QString& fileName, QStringList* warnings = nullptr) const;

private:
    char16_t decimalSeparator_;
};

} // namespace labelapp
