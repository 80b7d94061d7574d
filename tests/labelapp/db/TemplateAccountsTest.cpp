// A template's connection element decides where its query runs, never with
// which account: the installation's account goes only to barcode.txt's
// database; another database gets the account of its [database:NAME]
// section or, on a server, no connection at all. A listener on loopback
// records what the client sends first: the op_connect packet, which carries
// the user name and the first step of the authentication. And a server that
// stops answering during the run is given up after the read time-out.
#include "labelapp/module/p_mymodule.h"
#include "support/FirebirdServer.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>
#include <thread>

namespace {

using testsupport::FirebirdServer;

// Accepts connections and keeps every byte they send until it stops.
class RecordingListener {
public:
    RecordingListener()
    {
        thread_ = std::thread([this] { serve(); });
    }
    ~RecordingListener()
    {
        ending_ = true;
        thread_.join();
    }
    RecordingListener(const RecordingListener&) = delete;
    RecordingListener& operator=(const RecordingListener&) = delete;

    [[nodiscard]] int port() const { return socket_.port(); }
    [[nodiscard]] int connections() const { return connections_; }
    // After the client has given up.
    [[nodiscard]] std::string received() const
    {
        const std::lock_guard lock(mutex_);
        return received_;
    }

private:
    void serve()
    {
        while (!ending_) {
            pollfd p { socket_.fd(), POLLIN, 0 };
            if (poll(&p, 1, 100) <= 0)
                continue;
            const int client = accept(socket_.fd(), nullptr, nullptr);
            if (client < 0)
                continue;
            ++connections_;
            // The first packet, then silence: the client waits for an
            // answer that never comes and gives up (connect time-out).
            for (;;) {
                pollfd c { client, POLLIN, 0 };
                if (poll(&c, 1, 500) <= 0)
                    break;
                char buffer[4096];
                const ssize_t n = read(client, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                const std::lock_guard lock(mutex_);
                received_.append(buffer, static_cast<std::size_t>(n));
            }
            close(client);
        }
    }

    testsupport::LoopbackSocket socket_;
    std::atomic<bool> ending_ = false;
    std::atomic<int> connections_ = 0;
    mutable std::mutex mutex_;
    std::string received_;
    std::thread thread_;
};

class TemplateAccounts : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server_ = new FirebirdServer;
        ASSERT_EQ(server_->start({ { "S1", "Served" } }), "");
    }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }

    // A program folder whose barcode.txt names the test's server, with the
    // installation's account and the sections given in tagpress.ini; the
    // template's query G runs on the connection element naming `database`.
    QStringList run(const std::string& database, const std::string& sections, std::vector<QVariantList>* rows = nullptr)
    {
        const QString dataPage = QStringLiteral(R"(<TfrxFDDatabase Name="Other" DatabaseName="%1"/>
<TfrxFDQuery Name="G" Database="Other" SQL="select item from stock"/>)")
                                     .arg(QString::fromStdString(database).toHtmlEscaped());
        return runTemplate(dataPage, sections, rows);
    }
    QStringList runTemplate(const QString& dataPage, const std::string& sections,
        std::vector<QVariantList>* rows = nullptr, const std::function<void(labelapp::Tmodule&)>& beforeLayout = {})
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        write(folder + QStringLiteral("barcode.txt"), server_->remote("127.0.0.1/") + "\n");
        write(folder + QStringLiteral("tagpress.ini"),
            std::string("[database]\nuser=") + FirebirdServer::kUser + "\npassword=" + FirebirdServer::kPassword
                + "\nconnect_timeout=2\n" + sections);
        labelapp::Tmodule module(folder);
        module.connectToDatabase();
        const QString xml = QStringLiteral(R"(<TfrxReport><TfrxDataPage Name="Data">%1</TfrxDataPage>
<TfrxReportPage Name="Page1"><TfrxMasterData Name="MasterData1" DataSetName="G" Height="20"/></TfrxReportPage>
</TfrxReport>)")
                                .arg(dataPage);
        QBuffer in;
        in.setData(xml.toUtf8());
        in.open(QIODevice::ReadOnly);
        TfrxReport& report = module.frxReport1;
        EXPECT_TRUE(report.LoadFromStream(in));
        if (beforeLayout)
            beforeLayout(module);
        report.PrepareReport();
        if (rows) {
            TfrxDataSet* g = report.FindDataSet(QStringLiteral("G"));
            for (g->First(); !g->Eof(); g->Next())
                rows->push_back({ g->ValueAt(0) });
        }
        return report.Errors();
    }
    static void write(const QString& path, const std::string& text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
    static std::string serverDatabase(const std::string& host) { return server_->remote(host); }

    static inline FirebirdServer* server_ = nullptr;
};

