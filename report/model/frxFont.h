#pragma once
// A view's font as a published object, so templates and the inspector reach
// its parts as Font.Name, Font.Size and so on.
#include "platform/system/Font.h"

#include <QObject>
#include <QString>
#include <functional>

class TfrxFont : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName NOTIFY Changed FINAL)
    Q_PROPERTY(int Size READ Size WRITE SetSize NOTIFY Changed FINAL)
    Q_PROPERTY(int Style READ Style WRITE SetStyle NOTIFY Changed FINAL)
    Q_PROPERTY(int Color READ Color WRITE SetColor NOTIFY Changed FINAL)

public:
    explicit TfrxFont(QObject* parent = nullptr);

    [[nodiscard]] QString Name() const { return QString::fromStdString(value_.Name); }
    void SetName(const QString& name);
    [[nodiscard]] int Size() const { return value_.Size; }
    void SetSize(int size);
    [[nodiscard]] int Style() const { return value_.Style; }
    void SetStyle(int style);
    [[nodiscard]] int Color() const { return value_.Color; }
    void SetColor(int color);

    [[nodiscard]] const platform::Font& Value() const { return value_; }
    void Assign(const platform::Font& font);

    // A rule the owner applies to every change (e.g. a largest size).
    void SetRule(std::function<void(platform::Font&)> rule);

signals:
    void Changed();

private:
    void change(const std::function<void(platform::Font&)>& edit);

    platform::Font value_;
    std::function<void(platform::Font&)> rule_;
};
