// The barcode elements in the designer, as the label program opens it:
// every "Barcode" palette entry inserts its type, the context-menu switches
// act on the selected unlocked linear elements only, the Barcode Editor's
// zoom steps and live preview, the two-dimensional element's double-click,
// fields dropped from the data tree, and screenshots for a look.
#include "barcode/designer/frxBarcodeDesigner.h"
#include "barcode/designer/frxBarcodeEditor.h"
#include "barcode/linear/frxBarcode.h"
#include "barcode/matrix/frxBarcode2D.h"
#include "report/designer/frxDataTree.h"
#include "report/designer/frxDesigner.h"
#include "report/designer/frxDesignerCanvas.h"
#include "report/designer/frxDesignerDocument.h"
#include "report/designer/frxDesignerRegistry.h"
#include "report/designer/frxObjectInspector.h"
#include "report/designer/frxObjectPalette.h"
#include "report/frxClassFactory.h"
#include "report/frxMemoView.h"
#include "report/frxViews.h"
#include "support/LabelSheet.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Screenshots go to a folder under the build directory, created on each call; a failed mkpath
// shows only as a failed save.
QString outDir()
{
    const QString dir = QStringLiteral(TAGPRESS_BINARY_DIR "/test-out/designer");
    QDir().mkpath(dir);
    return dir;
}

// Dark pixels' bounding box.
QRect inkOf(const QImage& image)
{
    // The box starts null and grows by the union with each pixel whose grey level is below 100. An
    // image with no such pixel returns an invalid rectangle, which the tests check with isValid.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                box |= QRect(x, y, 1, 1);
    return box;
}

