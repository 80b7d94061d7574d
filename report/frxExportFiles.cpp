// Temporary names start with a dot and end in ".part" plus a random tag, so
// they stay out of the way of file lists and never meet a user's file.
#include "report/frxExportFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int kNameAttempts = 16;

QString tempNameFor(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.dir().filePath(QStringLiteral(".%1.%2.part")
                                   .arg(info.fileName())
                                   .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
}

// A new file of its own: created exclusively, with the permissions any new
// file of the user gets.
bool openNew(const QString& fileName, QFile& file, QString& error)
{
    if (QFileInfo(fileName).fileName().isEmpty()) {
        error = QStringLiteral("Cannot create file \"%1\". The name is no file name").arg(fileName);
        return false;
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        file.setFileName(tempNameFor(fileName));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (!QFileInfo::exists(file.fileName()))
            break; // not a clash of random names: a real failure
    }
    error = QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString());
    return false;
}

} // namespace

TfrxExportFiles::~TfrxExportFiles() { Discard(); }

bool TfrxExportFiles::Write(const QString& fileName, const Writer& write, QString& error)
{
    QFile file;
    if (!openNew(fileName, file, error))
        return false;
    staged_.push_back({ fileName, file.fileName() });
    QString reason;
    bool ok = write(file, reason);
    if (ok && !file.flush())
        ok = false, reason = file.errorString();
    file.close();
    if (ok && file.error() != QFileDevice::NoError)
        ok = false, reason = file.errorString();
    if (!ok) {
        error = QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, reason);
        return false;
    }
    return true;
}

QString TfrxExportFiles::Reserve(const QString& fileName, QString& error)
{
    QFile file;
    if (!openNew(fileName, file, error))
        return {};
    staged_.push_back({ fileName, file.fileName() });
    return file.fileName();
}

bool TfrxExportFiles::Commit(QString& error)
{
    // Every file reaches the disk before any is renamed: after a crash the
    // chosen names hold the old files or complete new ones.
    for (const Staged& s : staged_) {
        QFile file(s.tempName);
        if (!file.open(QIODevice::ReadOnly) || ::fsync(file.handle()) != 0) {
            error = QStringLiteral("Cannot write file \"%1\". %2")
                        .arg(s.finalName, QString::fromLocal8Bit(std::strerror(errno)));
            Discard();
            return false;
        }
    }
    for (std::size_t i = 0; i < staged_.size(); ++i) {
        const Staged& s = staged_[i];
        // rename(2) replaces an existing file in one step; QFile::rename
        // would refuse to.
        if (std::rename(QFile::encodeName(s.tempName).constData(), QFile::encodeName(s.finalName).constData()) != 0) {
            error = QStringLiteral("Cannot write file \"%1\". %2")
                        .arg(s.finalName, QString::fromLocal8Bit(std::strerror(errno)));
            staged_.erase(staged_.begin(), staged_.begin() + static_cast<std::ptrdiff_t>(i));
            Discard();
            return false;
        }
        staged_[i].tempName.clear();
    }
    return true;
}

void TfrxExportFiles::Discard()
{
    for (const Staged& s : staged_)
        if (!s.tempName.isEmpty())
            QFile::remove(s.tempName);
    staged_.clear();
}

QStringList TfrxExportFiles::Files() const
{
    QStringList names;
    for (const Staged& s : staged_)
        names << s.finalName;
    return names;
}
