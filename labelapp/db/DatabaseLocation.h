#pragma once
// Where a database string (barcode.txt's first line, a template's
// connection element) leads, read the way the Firebird client reads it on
// this system: "inet://host[:port]/path" (also inet4, inet6, wnet, xnet),
// "host[/port]:path" with the host before the first colon ("[::1]" for an
// IPv6 address), anything else a file opened embedded, in this process.
#include <string>
#include <string_view>

namespace labelapp {

struct DatabaseLocation {
    bool server = false; // false: a file opened embedded
    std::string protocol; // "inet" for TCP in every spelling, else the prefix
    std::string host; // lower case; brackets of an IPv6 address kept
    std::string port; // "3050" when none is given
    std::string path; // a file's absolute path without "." and ".."; a server's path as given

    bool operator==(const DatabaseLocation&) const = default;
};

[[nodiscard]] DatabaseLocation locateDatabase(std::string_view database);

// Whether two database strings name the same database, spelled alike or not
// ("host:/x" and "inet://host:3050//x", "/srv/./x.fdb" and "/srv/x.fdb").
// Another name of the same host ("localhost", "127.0.0.1") or an alias is
// another database: what is compared is the text, never a lookup.
[[nodiscard]] bool sameDatabase(std::string_view a, std::string_view b);

// The server as a message names it ("erp.example.com/3051"), or the file.
[[nodiscard]] std::string serverName(std::string_view database);

} // namespace labelapp
