// The database account and time-out from tagpress.ini and the environment.
#include "labelapp/db/DatabaseSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Tests loadDatabaseSettings. ISC_USER and ISC_PASSWORD override the file's user and password,
// even when set to an empty value. Without a file, no account is set and the time-outs are 15 and
// 30 seconds. A time-out outside 1 to 3600 seconds, or one that is not a whole number, adds one
// problem line that names the key, quotes the value and gives the default used instead.
TEST(DatabaseSettings, FileAndEnvironmentGiveTheAccountAndTimeOut)
{
    struct Case {
        const char* ini;
        std::vector<std::pair<const char*, const char*>> environment;
        std::optional<std::string> user, password;
        int timeout;
        int readTimeout;
        const char* problem;
        const char* note;
    };
    const Case cases[] = {
        { nullptr, {}, std::nullopt, std::nullopt, 15, 30, nullptr, "no file: the client's defaults" },
        { "[database]\nuser=stockview\npassword=k3y,x9\nconnect_timeout=4\n", {}, "stockview", "k3y,x9", 4, 30, nullptr,
            "from the file; a comma is part of the value" },
        { "[database]\nuser=stockview\npassword=k3y9x1\n", { { "ISC_USER", "other" }, { "ISC_PASSWORD", "" } }, "other",
            "", 15, 30, nullptr, "the environment wins, even when empty" },
        { "[database]\npassword=hidden\nconnect_timeout=0\nread_timeout=3600\n", {}, std::nullopt, "hidden", 15, 3600,
            "tagpress.ini: connect_timeout \"0\" is not a whole number of seconds from 1 to 3600; using 15",
            "a time-out of 0 would wait for ever" },
        { "[database]\nconnect_timeout=soon\nread_timeout=3601\n", {}, std::nullopt, std::nullopt, 15, 30,
            "tagpress.ini: connect_timeout \"soon\" is not a whole number of seconds from 1 to 3600; using 15\n"
            "tagpress.ini: read_timeout \"3601\" is not a whole number of seconds from 1 to 3600; using 30",
            "not a number; too long" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        if (c.ini) {
            QFile f(folder + QStringLiteral("tagpress.ini"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.ini);
        }
        QProcessEnvironment environment;
        // Only the listed variables are set, so every other case sees an empty environment.
        for (const auto& [name, value] : c.environment)
            environment.insert(QString::fromUtf8(name), QString::fromUtf8(value));
        const auto loaded = labelapp::loadDatabaseSettings(folder, environment);
        EXPECT_EQ(loaded.settings.user, c.user);
        EXPECT_EQ(loaded.settings.password, c.password);
        EXPECT_EQ(loaded.settings.connectTimeoutSeconds, c.timeout);
        EXPECT_EQ(loaded.settings.readTimeoutSeconds, c.readTimeout);
        // All problems are joined with newlines and compared as one text; no problems compares as
        // an empty string.
        EXPECT_EQ(loaded.problems.join(u'\n').toStdString(), c.problem ? c.problem : "");
    }
}

// Each [database:Name] section with a database key becomes an entry in otherDatabases with its own
// account, listed by name: Photos comes before Shelves although the file lists them the other way
// round. A section without a database key is dropped with one problem.
TEST(DatabaseSettings, AccountsOfOtherDatabasesAreBoundToTheirDatabase)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    QFile f(folder + QStringLiteral("tagpress.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[database]\nuser=erp\n"
            "[database:Shelves]\ndatabase=shelves.example.com/3051:/srv/shelves.fdb\nuser=shelf\npassword=s3cr,t\n"
            "[database:Photos]\ndatabase=/srv/photos.fdb\n"
            "[database:Loose]\nuser=nobody\npassword=never\n");
    f.close();
    const auto loaded = labelapp::loadDatabaseSettings(folder, QProcessEnvironment());
    const auto& others = loaded.settings.otherDatabases;
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(others[0].name, QStringLiteral("Photos"));
    EXPECT_EQ(others[0].database, "/srv/photos.fdb");
    EXPECT_EQ(others[0].user, std::nullopt);
    EXPECT_EQ(others[1].name, QStringLiteral("Shelves"));
    EXPECT_EQ(others[1].database, "shelves.example.com/3051:/srv/shelves.fdb");
    EXPECT_EQ(others[1].user, "shelf");
    EXPECT_EQ(others[1].password, "s3cr,t");
    EXPECT_EQ(loaded.problems.join(u'\n').toStdString(),
        "tagpress.ini: [database:Loose] names no database; its account is not used");
    // The dropped section's password does not appear in any problem text.
    EXPECT_EQ(loaded.problems.join(u'\n').indexOf(QStringLiteral("never")), -1);
}

} // namespace
