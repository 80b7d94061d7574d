#include "updater/StagedExecutable.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace updater {

namespace fs = std::filesystem;

namespace {

    [[noreturn]] void throwErrno(const std::string& what, int error)
    {
        throw std::system_error(error, std::generic_category(), what);
    }

    [[nodiscard]] mode_t currentUmask()
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
    }

    [[nodiscard]] std::string randomSuffix()
    {
        static std::mt19937_64 engine { std::random_device {}() };
        static constexpr char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::string s(8, 'x');
        for (char& c : s)
            c = digits[engine() % (sizeof digits - 1)];
        return s;
    }

    // Creates a file of a fresh name "<base>.<tag>-XXXXXXXX" with the given
    // permission bits; returns its descriptor.
    int createUnique(const fs::path& base, const char* tag, mode_t mode, fs::path& created)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            fs::path candidate = base;
            candidate += std::string(".") + tag + "-" + randomSuffix();
            const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0) {
                // fchmod, not the open mode: the umask must not strip the executable bit we copy.
                if (::fchmod(fd, mode) != 0) {
                    const int error = errno;
                    ::close(fd);
                    ::unlink(candidate.c_str());
                    throwErrno("cannot set the permissions of " + candidate.string(), error);
                }
                created = candidate;
                return fd;
            }
            if (errno != EEXIST)
                throwErrno("cannot create " + candidate.string(), errno);
        }
        throwErrno("cannot find a free temporary name beside " + base.string(), EEXIST);
    }

    void writeAll(int fd, const char* data, std::size_t size, const fs::path& path)
    {
        while (size > 0) {
            const ssize_t n = ::write(fd, data, size);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throwErrno("cannot write " + path.string(), errno);
            }
            data += n;
            size -= static_cast<std::size_t>(n);
        }
    }

    void syncAndClose(int& fd, const fs::path& path)
    {
        const int syncResult = ::fsync(fd);
        const int syncError = errno;
        const int closeResult = ::close(fd);
        const int closeError = errno;
        fd = -1;
        if (syncResult != 0)
            throwErrno("cannot flush " + path.string(), syncError);
        if (closeResult != 0)
            throwErrno("cannot close " + path.string(), closeError);
    }

    // The renames are only durable once the folder itself is flushed.
    void syncFolder(const fs::path& folder)
    {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }

} // namespace

StagedExecutable::StagedExecutable(fs::path folder, std::string installedName, std::string backupName)
    : FFolder(std::move(folder))
    , FInstalledPath(FFolder / installedName)
    , FBackupPath(FFolder / backupName)
{
    struct stat installed { };
    FMode = ::stat(FInstalledPath.c_str(), &installed) == 0 ? (installed.st_mode & 07777) : (0777 & ~currentUmask());
    FFd = createUnique(FInstalledPath, "download", FMode, FTempPath);
}

StagedExecutable::~StagedExecutable()
{
    if (FFd >= 0)
        ::close(FFd);
    if (!FInstalled && !FTempPath.empty())
        ::unlink(FTempPath.c_str());
}

void StagedExecutable::append(const char* data, std::size_t size)
{
    if (FFd < 0)
        throw std::logic_error("the temporary file is already closed");
    writeAll(FFd, data, size, FTempPath);
    FSize += size;
}

void StagedExecutable::install(std::int64_t expectedSize)
{
    if (FFd < 0)
        throw std::logic_error("the temporary file is already closed");
    if (expectedSize >= 0 && FSize != static_cast<std::uint64_t>(expectedSize))
        throw std::runtime_error(
            "incomplete download: " + std::to_string(FSize) + " of " + std::to_string(expectedSize) + " bytes");
    syncAndClose(FFd, FTempPath);

    // The previous build stays under its own name until the new one replaces it
    // in one rename; a second name for it is made first and becomes the backup
    // only afterwards, so the old backup is kept until the new build is in place.
    fs::path previousCopy;
    try {
        previousCopy = makePreviousBuildCopy();
    } catch (const std::exception&) {
        // No copy of the previous build: the update still goes on (the installed
        // name must end with a complete build), and the old backup stays.
    }

    if (::rename(FTempPath.c_str(), FInstalledPath.c_str()) != 0) {
        const int error = errno;
        if (!previousCopy.empty())
            ::unlink(previousCopy.c_str());
        throwErrno("cannot put the new build in place of " + FInstalledPath.string(), error);
    }
    FInstalled = true;

    if (!previousCopy.empty() && ::rename(previousCopy.c_str(), FBackupPath.c_str()) != 0)
        ::unlink(previousCopy.c_str());
    syncFolder(FFolder);
}

// A hard link where the file system allows it, else a flushed copy. Returns an
// empty path when there is no installed build to keep.
fs::path StagedExecutable::makePreviousBuildCopy() const
{
    struct stat installed { };
    if (::lstat(FInstalledPath.c_str(), &installed) != 0 || !S_ISREG(installed.st_mode))
        return {};
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = FBackupPath;
        candidate += ".keep-" + randomSuffix();
        if (::link(FInstalledPath.c_str(), candidate.c_str()) == 0)
            return candidate;
        if (errno != EEXIST)
            break;
    }

    fs::path copy;
    int out = createUnique(FBackupPath, "keep", installed.st_mode & 07777, copy);
    try {
        const int in = ::open(FInstalledPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            throwErrno("cannot read " + FInstalledPath.string(), errno);
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                const int error = errno;
                ::close(in);
                throwErrno("cannot read " + FInstalledPath.string(), error);
            }
            if (n == 0)
                break;
            writeAll(out, buffer, static_cast<std::size_t>(n), copy);
        }
        ::close(in);
        syncAndClose(out, copy);
    } catch (...) {
        if (out >= 0)
            ::close(out);
        ::unlink(copy.c_str());
        throw;
    }
    return copy;
}

} // namespace updater
