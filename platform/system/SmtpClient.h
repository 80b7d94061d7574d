#pragma once
// Sends one finished mail message over SMTP (libcurl): STARTTLS when the
// server offers it, always, or never, or TLS from the first byte (smtps);
// login when a user is set. The server's certificate is always checked,
// against the system's authorities or a CA file of the installation. Addresses
// and the host must be checked before they come here: this layer only
// refuses what would change the commands it sends.
#include <string>
#include <vector>

namespace platform {

// Implicit: the connection is TLS from its start (SMTPS, port 465 as a
// rule), no STARTTLS.
enum class StartTls { Auto, Required, Off, Implicit };

struct SmtpServer {
    std::string host; // name, IPv4 or IPv6 address
    int port = 25;
    std::string user; // empty: no login
    std::string password; // never logged or shown
    StartTls startTls = StartTls::Auto;
    // A login over a connection that STARTTLS off leaves unencrypted is
    // refused unless this allows it.
    bool allowPlainLogin = false;
    std::string caFile; // PEM authorities to check the server by; empty: the system's
    int timeoutSeconds = 60; // to connect, and without progress later
};

// A password is never sent unencrypted unless STARTTLS is off and plain
// login allowed, both by choice: with a user set, Auto insists on STARTTLS
// as Required does.
[[nodiscard]] bool smtpRequiresTls(const SmtpServer& server);

// Sends `message` (header and body, lines ending in CRLF) from `from` to
// every address of `to`. Empty on success, else why not, for the user: a
// refused recipient is named with the server's reply, and nothing is sent
// to the others then.
[[nodiscard]] std::string sendSmtpMail(
    const SmtpServer& server, const std::string& from, const std::vector<std::string>& to, const std::string& message);

} // namespace platform
