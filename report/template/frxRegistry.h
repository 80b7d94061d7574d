#pragma once
// What the barcode units announce at start-up: designer entries by category
// (ObjectRegistry) and the enumerations and classes report scripts can use
// (ScriptRegistry). The program owns both and hands them to the units'
// registration functions; nothing here is global.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QObject;
class TfrxComponent;

struct TfrxObjectCategory {
    QString name;
    QString description; // resource key
    int imageIndex = -1;
};

struct TfrxObjectItem {
    QString category;
    QString className;
    QString caption;
    int flags = 0; // passed to DesignCreate
    std::function<TfrxComponent*(QObject* owner, int flags)> create;
};

class ObjectRegistry {
public:
    void RegisterCategory(const TfrxObjectCategory& category);
    void RegisterObject(TfrxObjectItem item);
    void UnregisterClass(const QString& className);
    void RegisterComponentClass(const QString& className, const QString& group);

    [[nodiscard]] const std::vector<TfrxObjectCategory>& Categories() const { return categories_; }
    [[nodiscard]] const std::vector<TfrxObjectItem>& Objects() const { return objects_; }
    [[nodiscard]] std::vector<const TfrxObjectItem*> InCategory(const QString& category) const;
    [[nodiscard]] const std::vector<std::pair<QString, QString>>& ComponentClasses() const { return components_; }

private:
    std::vector<TfrxObjectCategory> categories_;
    std::vector<TfrxObjectItem> objects_;
    std::vector<std::pair<QString, QString>> components_; // class, group
};

class ScriptRegistry {
public:
    struct Enumeration {
        QString name;
        QString values; // as registered: one text, names separated by commas
    };
    struct Class {
        QString name;
        QString parent;
    };

    void AddEnum(const QString& name, const QString& values);
    void AddClass(const QString& name, const QString& parent);

    [[nodiscard]] const std::vector<Enumeration>& Enumerations() const { return enums_; }
    [[nodiscard]] const std::vector<Class>& Classes() const { return classes_; }
    [[nodiscard]] const Enumeration* FindEnum(const QString& name) const;
    [[nodiscard]] const Class* FindClass(const QString& name) const;

private:
    std::vector<Enumeration> enums_;
    std::vector<Class> classes_;
};
