#pragma once
// The further element kinds of a template: check box, gradient, rich text,
// subreport and the free and bound cross-tabs.
#include "report/extraviews/frxCheckBoxView.h"
#include "report/extraviews/frxCrossView.h"
#include "report/extraviews/frxGradientView.h"
#include "report/extraviews/frxRichView.h"
#include "report/extraviews/frxSubreport.h"

class ObjectRegistry;

namespace report {

// Makes them and their enumerations known to the template reader; part of
// report::registerTemplateClasses, which calls it once.
void registerElementClasses();
// Their entries in the designer's palette: check box, gradient, rich text
// and subreport under "Other", the cross-tabs under "Cross-tab".
void registerElementObjects(ObjectRegistry& objects);

} // namespace report
