#pragma once
// The template's database elements on Firebird (frxFDComponents1): a data
// set that names no connection runs on the ERP connection (DefaultDatabase);
// one that names a connection element runs on that database, opened for the
// statement and closed again.
//
// A template is a file anyone can mail around, so the database a connection
// element names decides the account, never the template:
// - barcode.txt's database (however spelled, see sameDatabase): the
//   installation's account, on the ERP connection when it stands;
// - a database of a [database:NAME] section of tagpress.ini: that account;
// - any other file: opened embedded without an account (nothing leaves
//   the machine);
// - any other server: refused before anything is sent, with an error that
//   names it.
#include "labelapp/db/DatabaseSettings.h"
#include "labelapp/db/FirebirdConnection.h"
#include "report/data/frxDBComponents.h"

#include <optional>
#include <string>

namespace labelapp {

class TemplateQueryRunner : public report::QueryRunner {
public:
    TemplateQueryRunner(FirebirdConnection& defaultDatabase, const DatabaseSettings& settings)
        : defaultDatabase_(defaultDatabase)
        , settings_(settings)
    {
    }
    // The database of barcode.txt (UTF-8): the only one the installation's
    // account goes to. Until it is known, none.
    void setInstallationDatabase(std::optional<std::string> database) { installationDatabase_ = std::move(database); }

    report::QueryResult Run(const report::QueryRequest& request) override;

private:
    FirebirdConnection& defaultDatabase_;
    const DatabaseSettings& settings_;
    std::optional<std::string> installationDatabase_;
};

} // namespace labelapp