class BarcodeDesigner : public testing::Test {
protected:
    void SetUp() override
    {
        // A temporary directory receives the settings the designer saves, so a run does not read
        // or change the user's own.
        ASSERT_TRUE(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        // Classes and enumerations are registered before the designer registry is filled, since
        // the registry entries refer to them.
        frxRegisterEngineClasses();
        frxRegisterViewClasses();
        frxRegisterClass<TfrxBarCodeView>();
        frxRegisterClass<TfrxBarcode2DView>();
        frxRegisterEnumerations(frxBarcodeTypes::staticMetaObject);
        frxRegisterEnumerations(frx2D::staticMetaObject);
        frxRegisterEngineDesignerObjects(registry);
        RegisterBarcodeDesigner(registry);
    }
    void open()
    {
        // The form is made over the sheet's report, so elements added to sheet.master before open
        // are on the canvas from the start.
        form = std::make_unique<TfrxDesignerForm>(sheet.report, registry);
        // Any save question is answered with Discard, so destroying the form with unsaved changes
        // never waits on a dialog.
        form->SetSaveQuestion([] { return TfrxDesignerForm::SaveAnswer::Discard; });
        form->resize(1280, 820);
        form->show();
        // Canvas coordinates from WidgetRect and the mouse events are only meaningful once the
        // window is on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        canvas = form->Canvas();
    }
    TfrxDesignerDocument& doc() const { return form->Document(); }
    QPoint centreOf(const TfrxComponent& c) const { return canvas->WidgetRect(c).center().toPoint(); }
    TfrxBarCodeView* linear(const char* name, double top)
    {
        // The new element is a child of the master band, 16 from the left and 30 high; callers
        // place several at different tops so they do not overlap.
        auto* v = new TfrxBarCodeView(sheet.master);
        v->setObjectName(QLatin1String(name));
        v->SetLeft(16);
        v->SetTop(top);
        v->SetHeight(30);
        return v;
    }

    QTemporaryDir dir;
    testsupport::LabelSheet sheet { 5 };
    TfrxDesignerRegistry registry;
    std::unique_ptr<TfrxDesignerForm> form;
    TfrxDesignerCanvas* canvas = nullptr;
};

TEST_F(BarcodeDesigner, EveryBarcodeEntryInsertsItsType)
{
    open();
    const auto entries = registry.objects.InCategory(QStringLiteral("Barcode"));
    // 28 barcode entries are expected in the palette.
    ASSERT_EQ(entries.size(), 28u);
    for (const TfrxObjectItem* entry : entries) {
        SCOPED_TRACE(entry->caption.toStdString());
        QTreeWidgetItem* row = form->Palette()->EntryItem(QStringLiteral("Barcode"), entry->caption);
        ASSERT_NE(row, nullptr);
        // The rectangle before scrolling is kept only for the failure message; the click uses the
        // rectangle recomputed after scrollToItem.
        const QRect rowRect = form->Palette()->visualItemRect(row);
        form->Palette()->scrollToItem(row);
        QTest::mouseClick(
            form->Palette()->viewport(), Qt::LeftButton, {}, form->Palette()->visualItemRect(row).center());
        // Clicking a palette row only arms the canvas with that entry; the click on the band below
        // makes the element.
        ASSERT_EQ(canvas->InsertItem(), entry) << rowRect.y();
        // The click lands 40 pixels right of and below the band's top-left corner, so the element
        // is inside the master band.
        QTest::mouseClick(
            canvas, Qt::LeftButton, {}, canvas->WidgetRect(*sheet.master).topLeft().toPoint() + QPoint(40, 40));
        ASSERT_EQ(doc().Selection().size(), 1);
        TfrxComponent* made = doc().Selection().front();
        EXPECT_EQ(made->parent(), sheet.master);
        // An entry's flags hold its barcode type as an int, for linear and two-dimensional entries
        // alike.
        if (auto* v = qobject_cast<TfrxBarCodeView*>(made))
            EXPECT_EQ(static_cast<int>(v->BarType()), entry->flags);
        else if (auto* v2 = qobject_cast<TfrxBarcode2DView*>(made))
            EXPECT_EQ(static_cast<int>(v2->BarType()), entry->flags);
        else
            ADD_FAILURE() << "not a barcode element";
        EXPECT_EQ(QString::fromLatin1(made->metaObject()->className()), entry->className);
    }
}

TEST_F(BarcodeDesigner, ContextMenuSwitchesSelectedUnlockedLinearElements)
{
    TfrxBarCodeView* one = linear("One", 10);
    TfrxBarCodeView* two = linear("Two", 50);
    TfrxBarCodeView* locked = linear("Locked", 90);
    // The lock that the menu switches must respect.
    locked->Restrictions = frx::rfDontModify;
    auto* qr = new TfrxBarcode2DView(sheet.master);
    qr->setObjectName(QStringLiteral("QR"));
    qr->SetLeft(200);
    qr->SetBarType(frx2D::TfrxBarcode2DType::bcCodeQR);
    open();
    // The selection mixes two unlocked linear elements, a locked one and a 2D element; the menu is
    // built for the first.
    doc().Select({ one, two, locked, qr });
    std::unique_ptr<QMenu> menu = canvas->BuildContextMenu(one);
    QAction* checkSum = nullptr;
    QAction* showText = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->text() == "Calc Checksum")
            checkSum = a;
        if (a->text() == "Show Text")
            showText = a;
    }
    ASSERT_NE(checkSum, nullptr);
    ASSERT_NE(showText, nullptr);
    // The check marks show the state of the selected elements: checksum off, text shown.
    EXPECT_FALSE(checkSum->isChecked());
    EXPECT_TRUE(showText->isChecked());
    checkSum->trigger();
    showText->trigger();
    // Each element is looked up by name in the report at the moment it is checked.
    auto get
        = [this](const char* n) { return qobject_cast<TfrxBarCodeView*>(sheet.report.FindObject(QLatin1String(n))); };
    EXPECT_TRUE(get("One")->CalcCheckSum());
    EXPECT_TRUE(get("Two")->CalcCheckSum());
    // The locked element keeps both settings it had before the switches.
    EXPECT_FALSE(get("Locked")->CalcCheckSum());
    EXPECT_FALSE(get("One")->ShowText());
    EXPECT_FALSE(get("Two")->ShowText());
    EXPECT_TRUE(get("Locked")->ShowText());
    // The 2D element is left alone by the linear switches.
    EXPECT_TRUE(qobject_cast<TfrxBarcode2DView*>(sheet.report.FindObject("QR"))->ShowText());
    // One undo reverts only the last switch: Show Text comes back while the checksum stays on, so
    // each switch is its own undo step.
    doc().UndoStack().undo();
    EXPECT_TRUE(get("One")->ShowText());
    EXPECT_TRUE(get("One")->CalcCheckSum());
}

TEST(BarcodeEditorForm, ZoomStepsByATenthAndFromZeroToOne)
{
    TfrxBarCodeView view;
    view.SetZoom(0.2);
    TfrxBarcodeEditorForm form(view);
    QDoubleSpinBox* zoom = form.ZoomBox();
    // Steps are 0.1: from 0.2 down to 0.1, and one more step down goes to 1.0 instead of 0.
    zoom->stepBy(-1);
    EXPECT_DOUBLE_EQ(zoom->value(), 0.1);
    zoom->stepBy(-1);
    EXPECT_DOUBLE_EQ(zoom->value(), 1.0);
    zoom->stepBy(1);
    EXPECT_DOUBLE_EQ(zoom->value(), 1.1);
    zoom->setValue(0.3);
    // 0.3 − 0.5 would be below zero, so the value lands on 1.0 again.
    zoom->stepBy(-5);
    EXPECT_DOUBLE_EQ(zoom->value(), 1.0);
}

