#include "labelapp/db/DatabaseError.h"

namespace labelapp {

std::string statusText(const ISC_STATUS* status)
{
    std::string text;
    char line[1024];
    const ISC_STATUS* cursor = status;
    while (fb_interpret(line, sizeof line, &cursor) > 0) {
        if (!text.empty())
            text += "\n-";
        text += line;
    }
    return text.empty() ? std::string("database error") : text;
}

void checkStatus(const ISC_STATUS* status)
{
    if (status[0] == 1 && status[1] != 0)
        throw DatabaseError(statusText(status));
}

} // namespace labelapp
