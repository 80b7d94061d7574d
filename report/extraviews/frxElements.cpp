#include "report/extraviews/frxElements.h"

#include "report/template/frxClassFactory.h"
#include "report/template/frxRegistry.h"

#include <mutex>

namespace {

template <class T> TfrxObjectItem item(const QString& category, const QString& caption)
{
    return { category, QString::fromLatin1(T::staticMetaObject.className()), caption, 0,
        [](QObject* owner, int) -> TfrxComponent* { return new T(owner); } };
}

} // namespace

void frxRegisterElementClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        frxRegisterClass<TfrxCheckBoxView>();
        frxRegisterClass<TfrxGradientView>();
        frxRegisterClass<TfrxRichView>();
        frxRegisterClass<TfrxSubreport>();
        frxRegisterClass<TfrxCrossView>();
        frxRegisterClass<TfrxDBCrossView>();
        frxRegisterEnumerations(frxElements::staticMetaObject);
    });
}

void frxRegisterElementObjects(ObjectRegistry& objects)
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
