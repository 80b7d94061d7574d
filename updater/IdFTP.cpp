#include "updater/IdFTP.h"

#include <curl/curl.h>
#include <type_traits>

namespace updater {

static_assert(std::is_same_v<curl_off_t, std::int64_t>, "TIdFTP::onProgress is declared with curl_off_t's type");

namespace {

    void initialiseCurlOnce()
    {
        static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (result != CURLE_OK)
            throw EFtpError(std::string("libcurl cannot start: ") + curl_easy_strerror(result));
    }

    // A host name or an IPv4 address; anything else could change what the URL says.
    [[nodiscard]] bool isPlainHostName(const std::string& host)
    {
        if (host.empty() || host.size() > 253 || host.front() == '-' || host.front() == '.')
            return false;
        for (const char c : host) {
            const bool ok
                = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
            if (!ok)
                return false;
        }
        return true;
    }

    // One path segment of the URL, every byte but the unreserved ones escaped.
    void appendEscaped(std::string& url, unsigned char c)
    {
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            url += static_cast<char>(c);
            return;
        }
        static constexpr char hex[] = "0123456789ABCDEF";
        url += '%';
        url += hex[c >> 4];
        url += hex[c & 15];
    }

    // The URL path that makes libcurl (single-CWD method) send "CWD <dir>"
    // with dir exactly as given: leading slashes escaped, the others kept as
    // separators, since libcurl decodes the path and cuts it at the last one.
    [[nodiscard]] std::string urlPathOf(const std::string& dir)
    {
        std::string path = "/";
        bool leading = true;
        for (const char ch : dir) {
            if (ch == '/' && !leading) {
                path += '/';
                continue;
            }
            leading = leading && ch == '/';
            appendEscaped(path, static_cast<unsigned char>(ch));
        }
        return path;
    }

    template <typename T> void set(CURL* curl, CURLoption option, T value)
    {
        const CURLcode result = curl_easy_setopt(curl, option, value);
        if (result != CURLE_OK)
            throw EFtpError(std::string("libcurl refuses an option: ") + curl_easy_strerror(result));
    }

} // namespace

TIdFTP::TIdFTP(QObject* parent)
    : QObject(parent)
{
}

TIdFTP::~TIdFTP() { Disconnect(); }

std::string TIdFTP::urlFor(const std::string& path) const
{
    return "ftp://" + FHost.toStdString() + ":" + std::to_string(FPort) + path;
}

