#include "report/extraviews/frxElements.h"

#include "report/template/frxClassFactory.h"
#include "report/template/frxRegistry.h"

#include <mutex>

namespace {

template <class T> report::ObjectItem item(const QString& category, const QString& caption)
{
    return { category, QString::fromLatin1(T::staticMetaObject.className()), caption, 0,
        [](QObject* owner, int) -> TfrxComponent* { return new T(owner); } };
}

} // namespace

namespace report {

void registerElementClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerClass<TfrxCheckBoxView>();
        registerClass<TfrxGradientView>();
        registerClass<TfrxRichView>();
        registerClass<TfrxSubreport>();
        registerClass<TfrxCrossView>();
        registerClass<TfrxDBCrossView>();
        registerEnumerations(frxElements::staticMetaObject);
    });
}

void registerElementObjects(ObjectRegistry& objects)
{
    objects.RegisterCategory({ "Other", "obCatOther", 0 });
    objects.RegisterObject(item<TfrxCheckBoxView>("Other", "Check box"));
    objects.RegisterObject(item<TfrxGradientView>("Other", "Gradient"));
    objects.RegisterObject(item<TfrxRichView>("Other", "Rich text"));
    objects.RegisterObject(item<TfrxSubreport>("Other", "Subreport"));
    objects.RegisterCategory({ "Cross-tab", "obCatCross", 2 });
    objects.RegisterObject(item<TfrxCrossView>("Cross-tab", "Cross-tab"));
    objects.RegisterObject(item<TfrxDBCrossView>("Cross-tab", "Data cross-tab"));
}

} // namespace report
