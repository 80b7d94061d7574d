#pragma once
// An error of the ERP database: the client library's own message, as its
// command-line tools print it.
#include <ibase.h>
#include <stdexcept>
#include <string>

namespace labelapp {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The messages of a status vector, one a line, every line after the first
// starting with "-" (the form isc_print_status gives them).
[[nodiscard]] std::string statusText(const ISC_STATUS* status);

// Whether the status vector holds the error code anywhere in its chain.
[[nodiscard]] bool holdsError(const ISC_STATUS* status, ISC_STATUS code);

// Throws DatabaseError with the status vector's text when it holds an error.
void checkStatus(const ISC_STATUS* status);

} // namespace labelapp
