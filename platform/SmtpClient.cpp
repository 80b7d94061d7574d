#include "platform/SmtpClient.h"

#include <algorithm>
#include <cstring>
#include <curl/curl.h>
#include <memory>

namespace platform {
namespace {

    struct Upload {
        const std::string& data;
        std::size_t offset = 0;
    };

    std::size_t readMessage(char* buffer, std::size_t size, std::size_t count, void* user)
    {
        auto* upload = static_cast<Upload*>(user);
        const std::size_t n = std::min(size * count, upload->data.size() - upload->offset);
        std::memcpy(buffer, upload->data.data() + upload->offset, n);
        upload->offset += n;
        return n;
    }

    // What may stand in an SMTP command or the URL: no spaces, controls,
    // angle brackets or URL delimiters.
    bool plainToken(const std::string& s, const char* forbidden)
    {
        if (s.empty())
            return false;
        for (unsigned char c : s)
            if (c <= 0x20 || c >= 0x7F || std::strchr(forbidden, c))
                return false;
        return true;
    }

    void wipe(std::string& secret)
    {
        volatile char* p = secret.data();
        for (std::size_t i = 0; i < secret.size(); ++i)
            p[i] = 0;
        secret.clear();
    }

    struct CurlDeleter {
        void operator()(CURL* c) const { curl_easy_cleanup(c); }
    };
    struct ListDeleter {
        void operator()(curl_slist* l) const { curl_slist_free_all(l); }
    };

} // namespace

bool smtpRequiresTls(const SmtpServer& server)
{
    return server.startTls == StartTls::Required || (server.startTls == StartTls::Auto && !server.user.empty());
}

std::string sendSmtpMail(
    const SmtpServer& server, const std::string& from, const std::vector<std::string>& to, const std::string& message)
{
    const bool ipv6 = server.host.find(':') != std::string::npos;
    if (!plainToken(server.host, ipv6 ? "/?#@[]\\<>\"'" : "/?#@[]:\\<>\"'"))
        return "the mail server \"" + server.host + "\" is no host name or address";
    if (server.port < 1 || server.port > 65535)
        return "the mail server port " + std::to_string(server.port) + " is not from 1 to 65535";
    if (!plainToken(from, "<>"))
        return "the sender address \"" + from + "\" cannot be used";
    if (to.empty())
        return "the mail has no recipient";
    for (const std::string& address : to)
        if (!plainToken(address, "<>,"))
            return "the recipient address \"" + address + "\" cannot be used";

    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    std::unique_ptr<CURL, CurlDeleter> curl(ready ? curl_easy_init() : nullptr);
    if (!curl)
        return "the mail transport cannot start";
    std::unique_ptr<curl_slist, ListDeleter> recipients;
    for (const std::string& address : to) {
        curl_slist* grown = curl_slist_append(recipients.get(), ("<" + address + ">").c_str());
        if (!grown)
            return "out of memory";
        recipients.release();
        recipients.reset(grown);
    }
    const std::string url
        = "smtp://" + (ipv6 ? "[" + server.host + "]" : server.host) + ":" + std::to_string(server.port);
    const std::string mailFrom = "<" + from + ">";
    Upload upload { message };
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(server.timeoutSeconds));
    // A stalled server: no byte moved for the time-out ends the transfer.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(server.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    curl_easy_setopt(c, CURLOPT_USE_SSL,
        smtpRequiresTls(server)                ? static_cast<long>(CURLUSESSL_ALL)
            : server.startTls == StartTls::Off ? static_cast<long>(CURLUSESSL_NONE)
                                               : static_cast<long>(CURLUSESSL_TRY));
    std::string password = server.password;
    if (!server.user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, server.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
    }
    const CURLcode rc = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_PASSWORD, "");
    wipe(password);
    if (rc == CURLE_OK)
        return {};
    std::string reason = errorText[0] ? errorText : curl_easy_strerror(rc);
    if (rc == CURLE_USE_SSL_FAILED)
        reason = "the mail server offers no STARTTLS, and it is required"
            + std::string(server.startTls == StartTls::Auto ? " to send a password" : "") + " (" + reason + ")";
    return "the mail could not be sent: " + reason;
}

} // namespace platform
