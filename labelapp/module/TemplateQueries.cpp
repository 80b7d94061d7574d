#include "labelapp/module/TemplateQueries.h"

#include "labelapp/db/DatabaseError.h"
#include "labelapp/db/SelectStatement.h"

namespace labelapp {

TfrxQueryResult TemplateQueryRunner::Run(const TfrxQueryRequest& request)
{
    SelectResult read;
    if (request.database.isEmpty()) {
        if (!defaultDatabase_.isConnected())
            throw DatabaseError("The ERP database is not connected");
        read = runSelect(defaultDatabase_, request.sql, request.params);
    } else {
        FirebirdConnection own;
        own.connect(request.database.toStdString(), account_);
        read = runSelect(own, request.sql, request.params);
    }
    return { std::move(read.fields), std::move(read.rows) };
}

} // namespace labelapp
