// The updater window, driven offscreen against a real FTP server on loopback.
// Every run is checked by what the program folder holds afterwards (names,
// bytes, executable bit) and by the state the window is left in.
#include "updater/Unit5.h"

#include "FtpServer.h"
#include "TestFolder.h"
#include "updater/AdvCircularProgress.h"
#include "updater/IdFTP.h"

#include <QApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <set>
#include <sys/fsuid.h>
#include <sys/socket.h>

namespace {

namespace fs = std::filesystem;
using testsupport::FileState;
using testsupport::FolderState;
using updater::TForm5;

constexpr const char* ftpUser = "store";
// Ten characters, with the ones an INI file treats specially.
constexpr const char* ftpPassword = "Kx7;pQ2,wZ";
// This is the path below the server home where builds are served. The window is expected to change
// into it with a single CWD line.
constexpr const char* remoteDir = "httpdocs/talmora/pdf";
// first and second are the two editions the window may update. backup is the single name the
// replaced build moves to, for either edition.
const std::string first = "Talmora_ERP.exe";
const std::string second = "Brisk_ERP.exe";
const std::string backup = "Talmora_ERPo.exe";

// Every build has its own seed and size, so a snapshot comparison shows exactly which build ended
// up under which name.
const std::string newFirst = testsupport::buildBytes(200000, 1);
const std::string newSecond = testsupport::buildBytes(150000, 2);
const std::string oldFirst = testsupport::buildBytes(5000, 3);
const std::string oldSecond = testsupport::buildBytes(6000, 4);
const std::string olderBuild = testsupport::buildBytes(7000, 5);

// Screenshots go into the build tree, not a scratch folder, so they outlive the test's cleanup.
fs::path screenshotFolder()
{
    const fs::path folder = fs::path(TAGPRESS_BINARY_DIR) / "test-out" / "updater";
    fs::create_directories(folder);
    return folder;
}

// Binding to port 0 lets the kernel choose a free loopback port. The socket is closed before
// returning, so nothing listens there and a connection is refused, which the server-not-listening
// row relies on.
int freeLoopbackPort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

// The expected bar position: bytes / 1000, halves to the even neighbour, full from 100,000,000 bytes.
int expectedBar(qint64 bytes)
{
    // Worked example: 1500 bytes gives units 1 and rest 500; units is odd, so it rounds up to 2.
    // 2500 gives units 2, which is even, so it stays 2. 99,999,500 gives 99999, which is odd, so
    // it rounds to 100000.
    qint64 units = bytes / 1000;
    const qint64 rest = bytes % 1000;
    if (rest > 500 || (rest == 500 && units % 2 == 1))
        ++units;
    // The cap keeps 250,000,000 bytes at TForm5::ProgressMax instead of 250000.
    return static_cast<int>(std::min<qint64>(units, TForm5::ProgressMax));
}

// One program folder, one server home and (once started) one server.
struct Scene {
    // scratch is declared first because the home and log initialisers call scratch.root(), and
    // members are initialised in declaration order.
    testsupport::ScratchFolder scratch;
    fs::path program;
    fs::path home = scratch.root() / "home";
    fs::path log = scratch.root() / "ftp.log";
    // Declared last, so it is destroyed first. The FTP server stops before the scratch folder
    // holding its home and log is removed.
    std::unique_ptr<testsupport::FtpServer> server;

    explicit Scene(const std::string& programName = "program")
        : program(scratch.root() / programName)
    {
        fs::create_directories(program);
        // The whole remote folder chain exists up front, so serve only has to write the file.
        fs::create_directories(home / remoteDir);
        // This fixes the mode regardless of the umask. The refusal test changes it later, and
        // ScratchFolder's destructor resets directories to 0755.
        chmod(program.c_str(), 0755);
    }

