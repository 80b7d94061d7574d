#pragma once
// The files of one export, written under temporary names beside their final
// names and renamed into place only when every one of them is complete. A
// failed or cancelled export (or one whose staging is dropped) removes what
// it wrote, and an existing file is replaced only by a complete one.
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TfrxExportFiles {
public:
    TfrxExportFiles() = default;
    // Removes every temporary file not yet committed.
    ~TfrxExportFiles();
    TfrxExportFiles(const TfrxExportFiles&) = delete;
    TfrxExportFiles& operator=(const TfrxExportFiles&) = delete;

    // Writes one file through `write`, which fills the device and returns
    // false with a reason when it cannot. The file keeps its temporary name
    // until Commit.
    using Writer = std::function<bool(QIODevice& device, QString& error)>;
    bool Write(const QString& fileName, const Writer& write, QString& error);
    // For writers that need a path rather than a device: an empty temporary
    // file that stands for `fileName` until Commit. Empty on failure.
    [[nodiscard]] QString Reserve(const QString& fileName, QString& error);

    // Brings every file to the disk, then renames each into place, in
    // order; false with a reason when that fails (the files not yet renamed
    // are removed).
    bool Commit(QString& error);
    // Removes the temporary files; nothing is renamed.
    void Discard();

    // The final names, in the order they were written.
    [[nodiscard]] QStringList Files() const;

private:
    struct Staged {
        QString finalName;
        QString tempName;
    };
    std::vector<Staged> staged_;
};
