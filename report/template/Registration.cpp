/*
 * Fills the class factory with the engine's page and band classes, the frx enumerations, the data
 * and dialog components, the views and the further element classes.
 */
#include "report/template/Registration.h"

#include "report/data/frxDBComponents.h"
#include "report/data/frxDialogControls.h"
#include "report/extraviews/frxElements.h"
#include "report/model/frxPage.h"
#include "report/template/frxClassFactory.h"
#include "report/views/frxViews.h"

#include <mutex>

namespace report {

void registerTemplateClasses()
{
    static std::once_flag once;
    // std::call_once runs the lambda a single time per process, and callers that arrive while it
    // runs wait until it has finished.
    std::call_once(once, [] {
        report::registerClass<TfrxReportPage>();
        report::registerClass<TfrxReportTitle>();
        report::registerClass<TfrxPageHeader>();
        report::registerClass<TfrxMasterData>();
        report::registerClass<TfrxPageFooter>();
        report::registerClass<TfrxReportSummary>();
        report::registerEnumerations(frx::staticMetaObject);
        report::registerDbComponents();
        report::registerDialogControls();
        report::registerClass<TfrxMemoView>();
        report::registerClass<TfrxSysMemoView>();
        report::registerClass<TfrxLineView>();
        report::registerClass<TfrxShapeView>();
        report::registerClass<TfrxPictureView>();
        report::registerElementClasses();
    });
}

} // namespace report
