/*
 * Sends one mail over SMTP through libcurl, which is loaded on first use. sendSmtpMail first
 * checks every input, then builds a curl session: recipient list, URL, TLS policy, time-outs, and
 * a read callback that streams the message from memory. A trace callback feeds a Dialogue that
 * keeps the last command and its reply, so a failure can name what the server refused. The local
 * copy of the password is wiped once the transfer ends. An empty string means the mail went;
 * anything else is the reason it did not.
 */
#include "platform/system/SmtpClient.h"

#include "platform/system/DynamicLibrary.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <curl/curl.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace platform {
namespace {

    // The message and how much of it curl has taken so far; readMessage returns 0 once offset
    // reaches data.size(), and that ends the upload.
    struct Upload {
        const std::string& data;
        std::size_t offset = 0;
    };

    std::size_t readMessage(char* buffer, std::size_t size, std::size_t count, void* user)
    {
        auto* upload = static_cast<Upload*>(user);
        // size * count is the room curl offers. For a 1000-byte message and 640 bytes of room, the
        // calls give 640, then 360, then 0.
        const std::size_t n = std::min(size * count, upload->data.size() - upload->offset);
        std::memcpy(buffer, upload->data.data() + upload->offset, n);
        upload->offset += n;
        return n;
    }

    // What may stand in an SMTP command or the URL: no spaces, controls,
    // angle brackets or URL delimiters.
    bool plainToken(const std::string& s, const char* forbidden)
    {
        // Rejecting the empty string keeps an empty host or address from ever reaching a command.
        if (s.empty())
            return false;
        // <= 0x20 rejects space and every control byte, NUL included, before strchr could match
        // the terminator. >= 0x7F rejects DEL and every non-ASCII byte, so UTF-8 addresses are
        // refused.
        for (unsigned char c : s)
            if (c <= 0x20 || c >= 0x7F || std::strchr(forbidden, c))
                return false;
        return true;
    }

    void wipe(std::string& secret)
    {
        // Writes through volatile so the zeroing is not dropped as dead stores before clear().
        volatile char* p = secret.data();
        for (std::size_t i = 0; i < secret.size(); ++i)
            p[i] = 0;
        secret.clear();
    }

    // The last command sent and the server's reply to it, watched through
    // curl's protocol trace, so a failure can say what the server answered.
    // Only a command's verb is kept, and the address of MAIL and RCPT: an
    // AUTH line carries the password.
    struct Dialogue {
        std::string command;
        std::string reply;
        bool replyComplete = false;
        bool closing = false;

        static constexpr std::size_t kMaxReply = 400; // a hostile server's reply stays short

        void sent(std::string_view line)
        {
            // The verb runs to the first space or line end; a line without either is taken whole.
            const std::string_view verb = line.substr(0, line.find_first_of(" \r\n"));
            if (verb == "QUIT" || verb == "quit") {
                closing = true; // the goodbye after a failure keeps the failure's reply
                return;
            }
            // Uppercased so a lower-case "ehlo" still matches the list below.
            std::string name = printable(verb);
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
            static constexpr std::string_view kVerbs[] = { "EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA" };
            // Anything else is a login's continuation line, the password
            // itself perhaps: it stays part of AUTH and is never kept.
            if (std::find(std::begin(kVerbs), std::end(kVerbs), name) == std::end(kVerbs))
                name = "AUTH";
            // MAIL and RCPT keep the whole line so addressOf can later pull out the refused
            // address; every other command keeps only its verb.
            command = name == "MAIL" || name == "RCPT" ? printable(line) : name;
            // A new command starts a new reply.
            reply.clear();
            replyComplete = false;
        }
        void received(std::string_view line)
        {
            if (closing)
                return;
            // The first line after a complete reply begins the next reply, replacing the old one.
            if (replyComplete) {
                reply.clear();
                replyComplete = false;
            }
            const std::string text = printable(line);
            if (text.empty())
                return;
            // "250-..." continues a reply, "250 ..." ends it.
            replyComplete = text.size() < 4 || text[3] != '-';
            // Once the reply holds kMaxReply characters, nothing more is added; a line that would
            // overrun is cut to the room left.
            if (reply.size() < kMaxReply)
                reply += (reply.empty() ? "" : " ") + text.substr(0, kMaxReply - reply.size());
        }
        // An error reply: 4xx or 5xx.
        [[nodiscard]] bool refused() const { return !reply.empty() && (reply[0] == '4' || reply[0] == '5'); }

