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

namespace report {

struct ObjectCategory {
    QString name;
    QString description; // resource key
    int imageIndex = -1;
};

struct ObjectItem {
    QString category;
    QString className;
    QString caption;
    int flags = 0; // passed to DesignCreate
    std::function<TfrxComponent*(QObject* owner, int flags)> create;
};

// The palette entry that makes a template class T.
template <class T> ObjectItem objectItem(const QString& category, const QString& caption)
{
    return { category, QString::fromLatin1(T::staticMetaObject.className()), caption, 0,
        [](QObject* owner, int) -> TfrxComponent* { return new T(owner); } };
}

} // namespace report

class ObjectRegistry {
public:
    void RegisterCategory(const report::ObjectCategory& category);
    void RegisterObject(report::ObjectItem item);
    void UnregisterClass(const QString& className);
    void RegisterComponentClass(const QString& className, const QString& group);

    [[nodiscard]] const std::vector<report::ObjectCategory>& Categories() const { return categories_; }
    [[nodiscard]] const std::vector<report::ObjectItem>& Objects() const { return objects_; }
    [[nodiscard]] std::vector<const report::ObjectItem*> InCategory(const QString& category) const;
    [[nodiscard]] const std::vector<std::pair<QString, QString>>& ComponentClasses() const { return components_; }

private:
    std::vector<report::ObjectCategory> categories_;
    std::vector<report::ObjectItem> objects_;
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
