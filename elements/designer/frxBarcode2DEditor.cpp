/*
 * Double-click asks the designer document to inspect BarProperties and reports success.
 */
#include "elements/designer/frxBarcode2DEditor.h"

#include "report/designer/frxDesignerDocument.h"

bool TfrxBarcode2DEditor::Edit(QWidget*)
{
    document_.RequestInspect(&component_, QStringLiteral("BarProperties"));
    return true;
}