TEST(BarcodeEditorForm, LivePreviewFollowsTheSettings)
{
    TfrxBarCodeView view;
    view.SetBarType(frxBarcodeTypes::bcCode128);
    TfrxBarcodeEditorForm form(view);
    // The type list has one row per barcode type.
    EXPECT_EQ(form.TypeBox()->count(), kBarcodeTypeCount);
    // An unrotated Code 128 symbol is wider than it is tall.
    const QRect flat = inkOf(form.PreviewImage(QSize(300, 200)));
    ASSERT_TRUE(flat.isValid());
    EXPECT_GT(flat.width(), flat.height());
    // At 90 degrees the ink box turns taller than it is wide.
    form.RotationButton(90)->setChecked(true);
    const QRect turned = inkOf(form.PreviewImage(QSize(300, 200)));
    ASSERT_TRUE(turned.isValid());
    EXPECT_GT(turned.height(), turned.width());
    // Another symbology draws another picture.
    form.RotationButton(0)->setChecked(true);
    const QImage code128 = form.PreviewImage(QSize(300, 200));
    // Combo box rows are indexed by the type's enumeration value.
    form.TypeBox()->setCurrentIndex(bcCodeEAN8);
    EXPECT_NE(form.PreviewImage(QSize(300, 200)), code128);
    form.TypeBox()->setCurrentIndex(bcCode39);
    form.ZoomBox()->setValue(2);
    form.CheckSumBox()->setChecked(true);
    form.ShowTextBox()->setChecked(false);
    form.RotationButton(180)->setChecked(true);
    form.CodeEdit()->setText(QStringLiteral("<labels.CODE>"));
    // Apply writes every setting of the form to the view in one call.
    form.Apply(view);
    EXPECT_EQ(view.BarType(), frxBarcodeTypes::bcCode39);
    EXPECT_DOUBLE_EQ(view.Zoom(), 2);
    EXPECT_TRUE(view.CalcCheckSum());
    EXPECT_FALSE(view.ShowText());
    EXPECT_EQ(view.Rotation(), 180);
    EXPECT_EQ(view.Expression(), "<labels.CODE>");
}

TEST(BarcodeEditorForm, ModuleWidthShowsTheSizeOnTheTargetPrinter)
{
    TfrxReport report;
    // The editor's size line is worked out for this dot density.
    report.PrintOptions()->TargetDpi = 203;
    auto* view = new TfrxBarCodeView(&report);
    view->SetBarType(frxBarcodeTypes::bcCodeEAN13);
    view->SetCalcCheckSum(true);
    view->SetText(QStringLiteral("590123412345"));
    view->SetHeight(64);
    TfrxBarcodeEditorForm form(*view);
    EXPECT_TRUE(form.SizeLabel()->text().isEmpty()) << "the Zoom rule says nothing of dots";
    // 0.33 mm is 2.64 dots at 203 dpi; the label shows 3 dots, which is 3 / 203 inch = 0.375 mm,
    // and 309 dots give 38.66 mm. The height of 64 report pixels is 64 / 96 inch = 16.93 mm.
    form.ModuleWidthBox()->setValue(0.33);
    // 8 + 95 modules of 3 dots at 203 dpi; 64 report pixels high.
    EXPECT_EQ(form.SizeLabel()->text(), "Module 0.375 mm = 3 dots at 203 dpi; symbol 38.66 \u00d7 16.93 mm");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(form.grab().save(outDir() + "/barcode-editor-module-width.png"));
    // A different symbology keeps the same module line; only the symbol size after it changes.
    form.TypeBox()->setCurrentIndex(bcCode128);
    EXPECT_TRUE(form.SizeLabel()->text().startsWith("Module 0.375 mm = 3 dots at 203 dpi; symbol "));
    form.Apply(*view);
    // The view keeps the width that was asked for, 0.33, not the 0.375 mm printed.
    EXPECT_DOUBLE_EQ(view->ModuleWidthMM(), 0.33);
    // Zero means no module width: the size line goes empty and the view gets 0.
    form.ModuleWidthBox()->setValue(0);
    EXPECT_TRUE(form.SizeLabel()->text().isEmpty());
    form.Apply(*view);
    EXPECT_EQ(view->ModuleWidthMM(), 0);
}

