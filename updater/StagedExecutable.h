#pragma once
// Download-and-swap of an executable in the program folder. The new build is
// written to a temporary file beside the installed one; only when it is
// complete and on disk does it take the installed name (one rename, so the
// name always holds a whole build), and only then does the previous build
// become the backup. Any failure leaves the installed executable and the old
// backup as they were and removes the temporary files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>

namespace updater {

class StagedExecutable {
public:
    // Creates the temporary file in folder, with the permission bits of the
    // installed file (a fresh executable's bits when there is none yet).
    // Throws std::system_error when the folder refuses the file.
    StagedExecutable(std::filesystem::path folder, std::string installedName, std::string backupName);
    ~StagedExecutable();
    StagedExecutable(const StagedExecutable&) = delete;
    StagedExecutable& operator=(const StagedExecutable&) = delete;

    // Throws std::system_error on a write error (disk full, ...).
    void append(const char* data, std::size_t size);

    // expectedSize < 0: the server named no size. Throws std::runtime_error
    // for an incomplete file and std::system_error when the file cannot be
    // flushed or put in place; the installed executable is then untouched.
    void install(std::int64_t expectedSize);

    [[nodiscard]] std::uint64_t size() const { return FSize; }
    [[nodiscard]] const std::filesystem::path& temporaryPath() const { return FTempPath; }

private:
    [[nodiscard]] std::filesystem::path makePreviousBuildCopy() const;

    std::filesystem::path FFolder;
    std::filesystem::path FInstalledPath;
    std::filesystem::path FBackupPath;
    std::filesystem::path FTempPath;
    int FFd = -1;
    mode_t FMode = 0;
    std::uint64_t FSize = 0;
    bool FInstalled = false;
};

} // namespace updater
