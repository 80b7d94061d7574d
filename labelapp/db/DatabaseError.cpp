/*
 * Turns Firebird status vectors into text and exceptions: statusText collects every message,
 * holdsError searches the chain for one code, and checkStatus throws DatabaseError when the vector
 * holds an error.
 */
#include "labelapp/db/DatabaseError.h"

namespace labelapp {

std::string statusText(const ISC_STATUS* status)
{
    std::string text;
    char line[1024];
    const ISC_STATUS* cursor = status;
    // fb_interpret moves the cursor past each message it formats, so the loop visits every message
    // once.
    while (fb_interpret(line, sizeof line, &cursor) > 0) {
        if (!text.empty())
            text += "\n-";
        text += line;
    }
    // A vector that yields no messages still gives a message that is not empty.
    return text.empty() ? std::string("database error") : text;
}

bool holdsError(const ISC_STATUS* status, ISC_STATUS code)
{
    // Pairs of an argument kind and its value; a counted string takes two.
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        // Only error codes (isc_arg_gds) are compared; a string or number argument that happens to
        // equal the code is not.
        if (kind == isc_arg_gds && *p == code)
            return true;
        p += kind == isc_arg_cstring ? 2 : 1;
    }
    return false;
}

void checkStatus(const ISC_STATUS* status)
{
    // An error is an isc_arg_gds marker (1) in the first slot followed by a code other than 0.
    if (status[0] == 1 && status[1] != 0)
        throw DatabaseError(statusText(status));
}

} // namespace labelapp
