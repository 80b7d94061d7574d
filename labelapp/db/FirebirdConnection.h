#pragma once
// The connection to the ERP database (FDConnection1) over the Firebird
// client library. The database string goes to the client as given: a plain
// file path opens the database embedded, in this process; "host:path",
// "host/port:path" or "inet://..." reaches a server. SQL dialect 1, text as
// the database stores it (character set NONE: ANSI bytes).
#include "labelapp/db/DatabaseSettings.h"

#include <ibase.h>
#include <string_view>

namespace labelapp {

class FirebirdConnection {
public:
    FirebirdConnection() = default;
    ~FirebirdConnection() { disconnect(); }
    FirebirdConnection(const FirebirdConnection&) = delete;
    FirebirdConnection& operator=(const FirebirdConnection&) = delete;

    // database: UTF-8, as a file name of this system. Connecting while
    // connected disconnects first. Throws DatabaseError with the client's
    // message; the connection then stays closed.
    void connect(std::string_view database, const DatabaseSettings& settings);
    // Never fails: a connection that is already gone is simply forgotten.
    void disconnect() noexcept;

    [[nodiscard]] bool isConnected() const { return handle_ != 0; }
    [[nodiscard]] isc_db_handle* handle() { return &handle_; }

private:
    isc_db_handle handle_ = 0;
};

} // namespace labelapp
