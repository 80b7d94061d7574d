#pragma once
// Where the label table finds the description of a label: the DESCR1 of the
// ERP stock row whose ITEM equals the label's ITEM. The database layer
// implements it; without one (or without a connection) nothing is found.
#include <optional>
#include <string>
#include <string_view>

namespace labelapp {

class DescriptionLookup {
public:
    virtual ~DescriptionLookup() = default;
    // item and the result are ANSI bytes; nullopt when no row matches.
    [[nodiscard]] virtual std::optional<std::string> description(std::string_view item) const = 0;
};

} // namespace labelapp
