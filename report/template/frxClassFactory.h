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

using TfrxCreateFunction = std::function<QObject*(QObject* parent)>;

void frxRegisterClass(const QString& className, TfrxCreateFunction create);
// A new object of the class with the given parent, or null for an unknown
// class.
[[nodiscard]] QObject* frxCreateObject(const QString& className, QObject* parent);
[[nodiscard]] bool frxIsClassRegistered(const QString& className);

template <class T> void frxRegisterClass()
{
    frxRegisterClass(QString::fromLatin1(T::staticMetaObject.className()),
        [](QObject* parent) -> QObject* { return new T(parent); });
}

// Enumerations whose value names expressions may use (bcCodeEAN13, ecM):
// every enumeration of a meta-object's namespace or class.
void frxRegisterEnumerations(const QMetaObject& owner);
// The value of a registered enumeration name (letter case ignored).
[[nodiscard]] std::optional<int> frxFindEnumValue(const QString& name);
