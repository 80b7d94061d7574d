#include "labelapp/module/TemplateQueries.h"

#include "labelapp/db/DatabaseError.h"
#include "labelapp/db/DatabaseLocation.h"
#include "labelapp/db/SelectStatement.h"

namespace labelapp {

namespace {

    // The settings for a database that is not barcode.txt's: the time-outs,
    // and the account of its [database:NAME] section or none. The user name
    // and password always go explicitly, empty for none, so the client never
    // falls back to ISC_USER and ISC_PASSWORD, the installation's account.
    // Null when it is a server without an account of its own.
    std::optional<DatabaseSettings> otherAccount(const DatabaseSettings& settings, const std::string& database)
    {
        DatabaseSettings account;
        account.connectTimeoutSeconds = settings.connectTimeoutSeconds;
        account.readTimeoutSeconds = settings.readTimeoutSeconds;
        account.user = std::string();
        account.password = std::string();
        for (const OtherDatabaseAccount& other : settings.otherDatabases) {
            if (!sameDatabase(other.database, database))
                continue;
            account.user = other.user.value_or(std::string());
            account.password = other.password.value_or(std::string());
            return account;
        }
        if (locateDatabase(database).server)
            return std::nullopt;
        return account;
    }

} // namespace

report::QueryResult TemplateQueryRunner::Run(const report::QueryRequest& request)
{
    SelectResult read;
    const std::string database = request.database.toStdString();
    const bool installation
        = request.database.isEmpty() || (installationDatabase_ && sameDatabase(database, *installationDatabase_));
    if (installation && (request.database.isEmpty() || defaultDatabase_.isConnected())) {
        if (!defaultDatabase_.isConnected())
            throw DatabaseError("The ERP database is not connected");
        read = runSelect(defaultDatabase_, request.sql, request.params);
    } else {
        std::optional<DatabaseSettings> account = installation ? settings_ : otherAccount(settings_, database);
        if (!account)
            throw DatabaseError("Not connected to \"" + database
                + "\": it is not the database of barcode.txt, and tagpress.ini has no [database:NAME] section "
                  "whose database is this one to give the account for it");
        FirebirdConnection own;
        own.connect(database, *account);
        read = runSelect(own, request.sql, request.params);
    }
    return { std::move(read.fields), std::move(read.rows) };
}

} // namespace labelapp
