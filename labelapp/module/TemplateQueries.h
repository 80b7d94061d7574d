#pragma once
// The template's database elements on Firebird (frxFDComponents1): a data
// set that names no connection runs on the ERP connection (DefaultDatabase);
// one that names a connection element runs on that database, opened for the
// statement with the installation's account, and closed again.
#include "labelapp/db/DatabaseSettings.h"
#include "labelapp/db/FirebirdConnection.h"
#include "report/frxDBComponents.h"

namespace labelapp {

class TemplateQueryRunner : public TfrxQueryRunner {
public:
    TemplateQueryRunner(FirebirdConnection& defaultDatabase, const DatabaseSettings& account)
        : defaultDatabase_(defaultDatabase)
        , account_(account)
    {
    }
    TfrxQueryResult Run(const TfrxQueryRequest& request) override;

private:
    FirebirdConnection& defaultDatabase_;
    const DatabaseSettings& account_;
};

} // namespace labelapp
