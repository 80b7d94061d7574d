#pragma once
// The updater's window: one button fetches the latest build of the ERP's main
// executable from the update server into the program folder, keeping the
// previous build as "Talmora_ERPo.exe".
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace updater {

class TAdvCircularProgress;
class TIdFTP;

class TForm5 : public QWidget {
    Q_OBJECT
public:
    static constexpr int ProgressMax = 100000;

    // programFolder: the folder of the running executable, with its trailing '/'.
    explicit TForm5(QString programFolder, QWidget* parent = nullptr);
    ~TForm5() override;

    QProgressBar* prog;
    QPushButton* RzBitBtn1;
    QLabel* Label1;
    TAdvCircularProgress* Animate1;
    TIdFTP* NMFTP1;

    // The download: runs to its end inside this call; the window handles
    // messages only in the progress events of the transfer.
    void RzBitBtn1Click();
    // Progress of the transfer: the bar shows bytes / 1000 (halves to even).
    void NMFTP1Work(qint64 bytesSoFar);

    [[nodiscard]] bool Downloading() const { return FDownloading; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    [[nodiscard]] bool DownloadLatestBuild();
    void ShowComplete();

    QString FProgramFolder;
    bool FDownloading = false;
    bool FCloseRequested = false;
    bool FPlaced = false;
};

} // namespace updater
