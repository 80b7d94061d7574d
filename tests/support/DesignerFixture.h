#pragma once
// The designer window on a label sheet built in code, for tests that drive
// it as a user would: the user's settings in a folder of the test's own,
// the engine's classes and palette, and the window opened and shown on the
// sheet. Saving asks nothing ("discard") and goes to saved.fr3 in that
// folder unless a test says otherwise.
#include "report/designer/frxDesigner.h"
#include "report/designer/frxDesignerCanvas.h"
#include "report/designer/frxDesignerDocument.h"
#include "report/designer/frxDesignerRegistry.h"
#include "report/template/Registration.h"
#include "support/LabelSheet.h"

#include <QSettings>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

class DesignerFixture : public testing::Test {
protected:
    explicit DesignerFixture(int records = 3)
        : sheet(records)
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        report::registerTemplateClasses();
        report::registerEngineDesignerObjects(registry);
    }
    void TearDown() override { form.reset(); }

    void openDesigner(QSize size = QSize(1100, 800))
    {
        form = std::make_unique<report::DesignerWindow>(sheet.report, registry);
        form->SetSaveQuestion([] { return report::DesignerWindow::SaveAnswer::Discard; });
        form->SetFileChooser([this](bool, const QString&) { return savedPath(); });
        form->resize(size);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        canvas = form->Canvas();
    }

    [[nodiscard]] report::DesignerDocument& doc() const { return form->Document(); }
    [[nodiscard]] QPoint centreOf(const TfrxComponent& view) const
    {
        return canvas->WidgetRect(view).center().toPoint();
    }
    [[nodiscard]] QString savedPath() const { return dir.filePath(QStringLiteral("saved.fr3")); }

    QTemporaryDir dir;
    LabelSheet sheet;
    report::DesignerRegistry registry;
    std::unique_ptr<report::DesignerWindow> form;
    report::DesignerCanvas* canvas = nullptr;
};

} // namespace testsupport
