// versionpull.ini and the VERSIONPULL_* environment.
#include "updater/ServerSettings.h"

#include "TestFolder.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

using updater::loadServerSettings;
using updater::ServerSettings;

// Each row writes an optional versionpull.ini into a fresh scratch folder, builds an optional
// environment, loads the settings, and compares every field and the list of problems. The first
// row fixes the fallbacks: an empty host, port 21, an empty user and password, and a 60-second
// timeout. The later rows show that a bad value falls back to whatever the earlier layer gave.
TEST(ServerSettings, FileThenEnvironment)
{
    // Expected settings are listed in the order host, port, user, password, timeout. The problems
    // must match exactly and in order.
    struct Row {
        const char* name;
        std::optional<std::string> ini;
        std::map<QString, QString> environment;
        ServerSettings expected;
        QStringList problems;
    } rows[] = {
        { "no file, no environment: the defaults", std::nullopt, {}, { "", 21, "", "", 60 }, {} },
        { "all from the file",
            "[server]\nhost=ftp.example.com\nport=2121\nuser=store\npassword=Kx7pQ2wZ19\ntimeout=15\n", {},
            { "ftp.example.com", 2121, "store", "Kx7pQ2wZ19", 15 }, {} },
        { "quoted password with comma and semicolon kept as written", "[server]\npassword=\"a,b;c d=e#f\"\n", {},
            { "", 21, "", "a,b;c d=e#f", 60 }, {} },
        { "quote and backslash escaped inside quotes", "[server]\npassword=\"q\\\"w\\\\e\"\n", {},
            { "", 21, "", "q\"w\\e", 60 }, {} },
        { "unquoted comma: the text as written", "[server]\npassword=ab,cd\n", {}, { "", 21, "", "ab,cd", 60 }, {} },
        { "the environment overrides each key",
            "[server]\nhost=ftp.example.com\nport=2121\nuser=store\npassword=fromfile12\ntimeout=15\n",
            { { "VERSIONPULL_HOST", "127.0.0.1" }, { "VERSIONPULL_PORT", "2222" }, { "VERSIONPULL_USER", "other" },
                { "VERSIONPULL_PASSWORD", "fromenv123" }, { "VERSIONPULL_TIMEOUT", "3" } },
            { "127.0.0.1", 2222, "other", "fromenv123", 3 }, {} },
        { "one variable overrides one key only", "[server]\nhost=ftp.example.com\nuser=store\n",
            { { "VERSIONPULL_USER", "other" } }, { "ftp.example.com", 21, "other", "", 60 }, {} },
        { "bad numbers keep the defaults and are named", "[server]\nport=70000\ntimeout=soon\n", {},
            { "", 21, "", "", 60 },
            { "versionpull.ini: port \"70000\" is not a whole number from 1 to 65535; using 21",
                "versionpull.ini: timeout \"soon\" is not a whole number from 1 to 3600; using 60" } },
        { "a bad variable keeps the file's value", "[server]\nport=2121\n", { { "VERSIONPULL_PORT", "x" } },
            { "", 2121, "", "", 60 },
            { "VERSIONPULL_PORT: port \"x\" is not a whole number from 1 to 65535; using 2121" } },
    };
    for (const Row& row : rows) {
        // Each row gets its own folder, so a versionpull.ini written by one row can never be seen
        // by the next.
        testsupport::ScratchFolder scratch;
        if (row.ini)
            testsupport::writeFile(scratch.root() / "versionpull.ini", *row.ini);
        // A default-constructed QProcessEnvironment is empty and is filled only from the row. The
        // loader therefore sees exactly the variables the row names, whatever the test process
        // itself has set.
        QProcessEnvironment environment;
        for (const auto& [name, value] : row.environment)
            environment.insert(name, value);
        // The folder is passed with a trailing slash, the same form Scene::programFolder gives the
        // updater window.
        const auto loaded = loadServerSettings(QString::fromStdString(scratch.root().string() + "/"), environment);
        EXPECT_EQ(loaded.settings.host, row.expected.host) << row.name;
        EXPECT_EQ(loaded.settings.port, row.expected.port) << row.name;
        EXPECT_EQ(loaded.settings.user, row.expected.user) << row.name;
        EXPECT_EQ(loaded.settings.password, row.expected.password) << row.name;
        EXPECT_EQ(loaded.settings.timeoutSeconds, row.expected.timeoutSeconds) << row.name;
        EXPECT_EQ(loaded.problems, row.problems) << row.name;
        // No problem message may contain the expected password. The isEmpty guard is needed
        // because every string contains the empty string, so rows without a password would
        // otherwise fail.
        for (const QString& problem : loaded.problems)
            EXPECT_FALSE(problem.contains(row.expected.password) && !row.expected.password.isEmpty()) << row.name;
    }
}

} // namespace
