/*
 * Keeps one process-wide copy of a run's records for each data set, keyed by the lowercased name;
 * rememberRunRecords fills it and forgetRunRecords clears it. While a PreviewRecords object lives,
 * each empty database data set named by the template is given a table of its own. That table holds
 * the remembered records when their field list matches exactly, and generated samples otherwise.
 * The original source of each data set is noted so the destructor can put it back.
 */
#include "report/designer/frxPreviewRecords.h"

#include "report/engine/frxReport.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QSet>

namespace {

// Enough to fill a few sheets; a longer run is not needed to see a design.
constexpr int kRememberedRecords = 5000;

struct Remembered {
    QStringList fields;
    QList<QVariantList> records;
};

QHash<QString, Remembered>& remembered()
{
    // A function-local static, so every run and every preview in the process share one store.
    static QHash<QString, Remembered> store;
    return store;
}

// Pads the number to 12 digits with leading zeros and appends the check digit, weighting even
// positions 1 and odd positions 3. For 590123412345 the weighted sum is 83, so the check digit is
// (10-3)%10 = 7, giving "5901234123457".
QString ean13(qint64 twelveDigits)
{
    QString digits = QStringLiteral("%1").arg(twelveDigits, 12, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digits[i].digitValue() * (i % 2 ? 3 : 1);
    return digits + QString::number((10 - sum % 10) % 10);
}

QVariant sampleValue(const QString& field, int record)
{
    const QString f = field.toUpper();
    auto has = [&f](const char* part) { return f.contains(QLatin1String(part)); };
    // The checks run in order and the first match wins. "ITEM_PRICE" gets a barcode, not a price,
    // and "DISCOUNT" counts as a quantity.
    if (has("ITEM") || has("BARCODE") || has("EAN") || has("CODE"))
        return ean13(590123412345LL + record);
    // For record 2 this gives 12.5 + 6 = 18.5.
    if (has("PRICE") || has("COST") || has("AMOUNT"))
        return 12.5 + record * 3;
    if (has("QUANT") || has("QTY") || has("PACK") || has("COUNT"))
        return record + 1;
    // Dates start six months from today and move on one month per record.
    if (has("DATE"))
        return QDate::currentDate().addMonths(6 + record);
    if (has("CURR"))
        return QStringLiteral("EUR");
    // Only an exact "ID" matches here, so "PRODUCT_ID" becomes the text "Sample product_id 1".
    if (f == QLatin1String("ID"))
        return record + 1;
    return QCoreApplication::translate("report::PreviewRecords", "Sample %1 %2").arg(field.toLower()).arg(record + 1);
}

} // namespace

namespace report {

QVariant RecordTable::Value(int record, int field) const
{
    // A record or field out of range gives an invalid QVariant rather than failing.
    if (record < 0 || record >= records_.size())
        return {};
    const QVariantList& row = records_[record];
    return field >= 0 && field < row.size() ? row[field] : QVariant();
}

void rememberRunRecords(const TfrxReport& report)
{
    for (TfrxDataSet* ds : report.DataSets()) {
        auto* db = qobject_cast<TfrxDBDataset*>(ds);
        const TableSource* table = db ? db->DataSource() : nullptr;
        // Only database data sets whose table holds records are copied; a data set skipped here
        // keeps any copy made by an earlier run.
        if (!table || table->RecordCount() <= 0)
            continue;
        Remembered copy;
        copy.fields = table->FieldNames();
        // For a table of 12000 records, only the first 5000 are kept.
        const int count = std::min(table->RecordCount(), kRememberedRecords);
        copy.records.reserve(count);
        for (int r = 0; r < count; ++r) {
            QVariantList row;
            row.reserve(copy.fields.size());
            for (int f = 0; f < copy.fields.size(); ++f)
                row.append(table->Value(r, f));
            copy.records.append(std::move(row));
        }
        // The insert replaces any earlier copy under the same name.
        remembered().insert(ds->UserName().toLower(), std::move(copy));
    }
}

void forgetRunRecords() { remembered().clear(); }

std::unique_ptr<RecordTable> sampleRecords(const QStringList& fields, int count)
{
    QList<QVariantList> records;
    for (int r = 0; r < count; ++r) {
        QVariantList row;
        for (const QString& field : fields)
            row.append(sampleValue(field, r));
        records.append(row);
    }
    return std::make_unique<RecordTable>(fields, records);
}

PreviewRecords::PreviewRecords(TfrxReport& report)
{
    // Only the data sets the template's bands and views name.
    QSet<QString> used;
    // Collects every descendant's non-empty DataSetName, lowercased so matching ignores case.
    for (const QObject* o : report.findChildren<QObject*>())
        if (const QString name = o->property("DataSetName").toString(); !name.isEmpty())
            used.insert(name.toLower());
    for (TfrxDataSet* ds : report.DataSets()) {
        auto* db = qobject_cast<TfrxDBDataset*>(ds);
        // Data sets that are not database sets, already have records, or are unnamed by the
        // template keep their own source.
        if (!db || db->RecordCount() > 0 || !used.contains(ds->UserName().toLower()))
            continue;
        const TableSource* own = db->DataSource();
        // The table's own field names, so the data set's aliases still apply.
        const QStringList fields = own ? own->FieldNames() : db->FieldNames();
        const auto it = remembered().constFind(ds->UserName().toLower());
        std::unique_ptr<RecordTable> table;
        if (it != remembered().constEnd() && it->fields == fields) {
            table = std::make_unique<RecordTable>(it->fields, it->records);
            // Set only while the source is still Own, so a Samples from an earlier data set is not
            // overwritten.
            if (source_ == Source::Own)
                source_ = Source::LastRun;
        } else if (!fields.isEmpty()) {
            table = sampleRecords(fields);
            source_ = Source::Samples;
        } else {
            // With no field names there is nothing to build, and the data set is left untouched
            // and not recorded.
            continue;
        }
        // The original source, which may be null, is recorded before the swap. tables_ owns the
        // lent table, so the pointer handed to the data set stays valid as long as this object
        // lives.
        lent_.emplace_back(db, own);
        db->SetDataSource(table.get());
        tables_.push_back(std::move(table));
    }
}

PreviewRecords::~PreviewRecords()
{
    // Sources are given back in the reverse of the order they were lent.
    for (auto it = lent_.rbegin(); it != lent_.rend(); ++it)
        it->first->SetDataSource(it->second);
}

QString PreviewRecords::Note() const
{
    switch (source_) {
    case Source::LastRun:
        return QCoreApplication::translate("report::PreviewRecords", "the last run's records");
    case Source::Samples:
        return QCoreApplication::translate("report::PreviewRecords", "sample records");
    case Source::Own:
        break;
    }
    // Own falls through to an empty note, so the title adds nothing.
    return {};
}

} // namespace report
