#pragma once
// The further element kinds of a template: check box, gradient, rich text,
// subreport and the free and bound cross-tabs.
#include "report/frxCheckBoxView.h"
#include "report/frxCrossView.h"
#include "report/frxGradientView.h"
#include "report/frxRichView.h"
#include "report/frxSubreport.h"

class ObjectRegistry;

// Makes them and their enumerations known to the template reader; calling
// it again changes nothing.
void frxRegisterElementClasses();
// Their entries in the designer's palette: check box, gradient, rich text
// and subreport under "Other", the cross-tabs under "Cross-tab".
void frxRegisterElementObjects(ObjectRegistry& objects);
