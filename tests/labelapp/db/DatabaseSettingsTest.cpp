// The database account and time-out from tagpress.ini and the environment.
#include "labelapp/db/DatabaseSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(DatabaseSettings, FileAndEnvironmentGiveTheAccountAndTimeOut)
{
    struct Case {
        const char* ini;
        std::vector<std::pair<const char*, const char*>> environment;
        std::optional<std::string> user, password;
        int timeout;
        const char* problem;
        const char* note;
    };
    const Case cases[] = {
        { nullptr, {}, std::nullopt, std::nullopt, 15, nullptr, "no file: the client's defaults" },
        { "[database]\nuser=stockview\npassword=k3y,x9\nconnect_timeout=4\n", {}, "stockview", "k3y,x9", 4, nullptr,
            "from the file; a comma is part of the value" },
        { "[database]\nuser=stockview\npassword=k3y9x1\n", { { "ISC_USER", "other" }, { "ISC_PASSWORD", "" } }, "other",
            "", 15, nullptr, "the environment wins, even when empty" },
        { "[database]\npassword=hidden\nconnect_timeout=0\n", {}, std::nullopt, "hidden", 15,
            "tagpress.ini: connect_timeout \"0\" is not a whole number of seconds from 1 to 3600; using 15",
            "a time-out of 0 would wait for ever" },
        { "[database]\nconnect_timeout=soon\n", {}, std::nullopt, std::nullopt, 15,
            "tagpress.ini: connect_timeout \"soon\" is not a whole number of seconds from 1 to 3600; using 15",
            "not a number" },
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
        for (const auto& [name, value] : c.environment)
            environment.insert(QString::fromUtf8(name), QString::fromUtf8(value));
        const auto loaded = labelapp::loadDatabaseSettings(folder, environment);
        EXPECT_EQ(loaded.settings.user, c.user);
        EXPECT_EQ(loaded.settings.password, c.password);
        EXPECT_EQ(loaded.settings.connectTimeoutSeconds, c.timeout);
        EXPECT_EQ(loaded.problems.join(u'\n').toStdString(), c.problem ? c.problem : "");
    }
}

} // namespace
