// What a run delivers: everything or, when it fails, nothing. A run with
// errors, one without labels, one on a full disk and one stopped by a
// signal each leave the old output as it was and send no mail.
#include "report/SmtpServer.h"
#include "support/Process.h"
#include "support/Spawn.h"
#include "tools/tagpress-batch/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using testsupport::ProgramFolder;

// Tab-separated item list: a header row followed by two items.
const QByteArray kItems = "item\tbarcode\tqty\tprice\n"
                          "A1\t590123412345\t2\t1.5\n"
                          "B2\t4006381333931\t1\t2\n";

// An unreadable or absent file reads as "<missing>", so a check against "old" fails rather than
// matching an empty result.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList filesIn(const QString& dir)
{
    // Hidden entries are listed too, so a dot-named file left behind would show; sorting by name
    // gives the lists a fixed order to compare.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Mail settings through the environment, for one test.
class MailTo {
public:
    // Overwrites any existing values; the port is the one the test's server listens on.
    explicit MailTo(int port)
    {
        setenv("TAGPRESS_MAIL_HOST", "127.0.0.1", 1);
        setenv("TAGPRESS_MAIL_PORT", std::to_string(port).c_str(), 1);
        setenv("TAGPRESS_MAIL_FROM", "batch@example.com", 1);
    }
    // Unsetting on destruction keeps these settings from reaching later tests; copying is deleted
    // so only one object unsets them.
    ~MailTo()
    {
        unsetenv("TAGPRESS_MAIL_HOST");
        unsetenv("TAGPRESS_MAIL_PORT");
        unsetenv("TAGPRESS_MAIL_FROM");
    }
    MailTo(const MailTo&) = delete;
    MailTo& operator=(const MailTo&) = delete;
};

// The Ratio memo's text cannot be evaluated, which the first test expects to see reported as
// "Ratio: " with exit code 1.
const QByteArray kDivisionTemplate
    = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport>\n <TfrxReportPage>\n"
      "  <TfrxMasterData Name=\"Labels\" DataSetName=\"frxsttemp\" Width=\"200\" Height=\"40\">\n"
      "   <TfrxMemoView Name=\"Item\" Width=\"200\" Height=\"20\" Text=\"[&lt;frxsttemp.ITEM&gt;]\"/>\n"
      "   <TfrxMemoView Name=\"Ratio\" Top=\"20\" Width=\"200\" Height=\"20\" Text=\"[1 div 0]\"/>\n"
      "  </TfrxMasterData>\n </TfrxReportPage>\n</TfrxReport>\n";

TEST(BatchDelivery, ARunWithErrorsReplacesNoFileAndSendsNoMailUnlessKeepGoing)
{
    ProgramFolder f;
    f.useStockDatabase();
    f.write(QStringLiteral("ttt.txt"), kItems);
    f.write(QStringLiteral("EN/barcodeqr.fr3"), kDivisionTemplate);
    QTemporaryDir spool;
    testsupport::SmtpServer server(spool.path());
    const MailTo mail(server.port());
    const QString out = f.path(QStringLiteral("out.pdf"));
    f.write(QStringLiteral("out.pdf"), "old");

    // Once without and once with --mail-to: both runs must exit 1, keep the old output and leave
    // the server with no message.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>> {
             { "-o", out.toStdString() }, { "--mail-to", "stock@example.com", "-o", out.toStdString() } }) {
        const auto r = f.run(args);
        ASSERT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("tagpress-batch: Ratio: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing was written or sent"), std::string::npos) << r.err;
        EXPECT_EQ(contents(out), QByteArray("old"));
        EXPECT_EQ(server.messages().size(), 0);
    }

    // Asked for, the labels go out all the same; the status still fails.
    const auto r = f.run({ "--keep-going", "--mail-to", "stock@example.com", "-o", out.toStdString() });
    ASSERT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(contents(out).startsWith("%PDF-"));
    EXPECT_EQ(server.messages().size(), 1);
    // After the run that did deliver, no name containing ".part" may remain in the program folder.
    EXPECT_EQ(filesIn(f.path(QStringLiteral("."))).filter(QStringLiteral(".part")), QStringList());
}

