#pragma once
// Sends one finished mail message over SMTP (libcurl): STARTTLS when the
// server offers it, always, or never; login when a user is set. Addresses
// and the host must be checked before they come here: this layer only
// refuses what would change the commands it sends.
#include <string>
#include <vector>

namespace platform {

enum class StartTls { Auto, Required, Off };

struct SmtpServer {
    std::string host; // name, IPv4 or IPv6 address
    int port = 25;
    std::string user; // empty: no login
    std::string password; // never logged or shown
    StartTls startTls = StartTls::Auto;
    int timeoutSeconds = 60; // to connect, and without progress later
};

// A password is never sent unencrypted unless STARTTLS is off by choice:
// with a user set, Auto insists on STARTTLS as Required does.
[[nodiscard]] bool smtpRequiresTls(const SmtpServer& server);

// Sends `message` (header and body, lines ending in CRLF) from `from` to
// every address of `to`. Empty on success, else why not, for the user.
[[nodiscard]] std::string sendSmtpMail(
    const SmtpServer& server, const std::string& from, const std::vector<std::string>& to, const std::string& message);

} // namespace platform
