/*
 * Registers the extra element kinds in two places. The class factory learns the check box,
 * gradient, rich text, subreport and both cross-tab classes, together with the frxElements
 * enumerations, so a template can name them. The designer's object registry gets two categories,
 * each followed by the palette entries filed under it by category name.
 */
#include "report/extraviews/frxElements.h"

#include "report/template/frxClassFactory.h"
#include "report/template/frxRegistry.h"

namespace report {

void registerElementClasses()
{
    registerClass<TfrxCheckBoxView>();
    registerClass<TfrxGradientView>();
    registerClass<TfrxRichView>();
    registerClass<TfrxSubreport>();
    registerClass<TfrxCrossView>();
    registerClass<TfrxDBCrossView>();
    registerEnumerations(frxElements::staticMetaObject);
}

void registerElementObjects(ObjectRegistry& objects)
{
    // Each later RegisterObject names its category by this first string, "Other", and the
    // cross-tabs likewise by "Cross-tab".
    objects.RegisterCategory({ "Other", "obCatOther", 0 });
    objects.RegisterObject(objectItem<TfrxCheckBoxView>("Other", "Check box"));
    objects.RegisterObject(objectItem<TfrxGradientView>("Other", "Gradient"));
    objects.RegisterObject(objectItem<TfrxRichView>("Other", "Rich text"));
    objects.RegisterObject(objectItem<TfrxSubreport>("Other", "Subreport"));
    objects.RegisterCategory({ "Cross-tab", "obCatCross", 2 });
    objects.RegisterObject(objectItem<TfrxCrossView>("Cross-tab", "Cross-tab"));
    objects.RegisterObject(objectItem<TfrxDBCrossView>("Cross-tab", "Data cross-tab"));
}

} // namespace report
