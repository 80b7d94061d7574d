// Database strings as the Firebird client reads them: which name the same
// database (the installation's account goes only there) and which server a
// message names.
#include "labelapp/db/DatabaseLocation.h"

#include <gtest/gtest.h>

namespace {

TEST(DatabaseLocation, SameDatabaseComparesTheNormalisedStrings)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
        const char* note;
    };
    const Case cases[] = {
        { "erp.example.com:/srv/erp.fdb", "ERP.example.com/3050:/srv/erp.fdb", true, "host in any case, default port" },
        { "erp.example.com:/srv/erp.fdb", "erp.example.com/gds_db:/srv/erp.fdb", true, "the port's service name" },
        { "erp.example.com/3050:/srv/erp.fdb", "inet://erp.example.com:3050//srv/erp.fdb", true, "URL form" },
        { "erp.example.com:/srv/erp.fdb", "inet4://erp.example.com//srv/erp.fdb", true, "inet4 is TCP too" },
        { "[::1]/3051:/srv/erp.fdb", "inet6://[::1]:3051//srv/erp.fdb", true, "IPv6 in brackets" },
        { "/srv/data/../erp.fdb", "/srv/./erp.fdb", true, "a file without . and .." },
        { "erp.example.com:/srv/erp.fdb", "127.0.0.1:/srv/erp.fdb", false, "another host" },
        { "127.0.0.1/3060:/srv/erp.fdb", "127.0.0.1:/srv/erp.fdb", false, "another port" },
        { "localhost:/srv/erp.fdb", "127.0.0.1:/srv/erp.fdb", false, "another name of the host: no lookup" },
        { "erp.example.com:/srv/erp.fdb", "/srv/erp.fdb", false, "a server's file is not this machine's" },
        { "erp.example.com:/srv/erp.fdb", "erp.example.com:/srv/ERP.fdb", false, "a path's case counts" },
        { "/srv/erp.fdb", "/srv/erp.fdb2", false, "another file" },
        { "", "/srv/erp.fdb", false, "no database" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(labelapp::sameDatabase(c.a, c.b), c.same) << c.a << " | " << c.b << ": " << c.note;
        EXPECT_EQ(labelapp::sameDatabase(c.b, c.a), c.same) << c.b << " | " << c.a << ": " << c.note;
    }
}

// serverName lowercases the host and appends "/port" only when a port is given, so a URL's
// "host:port" is rewritten as "host/port". For a database without a server, the string comes back
// unchanged and server is false.
TEST(DatabaseLocation, ServerNameAndKind)
{
    struct Case {
        const char* database;
        bool server;
        const char* name;
    };
    const Case cases[] = {
        { "Erp.Example.com:/srv/erp.fdb", true, "erp.example.com" },
        { "127.0.0.1/3055:/srv/erp.fdb", true, "127.0.0.1/3055" },
        { "inet://10.0.0.5:3051/erp", true, "10.0.0.5/3051" },
        { "[::1]/3051:/srv/erp.fdb", true, "[::1]/3051" },
        { "/srv/erp.fdb", false, "/srv/erp.fdb" },
        { "employee", false, "employee" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(labelapp::locateDatabase(c.database).server, c.server) << c.database;
        EXPECT_EQ(labelapp::serverName(c.database), c.name) << c.database;
    }
}

} // namespace
