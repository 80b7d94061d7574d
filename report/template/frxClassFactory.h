#pragma once
// Template classes by name: the template reader creates each element's
// object through this table, which report::registerTemplateClasses fills
// with the engine's own classes and elements::registerTemplateClasses with
// every class a label can hold.
#include <QMetaEnum>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace report {

using CreateFunction = std::function<QObject*(QObject* parent)>;

void registerClass(const QString& className, CreateFunction create);
// A new object of the class with the given parent, or null for an unknown
// class.
[[nodiscard]] QObject* createObject(const QString& className, QObject* parent);
[[nodiscard]] bool isClassRegistered(const QString& className);

template <class T> void registerClass()
{
    registerClass(QString::fromLatin1(T::staticMetaObject.className()),
        [](QObject* parent) -> QObject* { return new T(parent); });
}

// Enumerations whose value names expressions may use (bcCodeEAN13, ecM):
// every enumeration of a meta-object's namespace or class.
void registerEnumerations(const QMetaObject& owner);
// The value of a registered enumeration name (letter case ignored).
[[nodiscard]] std::optional<int> findEnumValue(const QString& name);

} // namespace report
