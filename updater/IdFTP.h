#pragma once
// The FTP client of the updater window (it stands where the Windows program had
// Indy's TIdFTP), over libcurl: passive (PASV), binary, IPv4 only, no proxy.
// Every call blocks; during a retrieval it reports the bytes received so far
// through Work, and nowhere else, so the window handles messages only then.
// Errors are EFtpError exceptions; their messages never hold the password.
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

using CURL = void;

namespace updater {

class EFtpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TIdFTP : public QObject {
    Q_OBJECT
public:
    explicit TIdFTP(QObject* parent = nullptr);
    ~TIdFTP() override;

    void setHost(const QString& host) { FHost = host; }
    void setPort(int port) { FPort = port; }
    void setUsername(const QString& user) { FUsername = user; }
    void setPassword(const QString& password) { FPassword = password; }
    // Longest wait for the server, in seconds: for the connection, each reply
    // and each pause in the data of a transfer.
    void setReadTimeout(int seconds) { FReadTimeout = seconds; }

    // Connects and logs in.
    void Connect();
    // Changes the remote working directory; the path goes to the server as it
    // stands, in a single CWD ("//a/b" stays "//a/b").
    void ChangeDir(const QString& dir);
    // Retrieves a file of the current remote directory; sink receives the data
    // as it arrives and may throw to end the transfer.
    void Get(const QString& remoteName, const std::function<void(const char*, std::size_t)>& sink);
    // Closes the connection (QUIT when it is still alive). Never throws.
    void Disconnect() noexcept;

    [[nodiscard]] bool Connected() const { return FCurl != nullptr; }
    // The size the server announced for the last retrieval; -1 when it named none.
    [[nodiscard]] std::int64_t AnnouncedSize() const { return FAnnouncedSize; }

signals:
    // Bytes of the current transfer received so far.
    void Work(qint64 bytesSoFar);

private:
    static std::size_t onData(char* data, std::size_t size, std::size_t count, void* self);
    static int onProgress(void* self, std::int64_t downloadTotal, std::int64_t downloadNow, std::int64_t, std::int64_t);

    [[nodiscard]] std::string urlFor(const std::string& path) const;
    void perform(const std::string& path, bool transfer);

    QString FHost;
    int FPort = 21;
    QString FUsername;
    QString FPassword;
    int FReadTimeout = 60;
    QString FDir;

    CURL* FCurl = nullptr;
    char FErrorText[256] = {};
    const std::function<void(const char*, std::size_t)>* FSink = nullptr;
    std::exception_ptr FSinkError;
    bool FTransferring = false;
    bool FStalled = false;
    std::int64_t FLastBytes = 0;
    std::chrono::steady_clock::time_point FLastActivity;
    std::int64_t FAnnouncedSize = -1;
};

} // namespace updater