TEST_F(BarcodeDesigner, DoubleClicksOpenTheEditorAndTheOptions)
{
    TfrxBarCodeView* bc = linear("Bar", 10);
    auto* qr = new TfrxBarcode2DView(sheet.master);
    qr->setObjectName(QStringLiteral("QR"));
    qr->SetLeft(200);
    qr->SetTop(10);
    qr->SetBarType(frx2D::TfrxBarcode2DType::bcCodeQR);
    open();
    bool seen = false;
    // The double-click below runs the editor modally and does not return until the dialog closes,
    // so this zero-delay timer is what finds and drives the dialog from inside its event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrxBarcodeEditorForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = dialog->windowTitle() == "Barcode Editor";
        dialog->ZoomBox()->setValue(1.5);
        dialog->grab().save(outDir() + "/barcode-editor.png");
        // Accepting the dialog is what writes the new zoom to the element and marks the document
        // modified.
        dialog->accept();
    });
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, centreOf(*bc));
    EXPECT_TRUE(seen);
    EXPECT_DOUBLE_EQ(qobject_cast<TfrxBarCodeView*>(sheet.report.FindObject("Bar"))->Zoom(), 1.5);
    EXPECT_TRUE(doc().IsModified());

    // The 2D element opens no dialog: its BarProperties row becomes current and is expanded in the
    // inspector.
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, centreOf(*sheet.report.FindObject("QR")));
    QTreeWidgetItem* current = form->Inspector()->Tree()->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(0), "BarProperties");
    EXPECT_TRUE(current->isExpanded());
    ASSERT_NE(form->Inspector()->ItemFor(QStringLiteral("BarProperties.ErrorLevels")), nullptr);
    // The error level is committed by its enumeration name as text.
    EXPECT_TRUE(form->Inspector()->Commit(QStringLiteral("BarProperties.ErrorLevels"), QStringLiteral("ecH")));
    EXPECT_EQ(qobject_cast<TfrxQRProperties*>(
                  qobject_cast<TfrxBarcode2DView*>(sheet.report.FindObject("QR"))->BarProperties())
                  ->ErrorLevels(),
        frx2D::TQRErrorLevels::ecH);
}

TEST_F(BarcodeDesigner, DroppedFieldsBecomeBoundViews)
{
    open();
    QTreeWidget* tree = form->DataTree();
    // The tree holds a single data set; its first child is the field that gets dropped.
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* field = tree->topLevelItem(0)->child(0);
    ASSERT_NE(field, nullptr);
    auto drop = [&](QPoint at) {
        // Mime data is built anew for each drop, and the dropped element is taken to be the one
        // left selected.
        std::unique_ptr<QMimeData> data(form->DataTree()->FieldMimeData(field));
        EXPECT_TRUE(canvas->DropField(at, *data));
        return doc().Selection().isEmpty() ? nullptr : doc().Selection().front();
    };
    const QPoint inBand = canvas->WidgetRect(*sheet.master).topLeft().toPoint() + QPoint(20, 20);
    auto* text = qobject_cast<TfrxMemoView*>(drop(inBand));
    ASSERT_NE(text, nullptr);
    // A plain drop makes a text bound to the field, with the field's expression as its text.
    EXPECT_EQ(text->Text(), "[<labels.CODE>]");
    EXPECT_EQ(text->DataField(), "CODE");
    // The drop-as choice turns the next drop into a QR code bound to the same data set and field.
    form->DropAsBox()->setCurrentText(QStringLiteral("QRCode"));
    auto* qr = qobject_cast<TfrxBarcode2DView*>(drop(inBand + QPoint(100, 10)));
    ASSERT_NE(qr, nullptr);
    EXPECT_EQ(qr->BarType(), frx2D::TfrxBarcode2DType::bcCodeQR);
    EXPECT_EQ(qr->DataSetName(), "labels");
    EXPECT_EQ(qr->DataField(), "CODE");
}

TEST_F(BarcodeDesigner, ScreenshotsOfTheDemoTemplate)
{
    ASSERT_TRUE(sheet.report.LoadFromFile(QStringLiteral(TAGPRESS_SOURCE_DIR "/demo/EN/barcodeqr.fr3")));
    open();
    form->SetZoom(1.5);
    doc().Select({ sheet.report.FindObject(QStringLiteral("Ean13")) });
    form->Inspector()->Refresh();
    QApplication::processEvents();
    EXPECT_TRUE(form->grab().save(outDir() + "/designer.png"));
    doc().Select({ sheet.report.FindObject(QStringLiteral("QR")) });
    form->Inspector()->Inspect(QStringLiteral("BarProperties"));
    QApplication::processEvents();
    EXPECT_TRUE(form->Inspector()->grab().save(outDir() + "/inspector.png"));
    // Selecting and inspecting for the screenshots must leave the loaded template unmodified.
    EXPECT_FALSE(doc().IsModified());
}

} // namespace
