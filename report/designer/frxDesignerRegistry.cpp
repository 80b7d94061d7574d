/*
 * Fills the designer registry's palette with the engine's own objects, and finds the editor for a
 * component by walking up its class chain. EditorFor compares the Qt meta-object class name of the
 * component, then of each superclass, against editors_, and calls the first factory it finds. Each
 * call builds a new editor for that document and component. registerEngineDesignerObjects
 * registers each category before the entries that name it.
 */
#include "report/designer/frxDesignerRegistry.h"

#include "report/data/frxDialogControls.h"
#include "report/extraviews/frxElements.h"
#include "report/model/frxPage.h"
#include "report/views/frxViews.h"

namespace report {

std::unique_ptr<ComponentEditor> DesignerRegistry::EditorFor(DesignerDocument& document, TfrxComponent& component) const
{
    // The walk goes from the most derived class up to QObject and stops at the first match, so a
    // subclass's own editor hides an ancestor's. A view class with no entry of its own gets the
    // editor registered for its base class.
    for (const QMetaObject* type = component.metaObject(); type; type = type->superClass()) {
        const auto it = editors_.find(QString::fromLatin1(type->className()));
        if (it != editors_.end())
            return it->second(document, component);
    }
    // Reached only when no class in the chain, QObject included, has a registered factory.
    return nullptr;
}

void registerEngineDesignerObjects(DesignerRegistry& registry)
{
    ObjectRegistry& objects = registry.objects;
    objects.RegisterCategory({ "Other", "obCatOther", 0 });
    objects.RegisterObject(objectItem<TfrxMemoView>("Other", "Text"));
    objects.RegisterObject(objectItem<TfrxSysMemoView>("Other", "System text"));
    objects.RegisterObject(objectItem<TfrxLineView>("Other", "Line"));
    objects.RegisterObject(objectItem<TfrxShapeView>("Other", "Shape"));
    objects.RegisterObject(objectItem<TfrxPictureView>("Other", "Picture"));
    // The element kinds are added after the engine's "Other" views and before the "Bands" category
    // is registered.
    registerElementObjects(objects);
    objects.RegisterCategory({ "Bands", "obCatBands", 1 });
    objects.RegisterObject(objectItem<TfrxReportTitle>("Bands", "Report title"));
    objects.RegisterObject(objectItem<TfrxPageHeader>("Bands", "Page header"));
    objects.RegisterObject(objectItem<TfrxMasterData>("Bands", "Master data"));
    objects.RegisterObject(objectItem<TfrxPageFooter>("Bands", "Page footer"));
    objects.RegisterObject(objectItem<TfrxReportSummary>("Bands", "Report summary"));
    // Placed by a click on a dialog page.
    objects.RegisterCategory({ "Dialog", "obCatDialog", 3 });
    objects.RegisterObject(objectItem<TfrxLabelControl>("Dialog", "Label"));
    objects.RegisterObject(objectItem<TfrxEditControl>("Dialog", "Edit"));
    objects.RegisterObject(objectItem<TfrxComboBoxControl>("Dialog", "Combo box"));
    objects.RegisterObject(objectItem<TfrxCheckBoxControl>("Dialog", "Check box"));
    objects.RegisterObject(objectItem<TfrxDateEditControl>("Dialog", "Date edit"));
    objects.RegisterObject(objectItem<TfrxButtonControl>("Dialog", "Button"));
}

} // namespace report
