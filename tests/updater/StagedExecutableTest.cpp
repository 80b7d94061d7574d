// The download-and-swap on its own: what the folder holds after each outcome.
#include "updater/StagedExecutable.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

namespace {

using testsupport::FolderState;
using updater::StagedExecutable;

// Each row stages some bytes of a 5000-byte build and installs against an announced size. Only an
// exact match, or -1 (no size), may swap the files. Any other row must throw runtime_error and
// leave the folder exactly as it was snapshotted.
TEST(StagedExecutable, SwapsOnlyACompleteBuild)
{
    const std::string oldBuild = testsupport::buildBytes(3000, 1);
    const std::string olderBuild = testsupport::buildBytes(2000, 2);
    const std::string newBuild = testsupport::buildBytes(5000, 3);
    struct Row {
        const char* name;
        std::int64_t announced; // -1: the server named no size
        std::size_t received;
        bool installs;
    } rows[] = {
        { "size announced and all received", 5000, 5000, true },
        { "no size announced: trusted as received", -1, 5000, true },
        { "fewer bytes than announced", 5000, 4999, false },
        { "more bytes than announced", 4000, 5000, false },
        { "nothing received of an announced size", 5000, 0, false },
    };
    for (const Row& row : rows) {
        testsupport::ScratchFolder scratch;
        const auto folder = scratch.root();
        // Both the installed build and an older backup exist beforehand, so a swap has to replace
        // an existing backup.
        testsupport::writeFile(folder / "Talmora_ERP.exe", oldBuild, 0755);
        testsupport::writeFile(folder / "Talmora_ERPo.exe", olderBuild, 0755);
        const FolderState before = testsupport::snapshot(folder);
        bool threw = false;
        {
            StagedExecutable staged(folder, "Talmora_ERP.exe", "Talmora_ERPo.exe");
            EXPECT_EQ(staged.temporaryPath().parent_path(), folder) << row.name << ": beside the installed file";
            staged.append(newBuild.data(), row.received);
            try {
                staged.install(row.announced);
            } catch (const std::runtime_error&) {
                threw = true;
            }
        }
        // On success the installed name holds the received bytes, still executable. The previous
        // 3000-byte build moves to Talmora_ERPo.exe and replaces the 2000-byte older build.
        const FolderState expected = row.installs
            ? FolderState { { "Talmora_ERP.exe", { newBuild.substr(0, row.received), true } },
                  { "Talmora_ERPo.exe", { oldBuild, true } } }
            : before;
        // The folder check is made regardless of the exception, so a row that throws but still
        // changes files also fails.
        EXPECT_EQ(threw, !row.installs) << row.name;
        EXPECT_EQ(testsupport::snapshot(folder), expected) << row.name;
    }
}

// Destroying the staged object without calling install must remove its temporary file, even though
// the 7-byte append had already created it.
TEST(StagedExecutable, AbandonedDownloadLeavesNoTrace)
{
    testsupport::ScratchFolder scratch;
    testsupport::writeFile(scratch.root() / "Brisk_ERP.exe", "old", 0755);
    const FolderState before = testsupport::snapshot(scratch.root());
    {
        StagedExecutable staged(scratch.root(), "Brisk_ERP.exe", "Talmora_ERPo.exe");
        staged.append("partial", 7);
        EXPECT_TRUE(std::filesystem::exists(staged.temporaryPath()));
    }
    EXPECT_EQ(testsupport::snapshot(scratch.root()), before);
}

} // namespace
