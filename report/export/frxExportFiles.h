#pragma once
// The files of one export, staged beside their final names and put in place
// only when every one of them is complete. A failed or cancelled export (or
// one whose staging is dropped) leaves nothing behind, and an existing file
// is replaced only by a complete one.
//
// A staged file has no name while it is written (an unnamed file of the
// target folder, O_TMPFILE), so even a killed program leaves none behind; it
// is linked in under a hidden temporary name and renamed over the final
// name at Commit. Where the file system has no unnamed files, the staged
// file carries the hidden name (".NAME.<tag>.part") from the start.
#include <QIODevice>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace report {

class ExportFiles {
public:
    ExportFiles() = default;
    // Drops every file not yet committed.
    ~ExportFiles();
    ExportFiles(const report::ExportFiles&) = delete;
    report::ExportFiles& operator=(const report::ExportFiles&) = delete;

    // Writes one file through `write`, which fills the device and returns
    // false with a reason when it cannot. A write the file system refuses
    // (a full disk) fails the file with the system's reason, whatever the
    // writer says. The file reaches the disk here and stays staged until
    // Commit.
    using Writer = std::function<bool(QIODevice& device, QString& error)>;
    bool Write(const QString& fileName, const Writer& write, QString& error);
    // For writers that need a path rather than a device: an empty staged
    // file that stands for `fileName` until Commit. Empty on failure.
    [[nodiscard]] QString Reserve(const QString& fileName, QString& error);

    // The set of files this export owns in `folder`: the names matching
    // `pattern` (the whole name). At Commit, such files that the new set
    // does not have are removed, so a shorter run leaves no pages of a
    // longer one behind. Only regular files are removed.
    void Owns(const QString& folder, const QRegularExpression& pattern);

    // Brings every file to the disk, then puts each in place, in order;
    // false with a reason when that fails (the files not yet in place are
    // dropped).
    bool Commit(QString& error);
    // Drops the staged files; nothing is put in place.
    void Discard();

    // The final names, in the order they were written.
    [[nodiscard]] QStringList Files() const;

private:
    struct Staged {
        QString finalName;
        int fd = -1; // an unnamed file, until it is linked in
        QString tempName; // the hidden name, while it has one
        bool synced = false; // on the disk already (written through Write)
    };
    struct Owned {
        QString folder;
        QRegularExpression pattern;
    };
    bool stage(const QString& fileName, Staged& staged, QString& error);
    void removeLeftovers() const;

    std::vector<Staged> staged_;
    std::vector<Owned> owned_;
    QStringList committed_;
};

struct ExportResult;

// Every export's ending when it stages for itself: `stage` writes into
// staging of its own, which is committed after a successful result; the
// result then names the files put in place.
[[nodiscard]] ExportResult exportCommitted(const std::function<ExportResult(ExportFiles& files)>& stage);

// The whole-name pattern of the set a page-per-file export writes for
// `fileName`: the name itself and name-N.ext.
[[nodiscard]] QRegularExpression pageFilesPattern(const QString& fileName);

} // namespace report
