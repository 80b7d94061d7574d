/*
 * Keeps one process-wide table that maps class names to creator functions and lower-cased
 * enumeration key names to values, and every access goes through the table's mutex.
 */
#include "report/template/frxClassFactory.h"

#include <QHash>
#include <QMutex>
#include <mutex>

namespace {

struct Table {
    QMutex lock;
    QHash<QString, report::CreateFunction> classes;
    QHash<QString, int> enumValues; // by lower-case name
};

Table& table()
{
    // The table is built on first use, which the language guarantees happens once even with
    // concurrent callers.
    static Table t;
    return t;
}

} // namespace

namespace report {

void registerClass(const QString& className, CreateFunction create)
{
    Table& t = table();
    QMutexLocker guard(&t.lock);
    // Registering a name again replaces its creator.
    t.classes.insert(className, std::move(create));
}

QObject* createObject(const QString& className, QObject* parent)
{
    CreateFunction create;
    {
        Table& t = table();
        QMutexLocker guard(&t.lock);
        // The creator is copied out and called after the lock is released, so a creator may itself
        // use the table without blocking on the mutex.
        create = t.classes.value(className);
    }
    return create ? create(parent) : nullptr;
}

bool isClassRegistered(const QString& className)
{
    Table& t = table();
    QMutexLocker guard(&t.lock);
    return t.classes.contains(className);
}

void registerEnumerations(const QMetaObject& owner)
{
    Table& t = table();
    QMutexLocker guard(&t.lock);
    // Starting at enumeratorOffset takes only the owner's own enumerations. Flag types are
    // skipped, and a later key with the same lower-cased name overwrites the earlier one.
    for (int i = owner.enumeratorOffset(); i < owner.enumeratorCount(); ++i) {
        const QMetaEnum e = owner.enumerator(i);
        if (e.isFlag())
            continue;
        for (int k = 0; k < e.keyCount(); ++k)
            t.enumValues.insert(QString::fromLatin1(e.key(k)).toLower(), e.value(k));
    }
}

std::optional<int> findEnumValue(const QString& name)
{
    Table& t = table();
    QMutexLocker guard(&t.lock);
    const auto it = t.enumValues.constFind(name.toLower());
    if (it == t.enumValues.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace report