    void serve(const std::string& name, const std::string& contents)
    {
        testsupport::writeFile(home / remoteDir / name, contents);
    }
    void install(const std::string& name, const std::string& contents, mode_t mode = 0755)
    {
        testsupport::writeFile(program / name, contents, mode);
    }
    // The settings file can only be written once the server exists, because its port is chosen at
    // start. The 2-second default timeout keeps failing rows short.
    void startServer(const testsupport::FtpServerOptions& options = {}, int timeout = 2)
    {
        server = std::make_unique<testsupport::FtpServer>(home, ftpUser, ftpPassword, log, options);
        writeSettings(server->port(), ftpPassword, timeout);
    }
    void writeSettings(int port, const std::string& password, int timeout = 2)
    {
        // The password is written in double quotes so that the comma and semicolon in ftpPassword
        // stay part of the value.
        testsupport::writeFile(program / "versionpull.ini",
            "[server]\nhost=127.0.0.1\nport=" + std::to_string(port) + "\nuser=" + ftpUser + "\npassword=\"" + password
                + "\"\ntimeout=" + std::to_string(timeout) + "\n");
    }
    // The trailing slash matches the form the loader is given in the settings tests.
    [[nodiscard]] QString programFolder() const { return QString::fromStdString(program.string() + "/"); }
    // Counts exact whole-line matches in the server's command log. Before a server is started it
    // returns 0 without reading any file.
    [[nodiscard]] long commandCount(const std::string& line) const
    {
        const auto commands = server ? server->commands() : std::vector<std::string> {};
        return std::count(commands.begin(), commands.end(), line);
    }
};

// Answers the message boxes the window opens, noting what they said.
class MessageBoxWatcher {
public:
    // The bar value and window visibility are recorded at the moment the box is found, so a test
    // can check that the bar is full and the window still open while the message shows.
    struct Seen {
        QString title;
        QString text;
        int bar;
        bool windowVisible;
    };

    explicit MessageBoxWatcher(const TForm5& form)
    {
        // The timer fires every 10 ms on the GUI thread. It keeps firing inside a message box's
        // own modal event loop, which is how a box opened during press gets answered.
        FTimer.setInterval(10);
        QObject::connect(&FTimer, &QTimer::timeout, [this, &form] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Ticks with no modal message box, or with one not yet shown, are skipped.
            if (!box || !box->isVisible())
                return;
            seen.push_back({ box->windowTitle(), box->text(), form.prog->value(), form.isVisible() });
            // Clicking Ok ends the box's modal loop, so the window's code after the message can
            // continue.
            box->button(QMessageBox::Ok)->click();
        });
        FTimer.start();
    }

    std::vector<Seen> seen;

private:
    QTimer FTimer;
};

// Runs one press of the button to its end.
void press(TForm5& form) { QTest::mouseClick(form.RzBitBtn1, Qt::LeftButton); }

void showForm(TForm5& form)
{
    form.show();
    // A failed ASSERT here returns only from this helper; the calling test carries on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
}

// These checks describe the state a window must reach after any attempt: bar at zero, busy
// indicator hidden and stopped, button enabled, no download flagged, and no FTP connection.
// visible says whether the window should still be open.
void expectIdle(const TForm5& form, bool visible, const std::string& row)
{
    EXPECT_EQ(form.isVisible(), visible) << row;
    EXPECT_EQ(form.prog->value(), 0) << row;
    EXPECT_FALSE(form.Animate1->isVisible()) << row;
    EXPECT_FALSE(form.Animate1->Active()) << row;
    EXPECT_TRUE(form.RzBitBtn1->isEnabled()) << row;
    EXPECT_FALSE(form.Downloading()) << row;
    EXPECT_FALSE(form.NMFTP1->Connected()) << row;
}

void expectCompleteShownOnce(const MessageBoxWatcher& boxes, const std::string& row)
{
    // The ASSERT ends the helper before seen[0] would be read from an empty or longer list.
    ASSERT_EQ(boxes.seen.size(), 1u) << row;
    EXPECT_EQ(boxes.seen[0].title, QStringLiteral("versionpull")) << row;
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("complete")) << row;
    EXPECT_EQ(boxes.seen[0].bar, TForm5::ProgressMax) << row << ": the bar is full while the message shows";
    EXPECT_TRUE(boxes.seen[0].windowVisible) << row;
}

