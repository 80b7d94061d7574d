// The label window against a Firebird server of the test's own: the
// server's refusal of a wrong password and a server that is down reach the
// error box as the client words them, and the window opens all the same.
// The preview mails through the mail server its program folder names.
#include "report/SmtpServer.h"
#include "report/engine/frxReport.h"
#include "report/mail/frxDeliverySettings.h"
#include "report/preview/frxPreview.h"
#include "report/preview/frxShowReport.h"
#include "support/FirebirdServer.h"
#include "tests/labelapp/window/WindowHarness.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>

namespace {

using windowtest::ProgramFolder;
using windowtest::WindowHarness;

// Three connection outcomes each produce the expected startup result, and the window opens in
// every one.
TEST(WindowServer, RefusedOrUnreachableServersAreShownAndTheWindowOpens)
{
    testsupport::FirebirdServer server;
    // The server is seeded with one stock row, S1 described as "Served"; an empty string means it
    // started.
    ASSERT_EQ(server.start({ { "S1", "Served" } }), "");
    // Closing the socket right after taking its port leaves a local port with nothing listening on
    // it.
    testsupport::LoopbackSocket down;
    const int downPort = down.port();
    down.closeNow();

    struct Case {
        const char* name;
        std::string database;
        const char* password;
        QString errorStart; // "" = connected
    };
    // The first two cases use the running server; the third puts the closed port into the
    // connection text ahead of the database path.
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
        // The account and password come from tagpress.ini; only the password differs between
        // cases.
        folder.write(QStringLiteral("tagpress.ini"),
            QByteArray("[locale]\ndecimal_separator=.\n[database]\nuser=") + testsupport::FirebirdServer::kUser
                + "\npassword=" + c.password + "\nconnect_timeout=30\n");
        // barcode.txt holds the connection text the window opens.
        folder.write(QStringLiteral("barcode.txt"), QByteArray::fromStdString(c.database));
        folder.write(QStringLiteral("ttt.txt"), windowtest::itemListText({ "S1\tS1\t1\t\t\t" }));
        WindowHarness h(folder);
        h.show();
        EXPECT_TRUE(h.window->isVisible());
        ASSERT_EQ(h.model().rowCount(), 1);
        if (c.errorStart.isEmpty()) {
            EXPECT_TRUE(h.errors.isEmpty()) << h.errors.join(u'|').toStdString();
            // Connected, the list shows the server's description for S1.
            EXPECT_EQ(h.cell(0, labelapp::ItemListModel::DescriptionColumn), "Served");
        } else {
            ASSERT_EQ(h.errors.size(), 1);
            EXPECT_TRUE(h.errors[0].startsWith(c.errorStart)) << h.errors[0].toStdString();
            // The error text must not echo the password from the settings.
            EXPECT_FALSE(h.errors[0].contains(QString::fromLatin1(c.password))) << "the password shows";
            // After the failure nothing stays connected, and the description is left empty.
            EXPECT_FALSE(h.module.FDConnection1.isConnected());
            EXPECT_EQ(h.cell(0, labelapp::ItemListModel::DescriptionColumn), "");
        }
    }
}

// The program's settings come from its program folder, wherever its
// executable lies (installed in /usr/bin, or this test's binary): the
// preview's E-mail goes to the server the folder's tagpress.ini names.
TEST(WindowServer, ThePreviewMailsThroughTheServerOfTheProgramFolder)
{
    // The test SMTP server receives mail into this temporary folder.
    QTemporaryDir spool;
    testsupport::SmtpServer server(spool.path());
    const ProgramFolder folder;
    // The program folder must differ from the test binary's folder, so the settings can only come
    // from the folder given to the harness.
    ASSERT_NE(QCoreApplication::applicationDirPath() + u'/', folder.path());
    // Mail host, port and sender, plus a print timeout of 7 seconds, all come from this file.
    folder.write(QStringLiteral("tagpress.ini"),
        QStringLiteral("[locale]\ndecimal_separator=.\n[mail]\nhost=127.0.0.1\nport=%1\nfrom=labels@example.com\n"
                       "[print]\ntimeout=7\n")
            .arg(server.port())
            .toUtf8());
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("EN")));
    folder.write(QStringLiteral("EN/barcodeqr.fr3"),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport>\n <TfrxReportPage Name=\"Page1\">\n"
        "  <TfrxMasterData Name=\"Labels\" DataSetName=\"frxsttemp\" Width=\"200\" Height=\"40\"/>\n"
        " </TfrxReportPage>\n</TfrxReport>\n");
    folder.write(QStringLiteral("barcode.txt"), QByteArray::fromStdString(windowtest::stockDatabase()));
    folder.write(QStringLiteral("ttt.txt"), windowtest::itemListText({ "A1\tA1\t1\t\t\t" }));
    WindowHarness h(folder);
    bool mailed = false;
    QString refused;
    int printTimeout = 0;
    // Replaces the preview: records the timeout, prepares the report, and mails it through a real
    // preview with the recipient and subject already filled in.
    h.showing = [&](TfrxReport& report, QWidget* owner) {
        printTimeout = report.DeliverySettings().printTimeoutSeconds;
        // ASSERT inside the lambda only leaves the lambda, which returns void.
        ASSERT_TRUE(report::prepareReport(report, owner));
        report::PreviewWindow form(report, owner);
        form.SetMailEditor([](report::MailRequest& request) {
            request.to = QStringLiteral("stock@example.com");
            request.subject = QStringLiteral("Labels");
            return true;
        });
        // A refusal's error box is closed and kept, so a failure cannot hang the test.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                refused = box->text();
                box->accept();
            }
        });
        // Mail returns whether sending succeeded; refused holds the text of any box that explains
        // a failure.
        mailed = form.Mail();
    };
    h.show();
    h.window->RzBitBtn3Click();
    ASSERT_EQ(h.runs.size(), 1u);
    EXPECT_TRUE(h.errors.isEmpty()) << h.errors.join(u'|').toStdString();
    EXPECT_TRUE(mailed) << refused.toStdString();
    // Exactly one message reached the server, sent from the configured address.
    ASSERT_EQ(server.messages().size(), 1);
    EXPECT_EQ(server.envelope(1).value(QStringLiteral("from")).toString(), QStringLiteral("labels@example.com"));
    EXPECT_EQ(printTimeout, 7);
}

} // namespace