void TIdFTP::Connect()
{
    initialiseCurlOnce();
    Disconnect();
    if (!isPlainHostName(FHost.toStdString()))
        throw EFtpError("the server's host name \"" + FHost.toStdString() + "\" is not a plain host name");
    if (FPort < 1 || FPort > 65535)
        throw EFtpError("the server's port " + std::to_string(FPort) + " is not from 1 to 65535");

    FCurl = curl_easy_init();
    if (!FCurl)
        throw EFtpError("libcurl cannot make a handle");
    try {
        const QByteArray user = FUsername.toUtf8();
        const QByteArray password = FPassword.toUtf8();
        const long timeout = FReadTimeout;
        set(FCurl, CURLOPT_ERRORBUFFER, FErrorText);
        set(FCurl, CURLOPT_PROTOCOLS_STR, "ftp");
        set(FCurl, CURLOPT_USERNAME, user.constData()); // libcurl keeps its own copies
        set(FCurl, CURLOPT_PASSWORD, password.constData());
        set(FCurl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
        set(FCurl, CURLOPT_FTP_USE_EPSV, 0L); // plain PASV, as an IPv4 passive client
        set(FCurl, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
        set(FCurl, CURLOPT_PROXY, ""); // no proxy, whatever the environment says
        set(FCurl, CURLOPT_TRANSFERTEXT, 0L);
        set(FCurl, CURLOPT_NOSIGNAL, 1L);
        set(FCurl, CURLOPT_CONNECTTIMEOUT, timeout);
        set(FCurl, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
        set(FCurl, CURLOPT_WRITEFUNCTION, &TIdFTP::onData);
        set(FCurl, CURLOPT_WRITEDATA, this);
        set(FCurl, CURLOPT_XFERINFOFUNCTION, &TIdFTP::onProgress);
        set(FCurl, CURLOPT_XFERINFODATA, this);
        set(FCurl, CURLOPT_NOPROGRESS, 0L);
        FDir.clear();
        perform("/", false);
    } catch (...) {
        Disconnect();
        throw;
    }
}

void TIdFTP::ChangeDir(const QString& dir)
{
    if (!FCurl)
        throw EFtpError("not connected");
    perform(urlPathOf(dir.toStdString()) + "/", false);
    FDir = dir;
}

void TIdFTP::Get(const QString& remoteName, const std::function<void(const char*, std::size_t)>& sink)
{
    if (!FCurl)
        throw EFtpError("not connected");
    std::string path = urlPathOf(FDir.toStdString());
    if (path.back() != '/')
        path += '/';
    for (const char ch : remoteName.toStdString())
        appendEscaped(path, static_cast<unsigned char>(ch));

    FAnnouncedSize = -1;
    FSink = &sink;
    FSinkError = nullptr;
    try {
        perform(path, true);
    } catch (...) {
        FSink = nullptr;
        if (FSinkError)
            std::rethrow_exception(FSinkError);
        throw;
    }
    FSink = nullptr;
    curl_off_t length = -1;
    if (curl_easy_getinfo(FCurl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
        FAnnouncedSize = length;
}

void TIdFTP::perform(const std::string& path, bool transfer)
{
    const std::string url = urlFor(path);
    set(FCurl, CURLOPT_URL, url.c_str());
    set(FCurl, CURLOPT_NOBODY, transfer ? 0L : 1L);
    FErrorText[0] = '\0';
    FTransferring = transfer;
    FStalled = false;
    FLastBytes = 0;
    FLastActivity = std::chrono::steady_clock::now();
    const CURLcode result = curl_easy_perform(FCurl);
    FTransferring = false;
    if (result == CURLE_OK)
        return;
    if (FStalled)
        throw EFtpError("no data from the server for " + std::to_string(FReadTimeout) + " s");
    throw EFtpError(std::string(FErrorText[0] ? FErrorText : curl_easy_strerror(result)));
}

void TIdFTP::Disconnect() noexcept
{
    if (FCurl) {
        curl_easy_cleanup(FCurl); // sends QUIT on a live connection
        FCurl = nullptr;
    }
}

std::size_t TIdFTP::onData(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* ftp = static_cast<TIdFTP*>(self);
    const std::size_t bytes = size * count;
    if (!ftp->FSink)
        return bytes; // a listing or reply body nobody asked for
    try {
        (*ftp->FSink)(data, bytes);
    } catch (...) {
        ftp->FSinkError = std::current_exception();
        return CURL_WRITEFUNC_ERROR;
    }
    return bytes;
}

// libcurl calls this at least about once a second while a transfer runs, so it
// also serves as the read time-out: a transfer whose data stops for longer
// than the time-out ends. Only a retrieval reports work.
int TIdFTP::onProgress(void* self, std::int64_t, std::int64_t downloadNow, std::int64_t, std::int64_t)
{
    auto* ftp = static_cast<TIdFTP*>(self);
    if (!ftp->FTransferring)
        return 0;
    const auto now = std::chrono::steady_clock::now();
    if (downloadNow != ftp->FLastBytes) {
        ftp->FLastBytes = downloadNow;
        ftp->FLastActivity = now;
    } else if (now - ftp->FLastActivity > std::chrono::seconds(ftp->FReadTimeout)) {
        ftp->FStalled = true;
        return 1;
    }
    try {
        emit ftp->Work(downloadNow);
    } catch (...) {
        return 1; // a handler must not throw through libcurl
    }
    return 0;
}

} // namespace updater