        // Drops CR, LF, other controls and non-ASCII bytes, then trailing spaces, so trace lines
        // compare and print as plain text.
        static std::string printable(std::string_view s)
        {
            std::string out;
            for (const char c : s)
                if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F)
                    out += c;
            while (!out.empty() && out.back() == ' ')
                out.pop_back();
            return out;
        }
    };

    // Only the HEADER_OUT and HEADER_IN types carry SMTP command and reply lines; message data and
    // TLS records are ignored. Returning 0 is what curl expects from this callback.
    int trace(CURL*, curl_infotype type, char* data, std::size_t size, void* user)
    {
        auto* dialogue = static_cast<Dialogue*>(user);
        const std::string_view text(data, size);
        if (type == CURLINFO_HEADER_OUT)
            dialogue->sent(text);
        else if (type == CURLINFO_HEADER_IN)
            dialogue->received(text);
        return 0;
    }

    // "RCPT TO:<a@b>" gives a@b.
    std::string addressOf(const std::string& command)
    {
        // When there is no '<', find('>', npos) also yields npos, and the command is returned
        // unchanged.
        const std::size_t open = command.find('<');
        const std::size_t close = command.find('>', open);
        return open == std::string::npos || close == std::string::npos ? command
                                                                       : command.substr(open + 1, close - open - 1);
    }

    // Opening the file, rather than only testing that it exists, also proves read permission, so a
    // bad CA file is reported before any connection.
    bool readable(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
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

    // The function-local static is built once, even when threads race. A failed load is kept too,
    // so later calls return the same error without retrying.
    const Curl& curl()
    {
        static const Curl loaded = [] {
            // Static, so the library object outlives every pointer copied out of it.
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

    // Both deleters go through curl(); a session or list exists only after curl() loaded
    // successfully.
    struct CurlDeleter {
        void operator()(CURL* c) const { curl().easyCleanup(c); }
    };
    struct ListDeleter {
        void operator()(curl_slist* l) const { curl().slistFreeAll(l); }
    };

} // namespace

// In Auto mode, a login makes TLS mandatory so the password never goes out in clear; without a
// login, Auto only tries TLS.
bool smtpRequiresTls(const SmtpServer& server)
{
    return server.startTls == StartTls::Required || server.startTls == StartTls::Implicit
        || (server.startTls == StartTls::Auto && !server.user.empty());
}

std::string sendSmtpMail(
    const SmtpServer& server, const std::string& from, const std::vector<std::string>& to, const std::string& message)
{
    // A colon marks an IPv6 literal, so colons are allowed for it; brackets stay forbidden because
    // the URL adds them.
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
    // A login with STARTTLS off needs allowPlainLogin; otherwise the password would cross
    // unencrypted.
    if (!server.user.empty() && server.startTls == StartTls::Off && !server.allowPlainLogin)
        return "with STARTTLS off the password would cross the network unencrypted; a login is refused unless plain "
               "login is allowed";
    if (!server.caFile.empty() && !readable(server.caFile))
        return "the CA file \"" + server.caFile + "\" cannot be read";

    const Curl& api = curl();
    if (!api.error.empty())
        return "the mail transport cannot start: " + api.error;
    std::unique_ptr<CURL, CurlDeleter> session(api.easyInit());
    if (!session)
        return "the mail transport cannot start";
    std::unique_ptr<curl_slist, ListDeleter> recipients;
    for (const std::string& address : to) {
        // slistAppend returns the new head, or null with the old list untouched. release() then
        // reset() hands ownership to the new head without freeing the shared nodes. On failure,
        // the old list is still owned and freed.
        curl_slist* grown = api.slistAppend(recipients.get(), ("<" + address + ">").c_str());
        if (!grown)
            return "out of memory";
        recipients.release();
        recipients.reset(grown);
    }
    const bool implicit = server.startTls == StartTls::Implicit;
    const std::string url = (implicit ? "smtps://" : "smtp://") + (ipv6 ? "[" + server.host + "]" : server.host) + ":"
        + std::to_string(server.port);
    const std::string mailFrom = "<" + from + ">";
    Upload upload { message };
    // Zeroed so an empty first byte shows curl wrote no message, and curl_easy_strerror is used
    // instead.
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* c = session.get();
    const auto setopt = api.easySetopt;
    setopt(c, CURLOPT_ERRORBUFFER, errorText);
    setopt(c, CURLOPT_URL, url.c_str());
    // Restricts curl to the one scheme the URL names.
    setopt(c, CURLOPT_PROTOCOLS_STR, implicit ? "smtps" : "smtp");
    // curl checks the peer and its name by default; said here so no
    // change of defaults can turn it off.
    setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!server.caFile.empty())
        setopt(c, CURLOPT_CAINFO, server.caFile.c_str());
    Dialogue dialogue;
    setopt(c, CURLOPT_DEBUGFUNCTION, trace);
    setopt(c, CURLOPT_DEBUGDATA, &dialogue);
    // Verbose mode is what makes curl call the debug callback that feeds the Dialogue.
    setopt(c, CURLOPT_VERBOSE, 1L);
    // Time-outs without signals, as needed when other threads run.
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
    // Required, Implicit, or Auto with a login use ALL; Off uses NONE; Auto without a login uses
    // TRY.
    setopt(c, CURLOPT_USE_SSL,
        smtpRequiresTls(server)                ? static_cast<long>(CURLUSESSL_ALL)
            : server.startTls == StartTls::Off ? static_cast<long>(CURLUSESSL_NONE)
                                               : static_cast<long>(CURLUSESSL_TRY));
    // A local copy, so it can be wiped after the transfer while the caller's SmtpServer stays
    // intact.
    std::string password = server.password;
    if (!server.user.empty()) {
        setopt(c, CURLOPT_USERNAME, server.user.c_str());
        setopt(c, CURLOPT_PASSWORD, password.c_str());
    }
    const CURLcode rc = api.easyPerform(c);
    // Replaces curl's own stored copy of the password before the local one is wiped.
    setopt(c, CURLOPT_PASSWORD, "");
    wipe(password);
    if (rc == CURLE_OK)
        return {};
    std::string reason = errorText[0] ? errorText : api.easyStrerror(rc);
    // A refused RCPT makes curl give up before DATA, so the message went to none of the
    // recipients.
    if (dialogue.refused() && dialogue.command.starts_with("RCPT"))
        return "the mail could not be sent: the server refused the recipient \"" + addressOf(dialogue.command) + "\" ("
            + dialogue.reply + "); it went to no one";
    if (dialogue.refused())
        reason += "; the server answered " + dialogue.command + " with \"" + dialogue.reply + "\"";
    if (rc == CURLE_PEER_FAILED_VERIFICATION)
        reason = "the mail server's certificate cannot be trusted (" + reason + ")";
    // In Auto mode, this is reached only with a login, hence the words about the password.
    if (rc == CURLE_USE_SSL_FAILED)
        reason = "the mail server offers no STARTTLS, and it is required"
            + std::string(server.startTls == StartTls::Auto ? " to send a password" : "") + " (" + reason + ")";
    return "the mail could not be sent: " + reason;
}

} // namespace platform
