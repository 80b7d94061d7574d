#pragma once
// Data sets as the report sees them: a named cursor over records with
// fields reached by name (the alias a template uses) or by index. The layout
// walks the master data set with First/Next/Eof; a prepared page returns to
// a record by its number when it is drawn again.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class TfrxDataSet : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString UserName READ UserName WRITE SetUserName FINAL)

public:
    explicit TfrxDataSet(const QString& userName, QObject* parent = nullptr)
        : QObject(parent)
        , userName_(userName)
    {
    }
    [[nodiscard]] QString UserName() const { return userName_; }
    void SetUserName(const QString& name) { userName_ = name; }

    // Cursor. Records are numbered from 0; RecNo == RecordCount() is Eof.
    [[nodiscard]] virtual int RecordCount() const { return 0; }
    void First() { SetRecNo(0); }
    void Next() { SetRecNo(recNo_ + 1); }
    [[nodiscard]] bool Eof() const { return recNo_ >= RecordCount(); }
    [[nodiscard]] int RecNo() const { return recNo_; }
    virtual void SetRecNo(int recNo) { recNo_ = recNo; }

    // Field aliases in their order, and an alias's index (letter case
    // ignored), -1 when there is none.
    [[nodiscard]] virtual QStringList FieldNames() const { return {}; }
    [[nodiscard]] virtual int FieldIndex(const QString& name) const;
    // The current record's value of a field: a null variant for a null
    // value, outside the records, or for an unknown field.
    [[nodiscard]] virtual QVariant ValueAt(int field) const
    {
        Q_UNUSED(field);
        return {};
    }
    [[nodiscard]] virtual QVariant Value(const QString& field) const { return ValueAt(FieldIndex(field)); }

private:
    QString userName_;
    int recNo_ = 0;
};

namespace report {

// A table the application fills (the label table): records by number,
// fields by index. The report reads it through a TfrxDBDataset.
class TableSource {
public:
    virtual ~TableSource() = default;
    [[nodiscard]] virtual int RecordCount() const = 0;
    [[nodiscard]] virtual QStringList FieldNames() const = 0;
    [[nodiscard]] virtual QVariant Value(int record, int field) const = 0;
};

} // namespace report

// The report's link to an application table under a user name, with field
// aliases ("ITEM=ITEM"; an empty list means every field under its own name).
// Linked to no table it has no records.
class TfrxDBDataset : public TfrxDataSet {
    Q_OBJECT
    Q_PROPERTY(QStringList FieldAliases READ FieldAliases WRITE SetFieldAliases FINAL)
    Q_PROPERTY(bool OpenDataSource MEMBER OpenDataSource FINAL)
    Q_PROPERTY(bool CloseDataSource MEMBER CloseDataSource FINAL)
    Q_PROPERTY(bool BCDToCurrency MEMBER BCDToCurrency FINAL)

public:
    explicit TfrxDBDataset(const QString& userName, QObject* parent = nullptr)
        : TfrxDataSet(userName, parent)
    {
    }
    void SetDataSource(const report::TableSource* table);
    [[nodiscard]] const report::TableSource* DataSource() const { return table_; }
    [[nodiscard]] QStringList FieldAliases() const { return aliases_; }
    void SetFieldAliases(const QStringList& aliases);

    [[nodiscard]] int RecordCount() const override { return table_ ? table_->RecordCount() : 0; }
    [[nodiscard]] QStringList FieldNames() const override;
    [[nodiscard]] QVariant ValueAt(int field) const override;

    bool OpenDataSource = true;
    bool CloseDataSource = true;
    bool BCDToCurrency = false;

private:
    void rebuild();

    const report::TableSource* table_ = nullptr;
    QStringList aliases_;
    QStringList names_; // alias per entry
    QList<int> columns_; // table column per entry
};

// A data set whose records the application would supply through handlers.
// Without handlers it has no records (it never runs on forever).
class TfrxUserDataSet : public TfrxDataSet {
    Q_OBJECT
public:
    using TfrxDataSet::TfrxDataSet;
};

// The engine's conversion of a value to text: null gives an empty text.
[[nodiscard]] QString VarToStr(const QVariant& value);
