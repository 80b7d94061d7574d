#pragma once
// Records for the designer's preview. The label table is empty whenever the
// designer is open (the run empties it when its preview closes), so a
// preview from the designer would show blank labels. A run may leave a copy
// of its records here; the designer's preview lends them, or a few sample
// records made from the field names, to every data set of the template that
// has none, and gives the data sets back as they were afterwards.
#include "report/data/frxDataSet.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>
#include <utility>
#include <vector>

class TfrxReport;

namespace report {

// Records held in memory: the fields' names and one value list per record.
class RecordTable : public TableSource {
public:
    RecordTable(QStringList fields, QList<QVariantList> records)
        : fields_(std::move(fields))
        , records_(std::move(records))
    {
    }
    [[nodiscard]] int RecordCount() const override { return static_cast<int>(records_.size()); }
    [[nodiscard]] QStringList FieldNames() const override { return fields_; }
    [[nodiscard]] QVariant Value(int record, int field) const override;

private:
    QStringList fields_;
    QList<QVariantList> records_;
};

// Copies the records of the report's data sets (at most a few thousand
// each) for the next preview from the designer. For the label run to call
// while its table is filled.
void rememberRunRecords(const TfrxReport& report);
// Forgets them (tests; a program folder that changed).
void forgetRunRecords();

// A few records whose values fit the field names: an EAN-13 number for an
// item or barcode field, a price, a quantity, a date, a text otherwise.
[[nodiscard]] std::unique_ptr<RecordTable> sampleRecords(const QStringList& fields, int count = 3);

class PreviewRecords {
public:
    enum class Source { Own, LastRun, Samples };
    explicit PreviewRecords(TfrxReport& report);
    ~PreviewRecords();
    PreviewRecords(const PreviewRecords&) = delete;
    PreviewRecords& operator=(const PreviewRecords&) = delete;

    // Where the records come from: the data sets' own, the last run's, or
    // samples (when any data set got samples).
    [[nodiscard]] Source RecordSource() const { return source_; }
    // What the preview's title says about its records; empty for their own.
    [[nodiscard]] QString Note() const;

private:
    std::vector<std::pair<TfrxDBDataset*, const TableSource*>> lent_;
    std::vector<std::unique_ptr<RecordTable>> tables_;
    Source source_ = Source::Own;
};

} // namespace report
