// The window as a program: SIGTERM and SIGINT close it, also once the
// database client (whose own handlers would take them) is loaded and
// attached.
#include "support/Spawn.h"
#include "tools/tagpress-batch/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

// True once `pid` has `file` open (within `seconds`).
bool hasOpen(pid_t pid, const QString& file, int seconds)
{
    const QString target = QFileInfo(file).canonicalFilePath();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(WindowSignals, SigtermOrSigintClosesTheWindowOnceTheDatabaseIsOpen)
{
    for (const auto& [signal, expected] : { std::pair { SIGTERM, 143 }, std::pair { SIGINT, 130 } }) {
        SCOPED_TRACE(signal);
        testsupport::ProgramFolder f;
        f.useStockDatabase();
        f.write(QStringLiteral("ttt.txt"), "item\tbarcode\tqty\nA\t590123412345\t1\n");
        f.useTemplate("demo/EN/barcodeqr.fr3");
        // The window reads the folder its executable lies in.
        const QString program = f.path(QStringLiteral("tagpress"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAGPRESS_BINARY_DIR "/labelapp/app/tagpress"), program));
        const pid_t pid = testsupport::spawnQuietly({ program.toStdString() });
        ASSERT_NE(pid, 0);
        ASSERT_TRUE(hasOpen(pid, f.path(QStringLiteral("erp.fdb")), 60));
        ::kill(pid, signal);
        EXPECT_EQ(testsupport::exitStatusWithin(pid, 10), expected);
    }
}

} // namespace