TEST_F(TemplateAccounts, TheInstallationsAccountNeverGoesToADatabaseATemplateNames)
{
    RecordingListener listener;
    const std::string elsewhere = "127.0.0.1/" + std::to_string(listener.port()) + ":/srv/erp.fdb";
    // Without an account of its own: refused before a byte is sent.
    const QStringList refused = run(elsewhere, "");
    ASSERT_EQ(refused.size(), 1) << refused.join(u'\n').toStdString();
    EXPECT_EQ(refused[0].toStdString(),
        "G: Not connected to \"" + elsewhere
            + "\": it is not the database of barcode.txt, and tagpress.ini has no [database:NAME] section whose "
              "database is this one to give the account for it");
    EXPECT_EQ(listener.connections(), 0);

    // With one, that account goes there; not the installation's, not even
    // when its section leaves the user name to the environment the
    // installation's account may come from.
    setenv("ISC_USER", FirebirdServer::kUser, 1);
    setenv("ISC_PASSWORD", FirebirdServer::kPassword, 1);
    const QStringList tried = run(elsewhere,
        "[database:Other]\ndatabase=" + elsewhere
            + "\nuser=shelfreader\npassword=Sh3lf\n[database:Bare]\ndatabase=127.0.0.1/"
            + std::to_string(listener.port()) + ":/srv/bare.fdb\n");
    const QStringList bare = run("127.0.0.1/" + std::to_string(listener.port()) + ":/srv/bare.fdb",
        "[database:Bare]\ndatabase=127.0.0.1/" + std::to_string(listener.port()) + ":/srv/bare.fdb\n");
    unsetenv("ISC_USER");
    unsetenv("ISC_PASSWORD");
    EXPECT_EQ(tried.size(), 1) << "the listener never answers";
    EXPECT_EQ(bare.size(), 1) << "the listener never answers";
    EXPECT_EQ(listener.connections(), 2);
    const std::string sent = listener.received();
    EXPECT_NE(sent.find("shelfreader"), std::string::npos) << "the configured account";
    EXPECT_NE(sent.find("/srv/erp.fdb"), std::string::npos) << "a packet was recorded";
    EXPECT_EQ(sent.find(FirebirdServer::kUser), std::string::npos) << "the installation's user name";
    EXPECT_EQ(sent.find(FirebirdServer::kPassword), std::string::npos) << "the installation's password";
}

TEST_F(TemplateAccounts, TheInstallationsDatabaseAndConfiguredOnesAreRead)
{
    struct Case {
        std::string database;
        std::string sections;
        const char* note;
    };
    const Case cases[] = {
        { "inet://127.0.0.1:" + std::to_string(server_->port()) + "/" + server_->database(), "",
            "barcode.txt's database spelled otherwise: the installation's account" },
        { serverDatabase("localhost/"),
            "[database:Other]\ndatabase=" + serverDatabase("LOCALHOST/") + "\nuser=" + FirebirdServer::kUser
                + "\npassword=" + FirebirdServer::kPassword + "\n",
            "another name of the server, with an account configured for it" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        std::vector<QVariantList> rows;
        EXPECT_EQ(run(c.database, c.sections, &rows).join(u'\n').toStdString(), "");
        EXPECT_EQ(rows, (std::vector<QVariantList> { { QStringLiteral("S1") } }));
    }
}

// The server stops answering after the start (SIGSTOP: it keeps its
// sockets, as a hung server does): the run goes on, each data set with its
// error, the server named once, and the module closes without waiting.
TEST_F(TemplateAccounts, AServerThatStopsAnsweringDuringTheRunIsGivenUp)
{
    const auto start = std::chrono::steady_clock::now();
    const QStringList errors = runTemplate(QStringLiteral(R"(<TfrxFDQuery Name="G" SQL="select item from stock"/>
<TfrxFDQuery Name="H" SQL="select descr1 from stock"/>)"),
        "read_timeout=2\n", nullptr, [](labelapp::Tmodule& module) {
            ASSERT_TRUE(module.FDQuery1.isOpen());
            ASSERT_EQ(kill(server_->pid(), SIGSTOP), 0);
        });
    kill(server_->pid(), SIGCONT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "a bound far below a hang";
    EXPECT_EQ(errors.join(u'\n').toStdString(),
        "G: The database server \"127.0.0.1/" + std::to_string(server_->port())
            + "\" did not answer within 2 seconds ([database] read_timeout)\nH: The ERP database is not connected");
}

} // namespace
