/*
 * Sends one mail through libcurl, which is loaded at run time on the first send. sendSmtpMail
 * first refuses any host, port, sender or recipient that could alter the URL or the SMTP commands.
 * It then loads curl, builds the recipient list and the URL, sets the options and performs the
 * transfer, streaming the message from memory through readMessage. The curl() table is built once
 * and shared by every later call, including the deleters that free the session and the list. The
 * local copy of the password is zeroed after the transfer, whether it succeeded or failed.
 */
#include "platform/SmtpClient.h"

#include "platform/DynamicLibrary.h"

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

    // curl calls this until it returns 0. Each call copies at most size*count bytes, starting
    // where the last call stopped. For example, a 5000-byte message with a 4096-byte buffer goes
    // as 4096, then 904, then 0.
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
        // Refuses an empty token, any byte at or below space, any byte at or above DEL (so all
        // non-ASCII), and any character listed in forbidden.
        if (s.empty())
            return false;
        for (unsigned char c : s)
            if (c <= 0x20 || c >= 0x7F || std::strchr(forbidden, c))
                return false;
        return true;
    }

    void wipe(std::string& secret)
    {
        // Writes through a volatile pointer so the zeroing stores are not dropped before clear.
        volatile char* p = secret.data();
        for (std::size_t i = 0; i < secret.size(); ++i)
            p[i] = 0;
        secret.clear();
    }

    // libcurl, opened when the first mail goes: with its TLS, Kerberos,
    // LDAP and SSH dependencies it would cost every label run megabytes and
    // milliseconds at start. The header still gives the types and constants.
    struct Curl {
        decltype(&curl_global_init) globalInit = nullptr;
        decltype(&curl_easy_init) easyInit = nullptr;
        CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
        decltype(&curl_easy_perform) easyPerform = nullptr;
        decltype(&curl_easy_cleanup) easyCleanup = nullptr;
        decltype(&curl_easy_strerror) easyStrerror = nullptr;
        decltype(&curl_slist_append) slistAppend = nullptr;
        decltype(&curl_slist_free_all) slistFreeAll = nullptr;
        std::string error; // empty: every pointer is set and curl is ready
    };

    const Curl& curl()
    {
        // A function-local static, built on first use. A load failure is kept in error, so later
        // calls get the same failure without retrying.
        static const Curl loaded = [] {
            // Static, so the library stays open as long as the function pointers taken from it are
            // in use.
            static DynamicLibrary library("libcurl.so.4",
                { "curl_global_init", "curl_easy_init", "curl_easy_setopt", "curl_easy_perform", "curl_easy_cleanup",
                    "curl_easy_strerror", "curl_slist_append", "curl_slist_free_all" });
            Curl c;
            if (!library.load()) {
                c.error = library.error();
                return c;
            }
            c.globalInit = library.function<decltype(c.globalInit)>("curl_global_init");
            c.easyInit = library.function<decltype(c.easyInit)>("curl_easy_init");
            c.easySetopt = library.function<decltype(c.easySetopt)>("curl_easy_setopt");
            c.easyPerform = library.function<decltype(c.easyPerform)>("curl_easy_perform");
            c.easyCleanup = library.function<decltype(c.easyCleanup)>("curl_easy_cleanup");
            c.easyStrerror = library.function<decltype(c.easyStrerror)>("curl_easy_strerror");
            c.slistAppend = library.function<decltype(c.slistAppend)>("curl_slist_append");
            c.slistFreeAll = library.function<decltype(c.slistFreeAll)>("curl_slist_free_all");
            // Once, here: curl_global_init is not safe to run beside other
            // threads, and this initialiser runs exactly once.
            if (c.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
                c.error = "libcurl cannot start";
            return c;
        }();
        return loaded;
    }

    struct CurlDeleter {
        void operator()(CURL* c) const { curl().easyCleanup(c); }
    };
    struct ListDeleter {
        void operator()(curl_slist* l) const { curl().slistFreeAll(l); }
    };

} // namespace

