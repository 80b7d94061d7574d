// Hidden names start with a dot and end in ".part" plus a random tag, so
// they stay out of the way of file lists and never meet a user's file.
#include "report/export/frxExportFiles.h"

#include "report/export/frxExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kNameAttempts = 16;
// Unnamed files stay open until Commit; past this many (a long run of page
// files) the rest are staged under hidden names, to keep descriptors free.
constexpr std::size_t kMaxUnnamed = 256;
constexpr qsizetype kBufferSize = 64 * 1024;

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString tempNameFor(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.dir().filePath(QStringLiteral(".%1.%2.part")
                                   .arg(info.fileName())
                                   .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
}

QString procPath(int fd) { return QStringLiteral("/proc/self/fd/%1").arg(fd); }

// An unnamed file is linked in through /proc: without it, hidden names.
bool unnamedFilesLinkable()
{
    static const bool linkable = ::access("/proc/self/fd", F_OK) == 0;
    return linkable;
}

// A write-only device over a staged file that keeps the first error the
// file system gives: writers such as the SVG generator and the picture
// writers go on after a failed write, so their own result cannot be trusted
// to tell a short file.
class StagedDevice : public QIODevice {
public:
    explicit StagedDevice(int fd)
        : fd_(fd)
    {
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    [[nodiscard]] int Error() const { return error_; }
    // Writes what is buffered and brings the file to the disk.
    bool Finish()
    {
        if (!flushBuffer())
            return false;
        if (::fsync(fd_) != 0 && errno != EINVAL) // EINVAL: a file that needs none
            return fail(errno);
        return true;
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return std::max(end_, start_ + buffer_.size()); }
    bool seek(qint64 pos) override
    {
        if (!flushBuffer())
            return false;
        QIODevice::seek(pos);
        start_ = pos;
        return true;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (error_ != 0)
            return -1;
        buffer_.append(data, size);
        if (buffer_.size() >= kBufferSize && !flushBuffer())
            return -1;
        return size;
    }

private:
    bool fail(int error)
    {
        if (error_ == 0) {
            error_ = error;
            setErrorString(systemError(error));
        }
        return false;
    }
    bool flushBuffer()
    {
        if (error_ != 0)
            return false;
        qsizetype done = 0;
        while (done < buffer_.size()) {
            const ssize_t n = ::pwrite(fd_, buffer_.constData() + done, static_cast<std::size_t>(buffer_.size() - done),
                static_cast<off_t>(start_ + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return fail(n < 0 ? errno : ENOSPC);
            done += n;
        }
        start_ += done;
        end_ = std::max(end_, start_);
        buffer_.clear();
        return true;
    }

    int fd_;
    QByteArray buffer_;
    qint64 start_ = 0; // file offset of the buffer's first byte
    qint64 end_ = 0;
    int error_ = 0;
};

bool closeChecked(int& fd)
{
    const int rc = ::close(fd);
    fd = -1;
    return rc == 0 || errno == EINTR;
}

} // namespace

namespace report {

ExportFiles::~ExportFiles() { Discard(); }

bool ExportFiles::stage(const QString& fileName, Staged& staged, QString& error)
{
    const QFileInfo info(fileName);
    if (info.fileName().isEmpty()) {
        error = QStringLiteral("Cannot create file \"%1\". The name is no file name").arg(fileName);
        return false;
    }
    staged.finalName = fileName;
    const QByteArray folder = QFile::encodeName(info.dir().path());
    const auto unnamed = std::count_if(staged_.begin(), staged_.end(), [](const Staged& s) { return s.fd >= 0; });
    int failure = 0;
    if (unnamedFilesLinkable() && static_cast<std::size_t>(unnamed) < kMaxUnnamed) {
        staged.fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (staged.fd >= 0)
            return true;
        failure = errno;
    }
    // No unnamed files here (or no descriptors to spare): a hidden name.
    if (failure == 0 || failure == EOPNOTSUPP || failure == EISDIR || failure == EINVAL || failure == EMFILE) {
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            staged.tempName = tempNameFor(fileName);
            staged.fd = ::open(QFile::encodeName(staged.tempName).constData(),
                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (staged.fd >= 0)
                return true;
            failure = errno;
            if (failure != EEXIST)
                break; // not a clash of random names: a real failure
        }
        staged.tempName.clear();
    }
    error = QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, systemError(failure));
    return false;
}

bool ExportFiles::Write(const QString& fileName, const Writer& write, QString& error)
{
    Staged staged;
    if (!stage(fileName, staged, error))
        return false;
    // The writer may stage files of its own (a page's pictures): the entry
    // is found again by its place afterwards.
    const std::size_t index = staged_.size();
    staged_.push_back(staged);
    QString reason;
    bool ok = false;
    {
        StagedDevice device(staged.fd);
        ok = write(device, reason) && device.Finish();
        // The file system's reason comes first: the writer's own is often
        // a consequence ("Unknown error").
        if (device.Error() != 0) {
            ok = false;
            reason = device.errorString();
        }
    }
    Staged& s = staged_[index];
    if (ok && !s.tempName.isEmpty() && !closeChecked(s.fd))
        ok = false, reason = systemError(errno);
    if (!ok) {
        error = QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, reason);
        return false;
    }
    s.synced = true; // Finish brought it to the disk
    return true;
}

QString ExportFiles::Reserve(const QString& fileName, QString& error)
{
    Staged staged;
    if (!stage(fileName, staged, error))
        return {};
    staged_.push_back(staged);
    if (staged.tempName.isEmpty())
        return procPath(staged.fd); // the writer opens the unnamed file through /proc
    ::close(staged_.back().fd);
    staged_.back().fd = -1;
    return staged.tempName;
}

void ExportFiles::Owns(const QString& folder, const QRegularExpression& pattern)
{
    owned_.push_back({ folder, pattern });
}

bool ExportFiles::Commit(QString& error)
{
    const auto failed = [&](const Staged& s, int code) {
        error = QStringLiteral("Cannot write file \"%1\". %2").arg(s.finalName, systemError(code));
        Discard();
        return false;
    };
    // Every file reaches the disk before any is put in place: after a crash
    // the chosen names hold the old files or complete new ones. Write has
    // brought its files there; those a writer filled by path go now.
    for (const Staged& s : staged_) {
        if (s.synced)
            continue;
        if (s.fd >= 0) {
            if (::fsync(s.fd) != 0 && errno != EINVAL)
                return failed(s, errno);
            continue;
        }
        const int fd = ::open(QFile::encodeName(s.tempName).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            return failed(s, errno);
        const int rc = ::fsync(fd);
        const int code = errno;
        ::close(fd);
        if (rc != 0 && code != EINVAL)
            return failed(s, code);
    }
    for (std::size_t i = 0; i < staged_.size(); ++i) {
        Staged& s = staged_[i];
        const auto stop = [&](int code) {
            staged_.erase(staged_.begin(), staged_.begin() + static_cast<std::ptrdiff_t>(i));
            return failed(staged_.front(), code);
        };
        if (s.fd >= 0) {
            for (int attempt = 0; attempt < kNameAttempts && s.tempName.isEmpty(); ++attempt) {
                const QString name = tempNameFor(s.finalName);
                if (::linkat(AT_FDCWD, QFile::encodeName(procPath(s.fd)).constData(), AT_FDCWD,
                        QFile::encodeName(name).constData(), AT_SYMLINK_FOLLOW)
                    == 0)
                    s.tempName = name;
                else if (errno != EEXIST)
                    return stop(errno);
            }
            if (s.tempName.isEmpty())
                return stop(EEXIST);
            ::close(s.fd);
            s.fd = -1;
        }
        // rename(2) replaces an existing file in one step; QFile::rename
        // would refuse to.
        if (std::rename(QFile::encodeName(s.tempName).constData(), QFile::encodeName(s.finalName).constData()) != 0)
            return stop(errno);
        s.tempName.clear();
        committed_.push_back(s.finalName);
    }
    staged_.clear();
    removeLeftovers();
    return true;
}

void ExportFiles::removeLeftovers() const
{
    QSet<QString> written;
    for (const QString& name : committed_)
        written.insert(QFileInfo(name).absoluteFilePath());
    for (const Owned& o : owned_) {
        const QDir dir(o.folder);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QString path = dir.filePath(name);
            if (!o.pattern.match(name).hasMatch() || written.contains(QFileInfo(path).absoluteFilePath()))
                continue;
            struct stat st { };
            if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
                ::unlink(QFile::encodeName(path).constData());
        }
    }
}

void ExportFiles::Discard()
{
    for (Staged& s : staged_) {
        if (s.fd >= 0)
            ::close(s.fd);
        if (!s.tempName.isEmpty())
            QFile::remove(s.tempName);
    }
    staged_.clear();
}

QStringList ExportFiles::Files() const
{
    QStringList names = committed_;
    for (const Staged& s : staged_)
        names << s.finalName;
    return names;
}

ExportResult exportCommitted(const std::function<ExportResult(ExportFiles& files)>& stage)
{
    ExportFiles files;
    ExportResult result = stage(files);
    if (result.ok && !files.Commit(result.error))
        result.ok = false;
    result.files = result.ok ? files.Files() : QStringList();
    return result;
}

QRegularExpression pageFilesPattern(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    QString base = info.fileName();
    if (!suffix.isEmpty())
        base.chop(suffix.size() + 1);
    const QString ext = suffix.isEmpty() ? QString() : QRegularExpression::escape(u'.' + suffix);
    return QRegularExpression(QStringLiteral("\\A%1(-[1-9][0-9]*)?%2\\z").arg(QRegularExpression::escape(base), ext));
}

} // namespace report
