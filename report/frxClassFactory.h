#pragma once
// Template classes by name: the template reader creates each element's
// object through this table. The engine's own classes are always known; the
// barcode elements and other kinds add themselves at program start.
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

// Registers the engine's own template classes (the report page and its
// bands); safe to call any number of times from any thread.
void frxRegisterEngineClasses();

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
