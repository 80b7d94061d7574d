/*
 * Parses a database string into protocol, host, port and path so that different spellings of one
 * database compare equal. URL forms are tried first, then the classic host:path form; anything
 * else is taken as a local file, whose path is made absolute and normalised. sameDatabase and
 * serverName both work on this parsed form.
 */
#include "labelapp/db/DatabaseLocation.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace labelapp {

namespace {

    constexpr std::string_view defaultPort = "3050";

    // Each byte is cast to unsigned char before std::tolower, so non-ASCII bytes are passed as
    // valid values.
    std::string lower(std::string_view text)
    {
        std::string s(text);
        std::transform(
            s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    }

    // "gds_db" is the service name of the default port.
    std::string portOf(std::string_view port)
    {
        // "GDS_DB", "gds_db" and an empty port all become "3050", so "host:x" and "host/3050:x"
        // compare equal.
        if (port.empty() || lower(port) == "gds_db")
            return std::string(defaultPort);
        return std::string(port);
    }

    // "host", "host:port", "[v6]", "[v6]:port" (separator ':' in a URL,
    // '/' in the classic form).
    void splitHost(std::string_view node, char separator, DatabaseLocation& where)
    {
        std::size_t end = std::string_view::npos;
        if (!node.empty() && node.front() == '[')
            end = node.find(']');
        // The separator search starts after the closing bracket, so colons inside "[::1]" are not
        // read as a port: "[::1]:3051" gives host "[::1]" and port "3051".
        const std::size_t cut = node.find(separator, end == std::string_view::npos ? 0 : end);
        where.host = lower(node.substr(0, cut));
        where.port = portOf(cut == std::string_view::npos ? std::string_view() : node.substr(cut + 1));
    }

    bool fromUrl(std::string_view database, DatabaseLocation& where)
    {
        const std::size_t scheme = database.find("://");
        if (scheme == std::string_view::npos)
            return false;
        const std::string protocol = lower(database.substr(0, scheme));
        static constexpr std::array<std::string_view, 5> known { "inet", "inet4", "inet6", "wnet", "xnet" };
        if (std::find(known.begin(), known.end(), protocol) == known.end())
            return false;
        where.server = true;
        where.protocol = protocol.starts_with("inet") ? "inet" : protocol;
        std::string_view rest = database.substr(scheme + 3);
        // xnet has no host part: everything after "://" is the path.
        if (where.protocol == "xnet") {
            where.path = std::string(rest);
            return true;
        }
        const std::size_t slash = rest.find('/');
        splitHost(rest.substr(0, slash), ':', where);
        where.path = slash == std::string_view::npos ? std::string() : std::string(rest.substr(slash + 1));
        return true;
    }

    bool fromClassic(std::string_view database, DatabaseLocation& where)
    {
        std::size_t from = 0;
        // A bracketed IPv6 host needs its ']' or the string is not a classic form; the colon is
        // then searched for after it.
        if (!database.empty() && database.front() == '[') {
            const std::size_t close = database.find(']');
            if (close == std::string_view::npos)
                return false;
            from = close;
        }
        const std::size_t colon = database.find(':', from);
        // A string with no colon, or with a colon in front, is not a server form and is read as a
        // file.
        if (colon == std::string_view::npos || colon == 0)
            return false;
        where.server = true;
        where.protocol = "inet";
        // "[::1]/3051:/data/x.fdb" gives host "[::1]", port "3051" and path "/data/x.fdb".
        splitHost(database.substr(0, colon), '/', where);
        where.path = std::string(database.substr(colon + 1));
        return true;
    }

} // namespace

DatabaseLocation locateDatabase(std::string_view database)
{
    DatabaseLocation where;
    if (fromUrl(database, where) || fromClassic(database, where))
        return where;
    where = {};
    std::error_code ignored;
    const std::filesystem::path file(database);
    // A name without a folder may be an alias of databases.conf: kept as it stands.
    where.path = file.has_parent_path() ? std::filesystem::absolute(file, ignored).lexically_normal().string()
                                        : std::string(database);
    return where;
}

// All five fields must be equal; this is the text comparison that the header describes.
bool sameDatabase(std::string_view a, std::string_view b) { return locateDatabase(a) == locateDatabase(b); }

std::string serverName(std::string_view database)
{
    const DatabaseLocation where = locateDatabase(database);
    if (!where.server || where.host.empty())
        return where.path;
    // Host "erp" with port "3051" gives "erp/3051"; with the default port it gives "erp"; a file,
    // or a server string with an empty host, gives its path.
    return where.port == defaultPort ? where.host : where.host + "/" + where.port;
}

} // namespace labelapp