FolderState withSettings(FolderState expected, const Scene& scene)
{
    // Scene always writes versionpull.ini into the program folder, so its actual entry is copied
    // into the expected map. at throws if the file is missing.
    expected["versionpull.ini"] = testsupport::snapshot(scene.program).at("versionpull.ini");
    return expected;
}

TEST(Unit5, WindowAsLaidOut)
{
    Scene scene;
    TForm5 form(scene.programFolder());
    showForm(form);

    EXPECT_EQ(form.windowTitle(), QStringLiteral(" Update utilities"));
    EXPECT_EQ(form.size(), QSize(441, 370));
    // primaryScreen may be null, for example with no screen attached. The centring check then does
    // not run, and it allows up to 2 pixels of offset.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QPoint offset = form.frameGeometry().center() - screen->availableGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2) << "centred on the desktop";
    }
    EXPECT_EQ(form.font().pointSize(), 8);
    // The font family is checked only where Wine's Tahoma file is installed; elsewhere only the
    // point size is fixed.
    if (fs::exists("/usr/share/wine/fonts/tahoma.ttf")) {
        EXPECT_EQ(QFontInfo(form.font()).family(), QStringLiteral("Tahoma")) << "Wine's Tahoma (fonts-wine)";
        EXPECT_EQ(QFontInfo(form.Label1->font()).family(), QStringLiteral("Tahoma"));
    }

    EXPECT_EQ(form.prog->geometry(), QRect(2, 40, 417, 13));
    EXPECT_EQ(form.prog->minimum(), 0);
    EXPECT_EQ(form.prog->maximum(), 100000);
    EXPECT_EQ(form.RzBitBtn1->geometry(), QRect(72, 72, 257, 89));
    EXPECT_EQ(form.RzBitBtn1->text(), QStringLiteral("Download Last Version"));
    EXPECT_TRUE(form.RzBitBtn1->hasFocus()) << "first control in tab order";
    const QIcon picture = form.RzBitBtn1->icon();
    const QImage normal = picture.pixmap(32, QIcon::Normal).toImage();
    const QImage disabled = picture.pixmap(32, QIcon::Disabled).toImage();
    EXPECT_FALSE(normal.isNull());
    // The disabled state must have its own image, compared pixel for pixel with the normal one.
    EXPECT_NE(normal, disabled) << "a picture of its own for the disabled state";

    EXPECT_EQ(form.Label1->geometry(), QRect(16, 167, 404, 83));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Do Not Turn Off The Computer And Wait To Finish Download"));
    EXPECT_TRUE(form.Label1->wordWrap());
    EXPECT_TRUE(form.Label1->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(form.Label1->font().bold());
    EXPECT_EQ(form.Label1->font().pixelSize(), 19);
    EXPECT_EQ(form.Label1->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(form.Label1->isVisible());

    EXPECT_EQ(form.Animate1->geometry(), QRect(134, 257, 150, 105));
    EXPECT_EQ(form.Animate1->Interval(), 100);
    EXPECT_EQ(form.Animate1->ActiveColor, QColor(0x9F, 0x9F, 0xFF));
    EXPECT_EQ(form.Animate1->InactiveColor, QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(form.Animate1->TransitionColor, QColor(0x00, 0x00, 0xA0));
    EXPECT_EQ(form.Animate1->ProgressColor, QColor(0x80, 0x00, 0x40));
    expectIdle(form, true, "at start");

    // The idle screenshot is kept for inspection; only a failed save fails the test.
    const QString shot = QString::fromStdString((screenshotFolder() / "versionpull-idle.png").string());
    EXPECT_TRUE(form.grab().save(shot));
}

// NMFTP1Work is called directly with byte counts, with no server involved. Each row sets the bar
// on the same form independently, so the order of rows does not matter.
TEST(Unit5, BarShowsThousandsOfBytesHalfToEven)
{
    struct Row {
        qint64 bytes;
        int bar;
        const char* note;
    } rows[] = {
        { 0, 0, "start" },
        { 499, 0, "below a half" },
        { 500, 0, "half, even neighbour 0" },
        { 501, 1, "above a half" },
        { 1500, 2, "half, even neighbour 2 (the documented example)" },
        { 2500, 2, "half, even neighbour 2 (the documented example)" },
        { 3500, 4, "half, even neighbour 4" },
        { 99999500, 100000, "half below the full bar, even neighbour" },
        { 100000000, 100000, "full at 100,000,000 bytes" },
        { 250000000, 100000, "stays full for a larger file" },
    };
    Scene scene;
    TForm5 form(scene.programFolder());
    for (const Row& row : rows) {
        form.NMFTP1Work(row.bytes);
        EXPECT_EQ(form.prog->value(), row.bar) << row.bytes << " bytes: " << row.note;
    }
}

// Each row installs a set of builds, serves both editions, and presses once. Across the rows, a
// present Brisk_ERP.exe is the one fetched and backed up, and Talmora_ERP.exe is left alone;
// otherwise Talmora_ERP.exe is fetched even when it is absent. The replaced file's permission bits
// carry over to both the new file and the backup.
TEST(Unit5, DownloadsTheEditionFoundAndKeepsThePreviousBuild)
{
    struct Row {
        const char* name;
        FolderState before;
        FolderState after;
        std::string retrieved;
    } rows[] = {
        { "neither executable: the first edition arrives, nothing to back up", {}, { { first, { newFirst, true } } },
            first },
        { "first edition installed: it becomes the backup", { { first, { oldFirst, true } } },
            { { first, { newFirst, true } }, { backup, { oldFirst, true } } }, first },
        { "first edition and an old backup: the old backup is replaced",
            { { first, { oldFirst, true } }, { backup, { olderBuild, true } } },
            { { first, { newFirst, true } }, { backup, { oldFirst, true } } }, first },
        { "both editions: the second edition is updated and backed up",
            { { second, { oldSecond, true } }, { first, { oldFirst, true } }, { backup, { olderBuild, true } } },
            { { second, { newSecond, true } }, { first, { oldFirst, true } }, { backup, { oldSecond, true } } },
            second },
        { "first edition not executable: its permission bits are kept", { { first, { oldFirst, false } } },
            { { first, { newFirst, false } }, { backup, { oldFirst, false } } }, first },
    };
    for (const Row& row : rows) {
        Scene scene;
        for (const auto& [name, file] : row.before)
            scene.install(name, file.contents, file.executable ? 0755 : 0644);
        scene.serve(first, newFirst);
        scene.serve(second, newSecond);
        scene.startServer();
        TForm5 form(scene.programFolder());
        showForm(form);
        MessageBoxWatcher boxes(form);

        press(form);

        EXPECT_EQ(testsupport::snapshot(scene.program), withSettings(row.after, scene)) << row.name;
        expectCompleteShownOnce(boxes, row.name);
        expectIdle(form, false, std::string(row.name) + ": the window closes after success");
        // The server log must show exactly this line once, with the leading double slash.
        EXPECT_EQ(scene.commandCount("CWD //httpdocs/talmora/pdf"), 1) << row.name << ": the folder as written";
        EXPECT_EQ(scene.commandCount("RETR " + row.retrieved), 1) << row.name;
    }
}

// Collects the program's own diagnostics (off by default) while it lives.
class DiagnosticsCapture {
public:
    DiagnosticsCapture()
    {
        // The list is cleared so that messages from an earlier capture in the same process are not
        // counted.
        messages().clear();
        // This turns on the program's versionpull.download debug category, which is otherwise off,
        // so its reasons reach the handler.
        QLoggingCategory::setFilterRules(QStringLiteral("versionpull.download.debug=true"));
        FPrevious = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { messages() << text; });
    }
    ~DiagnosticsCapture()
    {
        // The previous handler and the default filter rules are restored, so later tests log as
        // before.
        qInstallMessageHandler(FPrevious);
        QLoggingCategory::setFilterRules(QString());
    }
    DiagnosticsCapture(const DiagnosticsCapture&) = delete;
    DiagnosticsCapture& operator=(const DiagnosticsCapture&) = delete;

    // The list is a function-local static because QtMessageHandler is a plain function pointer.
    // The installed lambda cannot capture this, so it reaches the list through this static
    // function.
    static QStringList& messages()
    {
        static QStringList list;
        return list;
    }

private:
    QtMessageHandler FPrevious = nullptr;
};

TEST(Unit5, ProgramFolderNameWithBlanksAndAccents)
{
    // The folder name holds blanks and non-ASCII bytes, so the path must survive the conversion
    // from std::string to QString and back into file operations.
    Scene scene("Talmora ERP \xC3\xBC\xC3\xA7");
    scene.install(first, oldFirst);
    scene.serve(first, newFirst);
    scene.startServer();
    TForm5 form(scene.programFolder());
    showForm(form);
    MessageBoxWatcher boxes(form);

    press(form);

    EXPECT_EQ(testsupport::snapshot(scene.program),
        withSettings({ { first, { newFirst, true } }, { backup, { oldFirst, true } } }, scene));
    expectCompleteShownOnce(boxes, "folder name");
}

// Every failed row must leave the folder's snapshot unchanged, show no message box, and return the
// window to idle and still visible. barMoves says whether bytes arrived before the failure. The
// reasons must reach the diagnostics without the password.
TEST(Unit5, FailedAttemptLeavesFolderAndWindowForAnotherTry)
{
    DiagnosticsCapture diagnostics;
    // At 2,000,000 bytes, the drop at 700,000 and the stall at 300,000 both fall in the middle of
    // the transfer, after the bar has moved.
    const std::string large = testsupport::buildBytes(2000000, 6);
    struct Row {
        const char* name;
        std::function<void(Scene&)> setUp;
        bool barMoves;
    } rows[] = {
        { "wrong password",
            [](Scene& s) {
                s.startServer();
                // The server itself accepts the right password; rewriting versionpull.ini
                // afterwards gives the window a wrong one.
                s.writeSettings(s.server->port(), "Wrong12345");
            },
            false },
        { "server not listening", [](Scene& s) { s.writeSettings(freeLoopbackPort(), ftpPassword); }, false },
        { "remote folder missing",
            [](Scene& s) {
                fs::remove_all(s.home / "httpdocs");
                s.startServer();
            },
            false },
        { "remote file missing",
            [](Scene& s) {
                fs::remove(s.home / remoteDir / first);
                s.startServer();
            },
            false },
        { "server drops the connection in the middle of a large transfer",
            [&large](Scene& s) {
                s.serve(first, large);
                // The server sends at 4,000,000 bytes per second and cuts the connection after
                // 700,000 bytes.
                s.startServer({ "drop", 4000000, 700000 });
            },
            true },
        { "server stalls for longer than the read time-out",
            [&large](Scene& s) {
                s.serve(first, large);
                // Not 1 s: libcurl may look at a new data connection only
                // after a second, which would end the transfer before it began.
                s.startServer({ "stall", 0, 300000 }, 2);
            },
            true },
    };
    for (const Row& row : rows) {
        Scene scene;
        scene.install(first, oldFirst);
        scene.install(backup, olderBuild);
        scene.serve(first, newFirst);
        row.setUp(scene);
        const FolderState before = testsupport::snapshot(scene.program);
        TForm5 form(scene.programFolder());
        showForm(form);
        MessageBoxWatcher boxes(form);
        int highestBar = 0;
        // The bar is back at zero once the attempt ends, so this running maximum over the Work
        // signals is the only record of whether it moved.
        QObject::connect(
            form.NMFTP1, &updater::TIdFTP::Work, &form, [&] { highestBar = std::max(highestBar, form.prog->value()); });

        press(form);

        EXPECT_EQ(testsupport::snapshot(scene.program), before) << row.name;
        EXPECT_TRUE(boxes.seen.empty()) << row.name << ": failures are silent";
        expectIdle(form, true, row.name);
        EXPECT_EQ(highestBar > 0, row.barMoves) << row.name;
    }
    // The reasons are there for an administrator, and the password is not.
    EXPECT_TRUE(DiagnosticsCapture::messages().filter(QStringLiteral("download ended")).size()
        >= static_cast<qsizetype>(std::size(rows)));
    for (const QString& message : DiagnosticsCapture::messages())
        EXPECT_FALSE(message.contains(QLatin1String(ftpPassword))) << message.toStdString();
}

// The first press fails and leaves the window idle. The second press succeeds only if the settings
// are read again on each press, with the environment overriding the file's password. Two USER
// lines in the log prove there were two logins.
TEST(Unit5, SecondAttemptSucceedsOnceTheSettingsAreRight)
{
    Scene scene;
    scene.install(first, oldFirst);
    scene.serve(first, newFirst);
    scene.startServer();
    scene.writeSettings(scene.server->port(), "Wrong12345");
    TForm5 form(scene.programFolder());
    showForm(form);
    MessageBoxWatcher boxes(form);

    press(form);
    expectIdle(form, true, "after the refused login");
    // The environment mends the file's password for the second press.
    setenv("VERSIONPULL_PASSWORD", ftpPassword, 1);
    press(form);
    // The variable is removed so it cannot reach later tests in the same process.
    unsetenv("VERSIONPULL_PASSWORD");

    EXPECT_EQ(scene.commandCount(std::string("USER ") + ftpUser), 2);
    EXPECT_EQ(testsupport::snapshot(scene.program),
        withSettings({ { first, { newFirst, true } }, { backup, { oldFirst, true } } }, scene));
    expectCompleteShownOnce(boxes, "second try");
    expectIdle(form, false, "second try");
}

// Acts, for this thread's file accesses only, as an unprivileged user. Tests
// run as root in CI, and root writes into a read-only folder; the file-system
// identity drops the privileges that ignore permission bits while the rest of
// the process (the server, the window) goes on as before.
class ActAsUnprivileged {
public:
    ActAsUnprivileged()
    {
        // A non-root process is already bound by permission bits, so nothing is changed and the
        // destructor does nothing.
        if (geteuid() != 0)
            return;
        setfsgid(65534);
        setfsuid(65534);
        FActive = true;
    }
    ~ActAsUnprivileged()
    {
        // The file-system ids are restored only if they were changed, user id first, then group
        // id, the reverse of the order they were set.
        if (FActive) {
            setfsuid(0);
            setfsgid(0);
        }
    }
    ActAsUnprivileged(const ActAsUnprivileged&) = delete;
    ActAsUnprivileged& operator=(const ActAsUnprivileged&) = delete;

private:
    bool FActive = false;
};

// Read-only folder (0555): the new file cannot even be created, so no RETR is sent. Sticky
// world-writable folder (01777) holding root's files: the download runs once, but renaming another
// user's file is refused. In both rows, nothing in the folder may change.
TEST(Unit5, RefusedWriteOrRenameLeavesFolderAsItWas)
{
    struct Row {
        const char* name;
        mode_t folderMode;
        bool needsRoot; // another user's files are only to be had as root
        int retrievals; // the new file is made before the transfer starts
        std::function<bool(const fs::path&)> refused; // proves the folder really refuses, as the acting user
    } rows[] = {
        { "read-only folder: the new file cannot be written", 0555, false, 0,
            [](const fs::path& folder) {
                // O_EXCL creates a fresh probe file, which is removed again if creation succeeded,
                // so the check leaves the folder as it was.
                const int fd = open((folder / "probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                if (fd >= 0) {
                    close(fd);
                    unlink((folder / "probe").c_str());
                }
                return fd < 0;
            } },
        { "sticky folder of another user's files: the rename is refused", 01777, true, 1,
            [](const fs::path& folder) {
                // EPERM is required so that a rename failing for another reason does not count as
                // the sticky-bit refusal.
                return rename((folder / first).c_str(), (folder / "probe").c_str()) != 0 && errno == EPERM;
            } },
    };
    for (const Row& row : rows) {
        if (row.needsRoot && geteuid() != 0) {
            std::cout << "skipped without root: " << row.name << "\n";
            continue;
        }
        Scene scene;
        scene.install(first, oldFirst);
        scene.install(backup, olderBuild);
        scene.serve(first, newFirst);
        scene.startServer();
        // The mode changes only after the installs and the settings file are written, since
        // writing them may be refused afterwards.
        chmod(scene.program.c_str(), row.folderMode);
        const FolderState before = testsupport::snapshot(scene.program);
        TForm5 form(scene.programFolder());
        showForm(form);
        MessageBoxWatcher boxes(form);
        {
            // Only the probe and the press run under the unprivileged file-system identity; the
            // checks after the block run with the full identity again.
            ActAsUnprivileged identity;
            // This proves the folder refuses the acting identity, so a row cannot pass merely
            // because root ignores permission bits.
            ASSERT_TRUE(row.refused(scene.program)) << row.name << ": the folder must really refuse";
            press(form);
        }
        EXPECT_EQ(scene.commandCount("RETR " + first), row.retrievals) << row.name;
        EXPECT_EQ(testsupport::snapshot(scene.program), before) << row.name;
        EXPECT_TRUE(boxes.seen.empty()) << row.name;
        expectIdle(form, true, row.name);
    }
}

// The server throttles to 4,000,000 bytes per second, so the 3,141,593-byte build arrives through
// many Work signals. Each recorded event must show the bar at expectedBar of its byte count with
// the busy indicator running. The run must produce at least 10 events and at least 8 distinct bar
// values, and the indicator position must advance by at least 3.
TEST(Unit5, ProgressFollowsTheBytesOfALargeTransferWhileTheWindowRepaints)
{
    Scene scene;
    const std::string build = testsupport::buildBytes(3141593, 7);
    scene.install(first, oldFirst);
    scene.serve(first, build);
    scene.startServer({ "throttle", 4000000, 0 });
    TForm5 form(scene.programFolder());
    showForm(form);
    MessageBoxWatcher boxes(form);

    struct Event {
        qint64 bytes;
        int bar;
        int indicatorStep;
        bool indicatorRunning;
    };
    std::vector<Event> events;
    bool shot = false;
    QObject::connect(form.NMFTP1, &updater::TIdFTP::Work, &form, [&](qint64 bytes) {
        events.push_back({ bytes, form.prog->value(), form.Animate1->Position(),
            form.Animate1->isVisible() && form.Animate1->Active() });
        // One screenshot is taken once more than 1,600,000 bytes have arrived, about halfway
        // through; the flag keeps it to a single shot.
        if (!shot && bytes > 1600000) {
            shot = true;
            const auto file = (screenshotFolder() / "versionpull-downloading.png").string();
            EXPECT_TRUE(form.grab().save(QString::fromStdString(file)));
        }
    });

    press(form);

    ASSERT_GE(events.size(), 10u);
    std::set<int> barValues;
    for (const Event& e : events) {
        EXPECT_EQ(e.bar, expectedBar(e.bytes)) << e.bytes << " bytes";
        EXPECT_TRUE(e.indicatorRunning) << e.bytes << " bytes";
        barValues.insert(e.bar);
    }
    EXPECT_GE(barValues.size(), 8u) << "the bar moves during the transfer";
    // The last event must report every byte of the file, so the final progress update covers the
    // whole build.
    EXPECT_EQ(events.back().bytes, static_cast<qint64>(build.size()));
    EXPECT_GE(events.back().indicatorStep - events.front().indicatorStep, 3) << "the busy indicator turns";
    EXPECT_TRUE(shot);
    expectCompleteShownOnce(boxes, "large transfer");
    EXPECT_EQ(testsupport::snapshot(scene.program),
        withSettings({ { first, { build, true } }, { backup, { oldFirst, true } } }, scene));
}

// The button is pressed twice from inside the Work handler while the transfer runs. Both presses
// must be ignored, which the log shows as a single USER and a single RETR.
TEST(Unit5, SecondPressDuringTheTransferDoesNothing)
{
    Scene scene;
    const std::string build = testsupport::buildBytes(1500000, 8);
    scene.install(first, oldFirst);
    scene.serve(first, build);
    scene.startServer({ "throttle", 4000000, 0 });
    TForm5 form(scene.programFolder());
    showForm(form);
    MessageBoxWatcher boxes(form);
    int pressesDuringTransfer = 0;
    QObject::connect(form.NMFTP1, &updater::TIdFTP::Work, &form, [&](qint64 bytes) {
        // The bytes > 0 condition makes the presses land after the transfer has begun; the limit
        // of 2 stops a press on every later event.
        if (bytes > 0 && pressesDuringTransfer < 2) {
            ++pressesDuringTransfer;
            press(form);
            EXPECT_TRUE(form.Downloading());
        }
    });

    press(form);

    EXPECT_EQ(pressesDuringTransfer, 2);
    EXPECT_EQ(scene.commandCount(std::string("USER ") + ftpUser), 1) << "one login";
    EXPECT_EQ(scene.commandCount("RETR " + first), 1) << "one transfer";
    expectCompleteShownOnce(boxes, "second press");
    EXPECT_EQ(testsupport::snapshot(scene.program),
        withSettings({ { first, { build, true } }, { backup, { oldFirst, true } } }, scene));
    expectIdle(form, false, "second press");
}

// close() must return false while the transfer runs, and the window must stay visible. After the
// transfer ends the window closes in both rows. A completed transfer installs the build and shows
// the message; a drop at 600,000 bytes leaves the folder unchanged and shows nothing.
TEST(Unit5, CloseRequestDuringTheTransferWaitsForItsEnd)
{
    const std::string build = testsupport::buildBytes(1500000, 9);
    struct Row {
        const char* name;
        testsupport::FtpServerOptions server;
        bool succeeds;
    } rows[] = {
        { "transfer completes: the build is installed, then the window closes", { "throttle", 4000000, 0 }, true },
        { "transfer breaks off: the folder is kept, then the window closes", { "drop", 4000000, 600000 }, false },
    };
    for (const Row& row : rows) {
        Scene scene;
        scene.install(first, oldFirst);
        scene.install(backup, olderBuild);
        scene.serve(first, build);
        scene.startServer(row.server);
        const FolderState before = testsupport::snapshot(scene.program);
        TForm5 form(scene.programFolder());
        showForm(form);
        MessageBoxWatcher boxes(form);
        int closeRequests = 0;
        QObject::connect(form.NMFTP1, &updater::TIdFTP::Work, &form, [&](qint64 bytes) {
            if (bytes > 0 && closeRequests == 0) {
                ++closeRequests;
                EXPECT_FALSE(form.close()) << row.name << ": not while the transfer runs";
                EXPECT_TRUE(form.isVisible()) << row.name;
            }
        });

        press(form);

        EXPECT_EQ(closeRequests, 1) << row.name;
        if (row.succeeds) {
            expectCompleteShownOnce(boxes, row.name);
            EXPECT_EQ(testsupport::snapshot(scene.program),
                withSettings({ { first, { build, true } }, { backup, { oldFirst, true } } }, scene))
                << row.name;
        } else {
            EXPECT_TRUE(boxes.seen.empty()) << row.name;
            EXPECT_EQ(testsupport::snapshot(scene.program), before) << row.name;
        }
        // The window is expected to be closed in both rows, so the close request made during the
        // transfer is carried out once it ends, whichever way it ends.
        expectIdle(form, false, row.name);
    }
}

} // namespace
