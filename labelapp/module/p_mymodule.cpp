#include "labelapp/module/p_mymodule.h"

#include "labelapp/core/DeliverySettings.h"
#include "labelapp/core/ItemListLoader.h"
#include "labelapp/core/PdfSettings.h"
#include "labelapp/core/StartupFiles.h"
#include "labelapp/core/TemplatePassphrase.h"
#include "report/export/pdf/frxPdfSettings.h"

namespace labelapp {

Tmodule::Tmodule(const QString& programFolder, const QProcessEnvironment& environment)
    : frxFDComponents1(FDConnection1, databaseSettings_)
    , frxsttemp(frxReport1, sttmp)
    , programFolder_(programFolder)
{
    const LoadedLabelSettings labels = loadLabelSettings(programFolder, environment);
    const LoadedDatabaseSettings database = loadDatabaseSettings(programFolder, environment);
    labelSettings_ = labels.settings;
    databaseSettings_ = database.settings;
    // The deflate level of every PDF this process writes (exports, mail,
    // printing).
    QStringList pdfProblems;
    report::setPdfCompression(loadPdfCompression(programFolder, &pdfProblems));
    settingsProblems_ = labels.problems + database.problems + pdfProblems;
    sttmp.setDescriptionLookup(&FDQuery1);
    frxReport1.SetQueryRunner(&frxFDComponents1);
    // Read when a template needs it, so no copy stays in the report.
    frxReport1.SetPassphraseSource(
        [programFolder, environment] { return templatePassphrase(programFolder, environment); });
    // The mail server and print time-out the same way: read when the labels
    // are mailed or printed, from this program folder, never from wherever
    // the executable lies.
    frxReport1.SetDeliverySettingsSource(
        [programFolder, environment] { return loadDeliverySettings(programFolder, environment); });
}

void Tmodule::connectToDatabase()
{
    const QString database = readDatabasePath(databasePathFile(programFolder_));
    frxFDComponents1.setInstallationDatabase(database.toStdString());
    FDConnection1.connect(database.toStdString(), databaseSettings_);
    FDQuery1.open(FDConnection1);
}

void Tmodule::disconnect() noexcept
{
    FDQuery1.close();
    FDConnection1.disconnect();
}

void Tmodule::loadItemList(ItemList& list, QStringList* warnings) const
{
    ItemListLoader(labelSettings_.decimalSeparator).loadFromFile(list, itemListPath(programFolder_), warnings);
}

void Tmodule::loadItemRows(ItemRowSink& sink, QStringList* warnings) const
{
    ItemListLoader(labelSettings_.decimalSeparator).loadRows(sink, itemListPath(programFolder_), warnings);
}

} // namespace labelapp