bool smtpRequiresTls(const SmtpServer& server)
{
    return server.startTls == StartTls::Required || (server.startTls == StartTls::Auto && !server.user.empty());
}

std::string sendSmtpMail(
    const SmtpServer& server, const std::string& from, const std::vector<std::string>& to, const std::string& message)
{
    // A colon can only mean an IPv6 address here. Colons are allowed only in that case, and the
    // address is then bracketed in the URL.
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

    const Curl& api = curl();
    if (!api.error.empty())
        return "the mail transport cannot start: " + api.error;
    std::unique_ptr<CURL, CurlDeleter> session(api.easyInit());
    if (!session)
        return "the mail transport cannot start";
    std::unique_ptr<curl_slist, ListDeleter> recipients;
    for (const std::string& address : to) {
        // Returns the list head with the new entry, or null on failure, in which case the old list
        // stays with the unique_ptr to be freed.
        curl_slist* grown = api.slistAppend(recipients.get(), ("<" + address + ">").c_str());
        if (!grown)
            return "out of memory";
        // Releases before resetting because the head can be the same pointer; reset with that
        // pointer would free the list that grown still uses.
        recipients.release();
        recipients.reset(grown);
    }
    const std::string url
        = "smtp://" + (ipv6 ? "[" + server.host + "]" : server.host) + ":" + std::to_string(server.port);
    const std::string mailFrom = "<" + from + ">";
    Upload upload { message };
    // curl writes its detailed message here. The buffer starts zeroed, so an empty first byte
    // means curl wrote nothing.
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* c = session.get();
    const auto setopt = api.easySetopt;
    setopt(c, CURLOPT_ERRORBUFFER, errorText);
    setopt(c, CURLOPT_URL, url.c_str());
    // Limits the transfer to smtp, so the URL cannot switch to another protocol.
    setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
    setopt(c, CURLOPT_NOSIGNAL, 1L);
    setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(server.timeoutSeconds));
    // A stalled server: no byte moved for the time-out ends the transfer.
    setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(server.timeoutSeconds));
    setopt(c, CURLOPT_MAIL_FROM, mailFrom.c_str());
    setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    setopt(c, CURLOPT_UPLOAD, 1L);
    setopt(c, CURLOPT_READFUNCTION, readMessage);
    setopt(c, CURLOPT_READDATA, &upload);
    setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    // Required, or Auto with a user, demands TLS. Off never uses it. Auto without a user tries
    // STARTTLS and carries on in plain text if the server refuses.
    setopt(c, CURLOPT_USE_SSL,
        smtpRequiresTls(server)                ? static_cast<long>(CURLUSESSL_ALL)
            : server.startTls == StartTls::Off ? static_cast<long>(CURLUSESSL_NONE)
                                               : static_cast<long>(CURLUSESSL_TRY));
    // A local copy that can be wiped; the server's own string is left as it is.
    std::string password = server.password;
    if (!server.user.empty()) {
        setopt(c, CURLOPT_USERNAME, server.user.c_str());
        setopt(c, CURLOPT_PASSWORD, password.c_str());
    }
    const CURLcode rc = api.easyPerform(c);
    // Replaces the password held on the handle before the session is freed.
    setopt(c, CURLOPT_PASSWORD, "");
    wipe(password);
    if (rc == CURLE_OK)
        return {};
    // Prefers curl's detailed text over the generic text for the error code.
    std::string reason = errorText[0] ? errorText : api.easyStrerror(rc);
    // Names the cause when TLS was demanded but not offered. The "to send a password" part is
    // added only when Auto demanded TLS because a user was set.
    if (rc == CURLE_USE_SSL_FAILED)
        reason = "the mail server offers no STARTTLS, and it is required"
            + std::string(server.startTls == StartTls::Auto ? " to send a password" : "") + " (" + reason + ")";
    return "the mail could not be sent: " + reason;
}

} // namespace platform
