#include "labelapp/db/FirebirdConnection.h"

#include "labelapp/db/DatabaseError.h"
#include "labelapp/db/DatabaseLocation.h"
#include "labelapp/db/SharedEngine.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace labelapp {

namespace {

    // Embedded for a plain path, the network for a server name; never the
    // client's fallback to a server on this machine, which would turn a
    // missing file into a network error.
    constexpr std::string_view providers = "Providers=Remote,Engine12";
    constexpr std::string_view characterSet = "NONE";
    constexpr int sqlDialect = 1;
    constexpr std::size_t maxPathBytes = 32767; // the client's length is a short

    class ParameterBlock {
    public:
        ParameterBlock() { bytes_.push_back(static_cast<char>(isc_dpb_version1)); }
        ~ParameterBlock()
        {
            // It holds the password.
            volatile char* p = bytes_.data();
            for (std::size_t i = 0; i < bytes_.size(); ++i)
                p[i] = 0;
        }
        ParameterBlock(const ParameterBlock&) = delete;
        ParameterBlock& operator=(const ParameterBlock&) = delete;

        void addText(char tag, std::string_view value, const char* what)
        {
            if (value.size() > 255)
                throw DatabaseError(std::string("The database ") + what + " is longer than 255 bytes");
            bytes_.push_back(tag);
            bytes_.push_back(static_cast<char>(value.size()));
            bytes_.append(value);
        }
        void addInteger(char tag, std::uint32_t value)
        {
            bytes_.push_back(tag);
            bytes_.push_back(4);
            for (int i = 0; i < 4; ++i)
                bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
        void addFlag(char tag)
        {
            bytes_.push_back(tag);
            bytes_.push_back(0);
        }
        [[nodiscard]] const char* data() const { return bytes_.data(); }
        [[nodiscard]] short size() const { return static_cast<short>(bytes_.size()); }

    private:
        std::string bytes_;
    };

} // namespace

void FirebirdConnection::connect(std::string_view database, const DatabaseSettings& settings)
{
    disconnect();
    if (database.size() > maxPathBytes)
        throw DatabaseError("The database path is longer than " + std::to_string(maxPathBytes) + " bytes");
    ParameterBlock dpb;
    dpb.addInteger(isc_dpb_sql_dialect, sqlDialect);
    dpb.addText(isc_dpb_lc_ctype, characterSet, "character set");
    dpb.addInteger(isc_dpb_connect_timeout, static_cast<std::uint32_t>(std::max(1, settings.connectTimeoutSeconds)));
    dpb.addFlag(isc_dpb_utf8_filename);
    dpb.addText(isc_dpb_config, providers, "configuration");
    if (settings.user)
        dpb.addText(isc_dpb_user_name, *settings.user, "user name");
    if (settings.password)
        dpb.addText(isc_dpb_password, *settings.password, "password");

    // The client takes a length of 0 as "up to the first zero byte".
    const std::string path(database);
    ISC_STATUS_ARRAY status {};
    isc_db_handle handle = 0;
    shareEmbeddedDatabases(path);
    isc_attach_database(
        status, static_cast<short>(path.size()), path.empty() ? "" : path.data(), &handle, dpb.size(), dpb.data());
    if (status[0] == 1 && status[1] != 0) {
        if (handle) {
            ISC_STATUS_ARRAY ignored {};
            isc_detach_database(ignored, &handle);
        }
        std::string message = statusText(status);
        if (holdsError(status, isc_already_opened))
            message += "\n" + sharingAdvice();
        throw DatabaseError(message);
    }
    handle_ = handle;
    database_ = path;
    readTimeout_ = std::chrono::seconds(std::max(1, settings.readTimeoutSeconds));
}

void FirebirdConnection::disconnect() noexcept
{
    if (!handle_)
        return;
    ISC_STATUS_ARRAY status {};
    try {
        watchdog_.arm(handle_, readTimeout_);
    } catch (...) {
        // No thread for the watchdog: detached without one.
    }
    isc_detach_database(status, &handle_);
    watchdog_.disarm();
    handle_ = 0; // a broken connection is gone all the same
}

void FirebirdConnection::talk(const std::function<void()>& work)
{
    if (!handle_)
        throw DatabaseError("The database is not connected");
    watchdog_.arm(handle_, readTimeout_);
    try {
        work();
    } catch (...) {
        if (watchdog_.disarm())
            timedOut();
        throw;
    }
    if (watchdog_.disarm())
        timedOut();
}

void FirebirdConnection::timedOut()
{
    const std::string server = serverName(database_);
    const auto seconds = readTimeout_.count();
    disconnect(); // the connection is cut: this returns at once
    throw DatabaseError(std::string(locateDatabase(database_).server ? "The database server \"" : "The database \"")
        + server + "\" did not answer within " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds")
        + " ([database] read_timeout)");
}

} // namespace labelapp

#if defined(__SANITIZE_ADDRESS__)
// The client library opens its character converters once per process, on the
// first connection, and keeps them until the end: not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfbclient.so\n"; }
// Quietly: a report of the suppressions would end up in the program's output.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