TEST(BatchDelivery, AStartUpErrorDeliversNothingUnlessKeepGoingAndAWarningDeliversAsUsual)
{
    ProgramFolder f; // no barcode.txt: a start-up error
    f.write(QStringLiteral("ttt.txt"), kItems);
    f.useTemplate("demo/EN/barcodeqr.fr3");
    const QString out = f.path(QStringLiteral("out.pdf"));
    f.write(QStringLiteral("out.pdf"), "old");
    auto r = f.run({ "-o", out.toStdString() });
    // Exit code 3 marks the start-up error, and it stays 3 with --keep-going even though the PDF
    // is then written.
    ASSERT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("nothing was written or sent"), std::string::npos) << r.err;
    EXPECT_EQ(contents(out), QByteArray("old"));
    r = f.run({ "-o", out.toStdString(), "--keep-going" });
    ASSERT_EQ(r.exitCode, 3) << r.err;
    EXPECT_TRUE(contents(out).startsWith("%PDF-"));

    // A property the engine does not know changes nothing printed.
    f.useStockDatabase();
    // Removed so the PDF check below cannot pass on the file the --keep-going run wrote.
    QFile::remove(out);
    QByteArray withUnknown = kDivisionTemplate;
    // The failing expression becomes plain text beside an unknown attribute, so the run must exit
    // 0 with only a warning naming Shimmer.
    withUnknown.replace("Text=\"[1 div 0]\"", "Text=\"x\" Shimmer=\"3\"");
    f.write(QStringLiteral("EN/barcodeqr.fr3"), withUnknown);
    r = f.run({ "-o", out.toStdString() });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("Shimmer"), std::string::npos) << r.err;
    EXPECT_TRUE(contents(out).startsWith("%PDF-"));
}

TEST(BatchDelivery, ARunThatMakesNoLabelSaysSoAndDeliversNothing)
{
    ProgramFolder f;
    f.useStockDatabase();
    f.useTemplate("demo/EN/barcodeqr.fr3");
    QTemporaryDir spool;
    testsupport::SmtpServer server(spool.path());
    const MailTo mail(server.port());
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919 + 13) % 251 + 1);
    const struct {
        const char* name;
        QByteArray list;
    } cases[] = {
        { "empty", "" },
        { "header only", "item\tbarcode\tqty\n" },
        { "no copies", "item\tbarcode\tqty\nA\t590123412345\t0\nB\t4006381333931\t-2\n" },
        { "binary garbage", garbage },
    };
    const QString out = f.path(QStringLiteral("out.pdf"));
    f.write(QStringLiteral("out.pdf"), "old");
    // Even with --keep-going, each case must exit 1 with "no labels to print", keep the old file
    // and send no mail.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.write(QStringLiteral("ttt.txt"), c.list);
        const auto r = f.run({ "-o", out.toStdString(), "--mail-to", "stock@example.com", "--keep-going" });
        ASSERT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("no labels to print"), std::string::npos) << r.err;
        EXPECT_EQ(contents(out), QByteArray("old"));
        EXPECT_EQ(server.messages().size(), 0);
    }
}

TEST(BatchDelivery, ANulCharacterThatCutsTheListIsAWarningNamingItsLine)
{
    ProgramFolder f;
    f.useStockDatabase();
    // The explicit size keeps the bytes past the embedded NUL, which constructing from a plain
    // char pointer would drop.
    f.write(QStringLiteral("ttt.txt"), QByteArray("item\tbarcode\tqty\nA\tX1\t1\nB\tX2\x00\t1\nC\tX3\t1\n", 40));
    const auto r = f.run({ "--records" });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err,
        "tagpress-batch: warning: line 3 of the item list holds a NUL character: the list ends there, the lines "
        "after it are not read\n");
    EXPECT_EQ(r.out, "X1\t\tA\t1\t0\t\t\t\t\t\t0\t\t\n");
}

// A 64 KiB file system for one test; empty when mounting is not permitted.
class SmallFileSystem {
public:
    // Mounting needs privileges; on failure mounted_ stays false and the test skips. dir_ is
    // declared first, so the directory exists before the mount and is removed only after the
    // unmount in the destructor.
    SmallFileSystem()
    {
        if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, "size=64k") == 0)
            mounted_ = true;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount(QFile::encodeName(dir_.path()).constData());
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    [[nodiscard]] bool mounted() const { return mounted_; }
    [[nodiscard]] QString path(const QString& name) const { return dir_.filePath(name); }
    // Fills the file system until `room` bytes are left.
    void leave(qint64 room) const
    {
        const QByteArray filler = path(QStringLiteral("filler")).toLocal8Bit();
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        off_t size = 0;
        // Writes 4096-byte blocks until one falls short; only whole blocks are counted, and the
        // truncation below also cuts any partial tail.
        while (::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size()))
            size += static_cast<off_t>(block.size());
        // If 15 blocks fit, size is 61440 and the file is cut to 53248, freeing 8192 bytes; max
        // keeps the length from going negative when room exceeds what was written.
        ASSERT_EQ(::ftruncate(fd, std::max<off_t>(0, size - room)), 0);
        ::close(fd);
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

