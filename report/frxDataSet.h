#pragma once
// What a view needs of a data set: its name and the current record's value
// of a field (a null variant for a null value).
#include <QObject>
#include <QString>
#include <QVariant>

class TfrxDataSet : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString UserName READ UserName FINAL)

public:
    explicit TfrxDataSet(const QString& userName, QObject* parent = nullptr)
        : QObject(parent)
        , userName_(userName)
    {
    }
    [[nodiscard]] QString UserName() const { return userName_; }
    [[nodiscard]] virtual QVariant Value(const QString& field) const = 0;

private:
    QString userName_;
};

// The engine's conversion of a value to text: null gives an empty text.
[[nodiscard]] QString VarToStr(const QVariant& value);
