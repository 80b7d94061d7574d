#include "updater/Unit5.h"

#include "platform/system/Rounding.h"
#include "updater/AdvCircularProgress.h"
#include "updater/ButtonPicture.h"
#include "updater/IdFTP.h"
#include "updater/ServerSettings.h"
#include "updater/StagedExecutable.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

namespace updater {

// Off unless QT_LOGGING_RULES asks for it: the user sees no failure, but an
// administrator can.
Q_LOGGING_CATEGORY(lcDownload, "versionpull.download", QtWarningMsg)

namespace {

    const QString remoteFolder = QStringLiteral("//httpdocs/talmora/pdf");
    const QString secondEdition = QStringLiteral("Brisk_ERP.exe");
    const QString firstEdition = QStringLiteral("Talmora_ERP.exe");
    const QString backupName = QStringLiteral("Talmora_ERPo.exe");

    // Debian has no Tahoma in its font configuration; Wine's metric-compatible
    // Tahoma (package fonts-wine) lies in Wine's own folder and is taken from
    // there when present. Only its regular face: Wine's bold face is drawn
    // light, and Qt's emboldened regular face comes closer to Tahoma Bold.
    void loadWineTahomaOnce()
    {
        static const bool loaded = QFontDatabase::families().contains(QStringLiteral("Tahoma"))
            || QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")) >= 0;
        (void)loaded;
    }

    // The closest face to Tahoma that the machine has, in order of likeness.
    QFont tahoma(int pointSize)
    {
        loadWineTahomaOnce();
        QFont font;
        font.setFamilies(
            { QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans") });
        font.setPointSize(pointSize);
        return font;
    }

    [[nodiscard]] QString chooseExecutable(const QString& programFolder)
    {
        return QFileInfo::exists(programFolder + secondEdition) ? secondEdition : firstEdition;
    }

} // namespace

TForm5::TForm5(QString programFolder, QWidget* parent)
    : QWidget(parent)
    , FProgramFolder(std::move(programFolder))
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral(" Update utilities"));
    setFont(tahoma(8));
    resize(441, 370);

    // Created in tab order: the button is the first control that takes focus.
    RzBitBtn1 = new QPushButton(QStringLiteral("Download Last Version"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn1->setGeometry(72, 72, 257, 89);
    RzBitBtn1->setIcon(downloadButtonPicture());
    RzBitBtn1->setIconSize(QSize(32, 32));
    RzBitBtn1->setAttribute(Qt::WA_Hover); // hot tracking

    prog = new QProgressBar(this);
    prog->setObjectName(QStringLiteral("prog"));
    prog->setGeometry(2, 40, 417, 13);
    prog->setRange(0, ProgressMax);
    prog->setValue(0);
    prog->setTextVisible(false);

    Label1 = new QLabel(QStringLiteral("Do Not Turn Off The Computer And Wait To Finish Download"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 167, 404, 83);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    QFont labelFont = tahoma(8);
    labelFont.setBold(true);
    labelFont.setPixelSize(19);
    Label1->setFont(labelFont);
    QPalette labelPalette = Label1->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(labelPalette);

    Animate1 = new TAdvCircularProgress(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setGeometry(134, 257, 150, 105);
    Animate1->setInterval(100);
    Animate1->setActive(false);
    Animate1->hide();

    NMFTP1 = new TIdFTP(this);
    NMFTP1->setObjectName(QStringLiteral("NMFTP1"));
    connect(NMFTP1, &TIdFTP::Work, this, &TForm5::NMFTP1Work);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TForm5::RzBitBtn1Click);
}

void TForm5::showEvent(QShowEvent* event)
{
    // Centred with its frame, which is only known once the window is shown.
    if (!FPlaced) {
        FPlaced = true;
        if (const QScreen* desktop = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(desktop->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
}

TForm5::~TForm5() = default;

void TForm5::RzBitBtn1Click()
{
    // The window answers input during a transfer: a second press must not
    // start a download inside the running one.
    if (FDownloading)
        return;
    FDownloading = true;
    FCloseRequested = false;

    const bool complete = DownloadLatestBuild();
    if (complete) {
        prog->setValue(ProgressMax);
        ShowComplete();
    }

    Animate1->setActive(false);
    Animate1->hide();
    prog->setValue(0);
    NMFTP1->Disconnect();
    FDownloading = false;

    // A close asked for during the transfer waited for its end.
    if (complete || FCloseRequested)
        close();
}

// Every failure ends the attempt silently; the folder keeps the installed
// build and the old backup until a complete new build can take their place.
bool TForm5::DownloadLatestBuild()
{
    try {
        const LoadedSettings loaded = loadServerSettings(FProgramFolder);
        for (const QString& problem : loaded.problems)
            qCWarning(lcDownload).noquote() << problem;
        NMFTP1->setHost(loaded.settings.host);
        NMFTP1->setPort(loaded.settings.port);
        NMFTP1->setUsername(loaded.settings.user);
        NMFTP1->setPassword(loaded.settings.password);
        NMFTP1->setReadTimeout(loaded.settings.timeoutSeconds);

        NMFTP1->Connect();
        Animate1->show();
        Animate1->setActive(true);
        const QString executable = chooseExecutable(FProgramFolder);
        NMFTP1->ChangeDir(remoteFolder);

        StagedExecutable staged(QFile::encodeName(FProgramFolder).toStdString(),
            QFile::encodeName(executable).toStdString(), QFile::encodeName(backupName).toStdString());
        NMFTP1->Get(executable, [&staged](const char* data, std::size_t size) { staged.append(data, size); });
        staged.install(NMFTP1->AnnouncedSize());
        return true;
    } catch (const std::exception& error) {
        qCDebug(lcDownload) << "download ended:" << error.what();
        return false;
    } catch (...) {
        qCDebug(lcDownload) << "download ended by an unknown error";
        return false;
    }
}

void TForm5::ShowComplete()
{
    QMessageBox box(
        QMessageBox::NoIcon, QCoreApplication::applicationName(), QStringLiteral("complete"), QMessageBox::Ok, this);
    box.exec();
}

void TForm5::NMFTP1Work(qint64 bytesSoFar)
{
    const std::int64_t units = platform::roundToInt64(static_cast<long double>(bytesSoFar) / 1000);
    prog->setValue(static_cast<int>(std::clamp<std::int64_t>(units, 0, ProgressMax)));
    QCoreApplication::processEvents();
}

void TForm5::closeEvent(QCloseEvent* event)
{
    // Cutting the transfer off is never needed to keep the folder sound, but
    // finishing it is what the user asked for with the button: the window
    // closes as soon as the download has ended.
    if (FDownloading) {
        FCloseRequested = true;
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace updater
