/*
 * Keeps one process-wide table from class name to creation function, guarded by a mutex so that
 * registration and lookup may run on different threads. Registering a name again replaces its
 * function, and creating a name that is not registered gives null.
 */
#include "report/frxClassFactory.h"

#include "report/frxPage.h"

#include <QHash>
#include <QMutex>
#include <mutex>

namespace {

struct Table {
    QMutex lock;
    QHash<QString, TfrxCreateFunction> classes;
};

// A function-local static, so the table is built on first use, even when registration runs from
// other files' static initializers.
Table& table()
{
    static Table t;
    return t;
}

} // namespace

void frxRegisterClass(const QString& className, TfrxCreateFunction create)
{
    Table& t = table();
    QMutexLocker guard(&t.lock);
    t.classes.insert(className, std::move(create));
}

QObject* frxCreateObject(const QString& className, QObject* parent)
{
    // The function is copied out under the lock and called only after the lock is released, so a
    // creation function may itself register or create classes without blocking on the
    // non-recursive mutex.
    TfrxCreateFunction create;
    {
        Table& t = table();
        QMutexLocker guard(&t.lock);
        create = t.classes.value(className);
    }
    return create ? create(parent) : nullptr;
}

bool frxIsClassRegistered(const QString& className)
{
    Table& t = table();
    QMutexLocker guard(&t.lock);
    return t.classes.contains(className);
}

void frxRegisterEngineClasses()
{
    // call_once makes repeated or concurrent calls register the engine classes exactly once.
    static std::once_flag once;
    std::call_once(once, [] {
        frxRegisterClass<TfrxReportPage>();
        frxRegisterClass<TfrxReportTitle>();
        frxRegisterClass<TfrxPageHeader>();
        frxRegisterClass<TfrxMasterData>();
        frxRegisterClass<TfrxPageFooter>();
        frxRegisterClass<TfrxReportSummary>();
    });
}
