// The label window against a Firebird server of the test's own: the
// server's refusal of a wrong password and a server that is down reach the
// error box as the client words them, and the window opens all the same.
#include "support/FirebirdServer.h"
#include "tests/labelapp/window/WindowHarness.h"

namespace {

using windowtest::ProgramFolder;
using windowtest::WindowHarness;

TEST(WindowServer, RefusedOrUnreachableServersAreShownAndTheWindowOpens)
{
    testsupport::FirebirdServer server;
    ASSERT_EQ(server.start({ { "S1", "Served" } }), "");
    testsupport::LoopbackSocket down;
    const int downPort = down.port();
    down.closeNow();

    struct Case {
        const char* name;
        std::string database;
        const char* password;
        QString errorStart; // "" = connected
    };
    const Case cases[] = {
        { "the right account", server.remote("127.0.0.1/"), testsupport::FirebirdServer::kPassword, {} },
        { "a wrong password", server.remote("127.0.0.1/"), "wrong1",
            QStringLiteral("Your user name and password are not defined.") },
        { "the server down", "127.0.0.1/" + std::to_string(downPort) + ":" + server.database(),
            testsupport::FirebirdServer::kPassword,
            QStringLiteral("Unable to complete network request to host \"127.0.0.1\".") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramFolder folder;
        folder.write(QStringLiteral("tagpress.ini"),
            QByteArray("[locale]\ndecimal_separator=.\n[database]\nuser=") + testsupport::FirebirdServer::kUser
                + "\npassword=" + c.password + "\nconnect_timeout=30\n");
        folder.write(QStringLiteral("barcode.txt"), QByteArray::fromStdString(c.database));
        folder.write(QStringLiteral("ttt.txt"), windowtest::itemListText({ "S1\tS1\t1\t\t\t" }));
        WindowHarness h(folder);
        h.show();
        EXPECT_TRUE(h.window->isVisible());
        ASSERT_EQ(h.model().rowCount(), 1);
        if (c.errorStart.isEmpty()) {
            EXPECT_TRUE(h.errors.isEmpty()) << h.errors.join(u'|').toStdString();
            EXPECT_EQ(h.cell(0, labelapp::ItemListModel::DescriptionColumn), "Served");
        } else {
            ASSERT_EQ(h.errors.size(), 1);
            EXPECT_TRUE(h.errors[0].startsWith(c.errorStart)) << h.errors[0].toStdString();
            EXPECT_FALSE(h.errors[0].contains(QString::fromLatin1(c.password))) << "the password shows";
            EXPECT_FALSE(h.module.FDConnection1.isConnected());
            EXPECT_EQ(h.cell(0, labelapp::ItemListModel::DescriptionColumn), "");
        }
    }
}

} // namespace
