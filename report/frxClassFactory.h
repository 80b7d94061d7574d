#pragma once
// Template classes by name: the template reader creates each element's
// object through this table. The engine's own classes are always known; the
// barcode elements and other kinds add themselves at program start.
#include <QObject>
#include <QString>
#include <functional>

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
