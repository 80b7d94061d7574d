#pragma once
// The two-dimensional element in the designer: a double-click opens the
// inspector on its options object (BarProperties).
#include "report/designer/frxDesignerRegistry.h"

class TfrxBarcode2DEditor : public report::ComponentEditor {
public:
    using report::ComponentEditor::ComponentEditor;
    bool Edit(QWidget* parent) override;
};