TEST(BatchDelivery, AFullDiskFailsEveryFormatWithTheSystemsReasonAndKeepsTheOldFile)
{
    ProgramFolder f;
    f.useStockDatabase();
    f.useTemplate("demo/EN/barcodeqr.fr3");
    QByteArray items = "item\tbarcode\tqty\tprice\n";
    for (int i = 0; i < 30; ++i)
        items += "ITEM" + QByteArray::number(i) + "\t59" + QByteArray::number(1000000000 + i * 7919) + "\t1\t"
            + QByteArray::number(i) + ".25\n";
    f.write(QStringLiteral("ttt.txt"), items);
    for (const char* format : { "pdf", "png", "svg", "html", "xml", "xlsx", "zpl" }) {
        SCOPED_TRACE(format);
        // A fresh file system for each format, so every run starts from the same free space; if
        // mounting is refused on the first pass, the whole test skips.
        const SmallFileSystem disk;
        if (!disk.mounted())
            GTEST_SKIP() << "mounting a tmpfs is not permitted here";
        const QString out = disk.path(QStringLiteral("labels.") + QString::fromLatin1(format));
        {
            QFile old(out);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        // The test expects writing labels for 30 items to need more than the 8192 bytes left,
        // whatever the format.
        disk.leave(8192);
        // ZPL gets 203 dpi, the other formats 300.
        const auto r = f.run({ "-o", out.toStdString(), "--dpi", std::string(format) == "zpl" ? "203" : "300" });
        ASSERT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
        EXPECT_NE(
            r.err.find("Cannot write file \"" + disk.path(QStringLiteral("labels")).toStdString()), std::string::npos)
            << r.err;
        EXPECT_EQ(contents(out), QByteArray("old"));
        // Only the filler and the untouched old file may remain: the failed write must leave no
        // staging file.
        EXPECT_EQ(filesIn(disk.path(QStringLiteral("."))),
            QStringList({ "filler", "labels." + QString::fromLatin1(format) }));
    }
}

// A mail server that takes the connection and never answers: the run
// waits in the mail step until it is stopped.
class SilentServer {
public:
    SilentServer()
    {
        // SOCK_CLOEXEC keeps this socket from being inherited by the spawned program.
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The zeroed address has port 0, so the kernel picks a free port, which getsockname reads
        // back; any failure leaves port_ at 0, which the test checks.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(fd_, 4) == 0
            && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    [[nodiscard]] int port() const { return port_; }
    // True once a client has connected (within `seconds`).
    [[nodiscard]] bool connected(int seconds) const
    {
        // A pending connection makes the listening socket readable; it is never accepted here, so
        // the client is left without a reply. poll returns 0 on timeout and -1 on error, both of
        // which give false.
        pollfd p { fd_, POLLIN, 0 };
        return ::poll(&p, 1, seconds * 1000) == 1;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(BatchDelivery, ASignalStopsTheRunWithNothingWrittenSentOrLeftBehind)
{
    ProgramFolder f;
    f.useStockDatabase(); // the database client and its signal handlers are loaded
    f.write(QStringLiteral("ttt.txt"), kItems);
    f.useTemplate("demo/EN/barcodeqr.fr3");
    // SIGKILL cannot be caught: the staged file has no name to leave behind.
    for (const auto& [signal, expected] :
        { std::pair { SIGTERM, 143 }, std::pair { SIGINT, 130 }, std::pair { SIGKILL, -1 } }) {
        SCOPED_TRACE(signal);
        // A new server for each signal, so each run connects to its own listener.
        const SilentServer server;
        ASSERT_NE(server.port(), 0);
        const MailTo mail(server.port());
        const QString out = f.path(QStringLiteral("out.pdf"));
        const pid_t pid = testsupport::spawnQuietly(
            { testsupport::kBatch, "--folder", f.folder(), "-o", out.toStdString(), "--mail-to", "a@example.com" });
        ASSERT_NE(pid, 0);
        // The labels are laid out and staged, and the mail is on its way.
        ASSERT_TRUE(server.connected(60));
        ::kill(pid, signal);
        EXPECT_EQ(testsupport::exitStatusWithin(pid, 10), expected);
        // Neither the output nor any file whose name contains out.pdf may remain in the program
        // folder.
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_EQ(filesIn(f.path(QStringLiteral("."))).filter(QStringLiteral("out.pdf")), QStringList());
    }
}

} // namespace
