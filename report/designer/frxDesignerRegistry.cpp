#include "report/designer/frxDesignerRegistry.h"

#include "report/data/frxDialogControls.h"
#include "report/extraviews/frxElements.h"
#include "report/model/frxPage.h"
#include "report/views/frxViews.h"

namespace report {

std::unique_ptr<ComponentEditor> DesignerRegistry::EditorFor(DesignerDocument& document, TfrxComponent& component) const
{
    for (const QMetaObject* type = component.metaObject(); type; type = type->superClass()) {
        const auto it = editors_.find(QString::fromLatin1(type->className()));
        if (it != editors_.end())
            return it->second(document, component);
    }
    return nullptr;
}

} // namespace report

namespace {

template <class T> report::ObjectItem item(const QString& category, const QString& caption)
{
    return { category, QString::fromLatin1(T::staticMetaObject.className()), caption, 0,
        [](QObject* owner, int) -> TfrxComponent* { return new T(owner); } };
}

} // namespace

namespace report {

void registerEngineDesignerObjects(DesignerRegistry& registry)
{
    ObjectRegistry& objects = registry.objects;
    objects.RegisterCategory({ "Other", "obCatOther", 0 });
    objects.RegisterObject(item<TfrxMemoView>("Other", "Text"));
    objects.RegisterObject(item<TfrxSysMemoView>("Other", "System text"));
    objects.RegisterObject(item<TfrxLineView>("Other", "Line"));
    objects.RegisterObject(item<TfrxShapeView>("Other", "Shape"));
    objects.RegisterObject(item<TfrxPictureView>("Other", "Picture"));
    registerElementObjects(objects);
    objects.RegisterCategory({ "Bands", "obCatBands", 1 });
    objects.RegisterObject(item<TfrxReportTitle>("Bands", "Report title"));
    objects.RegisterObject(item<TfrxPageHeader>("Bands", "Page header"));
    objects.RegisterObject(item<TfrxMasterData>("Bands", "Master data"));
    objects.RegisterObject(item<TfrxPageFooter>("Bands", "Page footer"));
    objects.RegisterObject(item<TfrxReportSummary>("Bands", "Report summary"));
    // Placed by a click on a dialog page.
    objects.RegisterCategory({ "Dialog", "obCatDialog", 3 });
    objects.RegisterObject(item<TfrxLabelControl>("Dialog", "Label"));
    objects.RegisterObject(item<TfrxEditControl>("Dialog", "Edit"));
    objects.RegisterObject(item<TfrxComboBoxControl>("Dialog", "Combo box"));
    objects.RegisterObject(item<TfrxCheckBoxControl>("Dialog", "Check box"));
    objects.RegisterObject(item<TfrxDateEditControl>("Dialog", "Date edit"));
    objects.RegisterObject(item<TfrxButtonControl>("Dialog", "Button"));
}

} // namespace report
