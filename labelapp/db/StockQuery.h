#pragma once
// The stock query (FDQuery1): "select * from stock", read whole when it
// opens into a table ITEM -> DESCR1, so every lookup afterwards costs one
// hash probe and no round trip.
//
// - ITEM and DESCR1 are found by name among the result's columns, in any
//   order and any letter case; each is text (CHAR or VARCHAR) or a number.
// - A number is compared and shown as its text: a whole number as its digits
//   ("5901234123457", also when dialect 1 keeps it as a double), a scaled
//   one with its column's decimals ("1.50" for NUMERIC(9,2)), any other as
//   the shortest text that reads back to the same value ("0.1", "2.5").
// - Trailing blanks of a CHAR value are the column's padding and are dropped
//   (CHAR(20) "A1" is found as "A1"); a VARCHAR keeps them as data.
// - The first row of an ITEM wins. A null ITEM matches nothing; a null DESCR1
//   is a row found without a description.
// - Texts stay the ANSI bytes the database holds (character set NONE).
#include "labelapp/core/DescriptionLookup.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace labelapp {

class FirebirdConnection;

class StockQuery : public DescriptionLookup {
public:
    // Throws DatabaseError (the client's message, or a column missing or not
    // text); the query then stays closed.
    void open(FirebirdConnection& connection);
    void close();
    [[nodiscard]] bool isOpen() const { return open_; }
    [[nodiscard]] std::size_t rowCount() const { return descriptions_.size(); }

    // DESCR1 of the first row whose ITEM equals item, as ANSI bytes;
    // nullopt when the query is closed, no row matches or DESCR1 is null.
    [[nodiscard]] std::optional<std::string> description(std::string_view item) const override;
    // The same decoded from the system's ANSI code page (the grid's column).
    [[nodiscard]] std::optional<std::u16string> descriptionText(std::string_view item) const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view> {}(s); }
    };
    using Descriptions = std::unordered_map<std::string, std::optional<std::string>, Hash, std::equal_to<>>;
    Descriptions descriptions_;
    bool open_ = false;
};

} // namespace labelapp
