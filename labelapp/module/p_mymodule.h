#pragma once
// The data module (module): what the label window and tagpress-batch share
// and never show. The connection to the ERP database, the stock query, the
// label table (sttmp) with its descriptions looked up in the stock query,
// and the report with the data sets its template may name. It also holds
// the installation's settings, read once when it is made.
//
// Qt Widgets stay out: the batch stands on the module as the window does.
#include "labelapp/core/ItemListLoader.h"
#include "labelapp/core/LabelDataLinks.h"
#include "labelapp/core/LabelSettings.h"
#include "labelapp/core/LabelTable.h"
#include "labelapp/db/DatabaseSettings.h"
#include "labelapp/db/FirebirdConnection.h"
#include "labelapp/db/StockQuery.h"
#include "labelapp/module/TemplateQueries.h"
#include "report/engine/frxReport.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace labelapp {

class ItemList;

class Tmodule {
public:
    // programFolder with its trailing '/': where barcode.txt, ttt.txt,
    // tagpress.ini and EN/barcodeqr.fr3 are found. Connects to nothing.
    explicit Tmodule(const QString& programFolder,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    Tmodule(const Tmodule&) = delete;
    Tmodule& operator=(const Tmodule&) = delete;

    [[nodiscard]] const QString& programFolder() const { return programFolder_; }
    [[nodiscard]] const LabelSettings& labelSettings() const { return labelSettings_; }
    [[nodiscard]] const DatabaseSettings& databaseSettings() const { return databaseSettings_; }
    // One line per setting of tagpress.ini or the environment that could
    // not be used (the default stands in for it).
    [[nodiscard]] const QStringList& settingsProblems() const { return settingsProblems_; }

    // The database steps of the window's creation: the path from the first
    // line of barcode.txt, the connection, the stock query. Stops at the
    // first failing step with its error (LabelError or DatabaseError).
    void connectToDatabase();
    // Closes the stock query and the connection; never fails.
    void disconnect() noexcept;

    // The loading step of the window's first showing: ttt.txt into the list
    // (the list's own loader and its errors, which throw).
    void loadItemList(ItemList& list, QStringList* warnings = nullptr) const;
    // The same rows handed over one by one as they are read (the batch).
    void loadItemRows(ItemRowSink& sink, QStringList* warnings = nullptr) const;

    // The components, named as the template and the label run know them.
    // Declared in this order so the data links leave the report before it goes.
    FirebirdConnection FDConnection1;
    StockQuery FDQuery1;
    // The template's queries, on FDConnection1 unless they name another.
    TemplateQueryRunner frxFDComponents1;
    LabelTable sttmp;
    TfrxReport frxReport1;
    LabelDataLinks frxsttemp;

private:
    QString programFolder_;
    LabelSettings labelSettings_;
    DatabaseSettings databaseSettings_;
    QStringList settingsProblems_;
};

} // namespace labelapp
