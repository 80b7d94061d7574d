// The barcode elements in the designer, as the label program opens it:
// every "Barcode" palette entry inserts its type, the context-menu switches
// act on the selected unlocked linear elements only, the Barcode Editor's
// zoom steps and live preview, the two-dimensional element's double-click,
// fields dropped from the data tree, and screenshots for a look.
#include "elements/Registration.h"
#include "elements/designer/frxBarcodeDesigner.h"
#include "elements/designer/frxBarcodeEditor.h"
#include "elements/linear/frxBarcode.h"
#include "elements/matrix/frxBarcode2D.h"
#include "report/designer/frxDataTree.h"
#include "report/designer/frxDesigner.h"
#include "report/designer/frxDesignerCanvas.h"
#include "report/designer/frxDesignerDocument.h"
#include "report/designer/frxDesignerRegistry.h"
#include "report/designer/frxObjectInspector.h"
#include "report/designer/frxObjectPalette.h"
#include "report/template/frxClassFactory.h"
#include "report/views/frxMemoView.h"
#include "report/views/frxViews.h"
#include "support/DesignerFixture.h"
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
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Creates the screenshot folder under the build tree each time it is asked for, so any test's save
// can run first.
QString outDir()
{
    const QString dir = QStringLiteral(TAGPRESS_BINARY_DIR "/test-out/designer");
    QDir().mkpath(dir);
    return dir;
}

// Dark pixels' bounding box.
QRect inkOf(const QImage& image)
{
    // Starts as a null rectangle and grows by union with each pixel darker than grey 100; an image
    // with no such pixel returns an invalid rectangle, which the preview test checks for.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                box |= QRect(x, y, 1, 1);
    return box;
}

class BarcodeDesigner : public testsupport::DesignerFixture {
protected:
    BarcodeDesigner()
        : DesignerFixture(5)
    {
    }
    // Runs before each test body; tests call open() afterwards, so the template classes and
    // designer entries registered here are in place when the designer window is built.
    void SetUp() override
    {
        DesignerFixture::SetUp();
        // The barcode elements and their entries beside the engine's.
        elements::registerTemplateClasses();
        RegisterBarcodeDesigner(registry);
    }
    // A fixed window size keeps the palette and canvas rectangles that clicks aim at the same from
    // run to run.
    void open() { openDesigner(QSize(1280, 820)); }
    // Makes a linear barcode element as a child of the master band at left 16 and the given top,
    // 30 high; the band's object tree owns it.
    TfrxBarCodeView* linear(const char* name, double top)
    {
        auto* v = new TfrxBarCodeView(sheet.master);
        v->setObjectName(QLatin1String(name));
        v->SetLeft(16);
        v->SetTop(top);
        v->SetHeight(30);
        return v;
    }
};

TEST_F(BarcodeDesigner, EveryBarcodeEntryInsertsItsType)
{
    open();
    const auto entries = registry.objects.InCategory(QStringLiteral("Barcode"));
    // The Barcode category must hold 28 entries, and each one is clicked and placed in turn.
    ASSERT_EQ(entries.size(), 28u);
    for (const report::ObjectItem* entry : entries) {
        SCOPED_TRACE(entry->caption.toStdString());
        QTreeWidgetItem* row = form->Palette()->EntryItem(QStringLiteral("Barcode"), entry->caption);
        ASSERT_NE(row, nullptr);
        const QRect rowRect = form->Palette()->visualItemRect(row);
        // Rows lower in the list may be scrolled out of view, so the click uses the rectangle read
        // again after scrolling; the earlier rectangle only labels a failure.
        form->Palette()->scrollToItem(row);
        QTest::mouseClick(
            form->Palette()->viewport(), Qt::LeftButton, {}, form->Palette()->visualItemRect(row).center());
        // A palette click arms insertion rather than inserting; the next canvas click, 40 pixels
        // into the band, places the element and selects it.
        ASSERT_EQ(canvas->InsertItem(), entry) << rowRect.y();
        QTest::mouseClick(
            canvas, Qt::LeftButton, {}, canvas->WidgetRect(*sheet.master).topLeft().toPoint() + QPoint(40, 40));
        ASSERT_EQ(doc().Selection().size(), 1);
        TfrxComponent* made = doc().Selection().front();
        EXPECT_EQ(made->parent(), sheet.master);
        // An entry's flags hold the barcode type number, which is checked against either a linear
        // or a two-dimensional element.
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
    // rfDontModify is what keeps the third element out of the switches below.
    locked->Restrictions = frx::rfDontModify;
    auto* qr = new TfrxBarcode2DView(sheet.master);
    qr->setObjectName(QStringLiteral("QR"));
    qr->SetLeft(200);
    qr->SetBarType(frx2D::TfrxBarcode2DType::bcCodeQR);
    open();
    // The selection mixes two unlocked linear elements, a locked one and a QR element, while the
    // menu is built for the first.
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
    // The checks start from their current values: checksum off, text shown.
    EXPECT_FALSE(checkSum->isChecked());
    EXPECT_TRUE(showText->isChecked());
    checkSum->trigger();
    showText->trigger();
    auto get
        = [this](const char* n) { return qobject_cast<TfrxBarCodeView*>(sheet.report.FindObject(QLatin1String(n))); };
    // Only the unlocked linear elements change; the locked one and the QR element keep their
    // values.
    EXPECT_TRUE(get("One")->CalcCheckSum());
    EXPECT_TRUE(get("Two")->CalcCheckSum());
    EXPECT_FALSE(get("Locked")->CalcCheckSum());
    EXPECT_FALSE(get("One")->ShowText());
    EXPECT_FALSE(get("Two")->ShowText());
    EXPECT_TRUE(get("Locked")->ShowText());
    EXPECT_TRUE(qobject_cast<TfrxBarcode2DView*>(sheet.report.FindObject("QR"))->ShowText());
    // One undo reverts just the later Show Text switch while the checksum stays on, so each menu
    // action is its own undo step.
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
    // From 0.2 a step down gives 0.1; from 0.1 the next step down does not reach 0 but jumps to
    // 1.0, and a step up from there gives 1.1.
    zoom->stepBy(-1);
    EXPECT_DOUBLE_EQ(zoom->value(), 0.1);
    zoom->stepBy(-1);
    EXPECT_DOUBLE_EQ(zoom->value(), 1.0);
    zoom->stepBy(1);
    EXPECT_DOUBLE_EQ(zoom->value(), 1.1);
    zoom->setValue(0.3);
    // 0.3 less five tenths would fall below zero, so this too lands on 1.0.
    zoom->stepBy(-5);
    EXPECT_DOUBLE_EQ(zoom->value(), 1.0);
}

TEST(BarcodeEditorForm, LivePreviewFollowsTheSettings)
{
    TfrxBarCodeView view;
    view.SetBarType(frxBarcodeTypes::bcCode128);
    TfrxBarcodeEditorForm form(view);
    // The type box has one item per barcode type, so setCurrentIndex below takes type constants
    // directly.
    EXPECT_EQ(form.TypeBox()->count(), kBarcodeTypeCount);
    // Unrotated Code 128 ink is wider than tall; after a 90-degree turn its box must be taller
    // than wide.
    const QRect flat = inkOf(form.PreviewImage(QSize(300, 200)));
    ASSERT_TRUE(flat.isValid());
    EXPECT_GT(flat.width(), flat.height());
    form.RotationButton(90)->setChecked(true);
    const QRect turned = inkOf(form.PreviewImage(QSize(300, 200)));
    ASSERT_TRUE(turned.isValid());
    EXPECT_GT(turned.height(), turned.width());
    // Another symbology draws another picture.
    form.RotationButton(0)->setChecked(true);
    const QImage code128 = form.PreviewImage(QSize(300, 200));
    form.TypeBox()->setCurrentIndex(bcCodeEAN8);
    EXPECT_NE(form.PreviewImage(QSize(300, 200)), code128);
    form.TypeBox()->setCurrentIndex(bcCode39);
    form.ZoomBox()->setValue(2);
    form.CheckSumBox()->setChecked(true);
    form.ShowTextBox()->setChecked(false);
    form.RotationButton(180)->setChecked(true);
    form.CodeEdit()->setText(QStringLiteral("<labels.CODE>"));
    // Apply writes the type, zoom, checksum, text setting, rotation and expression from the form
    // into the view.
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
    report.PrintOptions()->TargetDpi = 203;
    auto* view = new TfrxBarCodeView(&report);
    view->SetBarType(frxBarcodeTypes::bcCodeEAN13);
    view->SetCalcCheckSum(true);
    view->SetText(QStringLiteral("590123412345"));
    view->SetHeight(64);
    TfrxBarcodeEditorForm form(*view);
    EXPECT_TRUE(form.SizeLabel()->text().isEmpty()) << "the Zoom rule says nothing of dots";
    // 0.33 mm is 2.64 dots at 203 dpi, which comes to 3 whole dots or 0.375 mm; 103 modules make
    // 309 dots or 38.66 mm, and 64 report pixels at 96 to the inch are 16.93 mm.
    form.ModuleWidthBox()->setValue(0.33);
    // 8 + 95 modules of 3 dots at 203 dpi; 64 report pixels high.
    EXPECT_EQ(form.SizeLabel()->text(), "Module 0.375 mm = 3 dots at 203 dpi; symbol 38.66 \u00d7 16.93 mm");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(form.grab().save(outDir() + "/barcode-editor-module-width.png"));
    // Changing the symbology changes only the symbol size; the module in dots stays the same.
    form.TypeBox()->setCurrentIndex(bcCode128);
    EXPECT_TRUE(form.SizeLabel()->text().startsWith("Module 0.375 mm = 3 dots at 203 dpi; symbol "));
    form.Apply(*view);
    // The view keeps the 0.33 mm that was typed in, not the 0.375 mm the printer will produce.
    EXPECT_DOUBLE_EQ(view->ModuleWidthMM(), 0.33);
    // Zero turns the module rule off: the label empties and 0 is stored.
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
    // The double-click runs the editor modally and blocks until it closes, so this zero-delay
    // timer, queued first, fires inside the dialog's own event loop to inspect, change and accept
    // it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrxBarcodeEditorForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = dialog->windowTitle() == "Barcode Editor";
        dialog->ZoomBox()->setValue(1.5);
        dialog->grab().save(outDir() + "/barcode-editor.png");
        dialog->accept();
    });
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, centreOf(*bc));
    EXPECT_TRUE(seen);
    // Accepting stores the zoom on the element and marks the document modified.
    EXPECT_DOUBLE_EQ(qobject_cast<TfrxBarCodeView*>(sheet.report.FindObject("Bar"))->Zoom(), 1.5);
    EXPECT_TRUE(doc().IsModified());

    // The QR element opens no dialog; its double-click moves the inspector to the expanded
    // BarProperties row.
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, centreOf(*sheet.report.FindObject("QR")));
    QTreeWidgetItem* current = form->Inspector()->Tree()->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(0), "BarProperties");
    EXPECT_TRUE(current->isExpanded());
    ASSERT_NE(form->Inspector()->ItemFor(QStringLiteral("BarProperties.ErrorLevels")), nullptr);
    // Commit takes a property path and the enum's name as text.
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
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* field = tree->topLevelItem(0)->child(0);
    ASSERT_NE(field, nullptr);
    // Each drop builds fresh mime data for the first field and returns the element it selects, or
    // null when nothing is selected.
    auto drop = [&](QPoint at) {
        std::unique_ptr<QMimeData> data(form->DataTree()->FieldMimeData(field));
        EXPECT_TRUE(canvas->DropField(at, *data));
        return doc().Selection().isEmpty() ? nullptr : doc().Selection().front();
    };
    const QPoint inBand = canvas->WidgetRect(*sheet.master).topLeft().toPoint() + QPoint(20, 20);
    // With no choice in the drop-as box, a field becomes a text memo that shows the bracketed
    // expression.
    auto* text = qobject_cast<TfrxMemoView*>(drop(inBand));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), "[<labels.CODE>]");
    EXPECT_EQ(text->DataField(), "CODE");
    // Choosing QRCode makes the next drop a QR element bound to the same dataset and field.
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
    // Pending updates from the zoom and selection run before the grab.
    QApplication::processEvents();
    EXPECT_TRUE(form->grab().save(outDir() + "/designer.png"));
    doc().Select({ sheet.report.FindObject(QStringLiteral("QR")) });
    form->Inspector()->Inspect(QStringLiteral("BarProperties"));
    QApplication::processEvents();
    EXPECT_TRUE(form->Inspector()->grab().save(outDir() + "/inspector.png"));
    // Loading, zooming, selecting and taking pictures leave the document unmodified.
    EXPECT_FALSE(doc().IsModified());
}

// --- the label template as the manager designs it

class DemoTemplate : public BarcodeDesigner {
protected:
    // Each DemoTemplate test starts with the demo label loaded and the designer open on it.
    void SetUp() override
    {
        BarcodeDesigner::SetUp();
        ASSERT_TRUE(sheet.report.LoadFromFile(QStringLiteral(TAGPRESS_SOURCE_DIR "/demo/EN/barcodeqr.fr3")));
        open();
    }
    TfrxComponent* named(const char* name) const { return sheet.report.FindObject(QLatin1String(name)); }
    // What the canvas draws is what the template holds: painting changes
    // nothing of it.
    void expectPaintingChangesNothing()
    {
        // The snapshot is compared before and after grab(), which makes the canvas paint itself.
        const QByteArray before = doc().Snapshot();
        (void)canvas->grab();
        EXPECT_EQ(doc().Snapshot(), before);
    }
};

TEST_F(DemoTemplate, ClickingPriceOrTheEanSelectsAndChangesNothing)
{
    for (const char* name : { "Price", "Ean13", "QR" }) {
        SCOPED_TRACE(name);
        TfrxComponent* c = named(name);
        const QRectF was(c->Left(), c->Top(), c->Width(), c->Height());
        // A plain click selects that element alone.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(*c));
        EXPECT_EQ(doc().Selection(), QList<TfrxComponent*>({ c }));
        // A hand that trembles by a pixel is still a click.
        QTest::mousePress(canvas, Qt::LeftButton, {}, centreOf(*c));
        QTest::mouseMove(canvas, centreOf(*c) + QPoint(1, 1));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, centreOf(*c) + QPoint(1, 1));
        EXPECT_EQ(QRectF(c->Left(), c->Top(), c->Width(), c->Height()), was);
        EXPECT_FALSE(doc().IsModified());
        EXPECT_EQ(doc().UndoStack().count(), 0);
        EXPECT_FALSE(form->Action(QStringLiteral("undo"))->isEnabled());
    }
    // A real drag moves, as one step.
    const QPoint from = centreOf(*named("Price"));
    // Twenty pixels in two moves is a drag; it moves the element and leaves a single undo entry.
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QTest::mouseMove(canvas, from + QPoint(10, 0));
    QTest::mouseMove(canvas, from + QPoint(20, 0));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(20, 0));
    EXPECT_GT(named("Price")->Left(), 9);
    EXPECT_EQ(doc().UndoStack().count(), 1);
}

TEST_F(DemoTemplate, InspectorAndDrawingShowOneWidth)
{
    doc().Select({ named("Ean13") });
    report::ObjectInspector* inspector = form->Inspector();
    // Events are processed first so the inspector has refreshed before its Width text is read; a
    // missing row gives an empty string.
    auto shownWidth = [&] {
        QApplication::processEvents();
        QTreeWidgetItem* row = inspector->ItemFor(QStringLiteral("Width"));
        return row ? row->text(1) : QString();
    };
    // Formats a model width in the inspector's unit, so text is compared with text.
    auto widthOf = [&](const char* name) {
        return report::ObjectInspector::LengthText(named(name)->Width(), inspector->LengthUnit());
    };
    // EAN-13 at Zoom 1.3: (8 + 95) x 1.3 report pixels.
    EXPECT_NEAR(named("Ean13")->Width(), 103 * 1.3, 1e-9);
    EXPECT_EQ(shownWidth(), widthOf("Ean13"));
    EXPECT_FALSE(doc().IsModified()) << "a size the drawing gives is no edit";
    const struct {
        const char* path;
        const char* value;
        double width;
    } edits[] = {
        { "BarType", "bcCodeEAN8", 67 * 1.3 },
        { "Zoom", "2", 67 * 2.0 },
        { "BarType", "bcCodeUPC_A", (8 + 95 + 9) * 2.0 },
    };
    // Each edit recomputes the element's width from its new symbol and zoom, and the inspector
    // must show it while painting leaves the template untouched.
    for (const auto& e : edits) {
        SCOPED_TRACE(e.path);
        ASSERT_TRUE(inspector->Commit(QLatin1String(e.path), QLatin1String(e.value)));
        EXPECT_NEAR(named("Ean13")->Width(), e.width, 1e-9);
        EXPECT_EQ(shownWidth(), widthOf("Ean13"));
        expectPaintingChangesNothing();
    }
    // Undo brings the symbol and its width back together.
    doc().UndoStack().undo();
    // The undo reverts only the UPC-A change, leaving EAN-8 at zoom 2, which is 67 × 2 = 134.
    EXPECT_NEAR(named("Ean13")->Width(), 67 * 2.0, 1e-9);
    EXPECT_EQ(shownWidth(), widthOf("Ean13"));

    // The two-dimensional symbol: both sizes are its drawing's.
    doc().Select({ named("QR") });
    // For the QR element the commit goes to Zoom, and the width shown must again be the drawing's.
    ASSERT_TRUE(inspector->Commit(QStringLiteral("Zoom"), QStringLiteral("1.5")));
    EXPECT_EQ(shownWidth(), widthOf("QR"));
    expectPaintingChangesNothing();
}

TEST_F(DemoTemplate, DraggingABarcodesWidthHandleScalesItsSymbol)
{
    auto* ean = qobject_cast<TfrxBarCodeView*>(named("Ean13"));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(*ean));
    const double left = ean->Left();
    const double height = ean->Height();
    const double width = ean->Width();
    // The right handle, pulled to about half as wide again.
    const QRectF r = canvas->WidgetRect(*ean);
    const QPoint handle(qRound(r.right()), qRound(r.center().y()));
    // Half the width in report units times the canvas zoom is the pixel distance; that should
    // scale zoom 1.3 by 1.5 to about 1.95, with 0.1 allowed for rounding to whole pixels.
    const QPoint to = handle + QPoint(qRound(width / 2 * canvas->Zoom()), 0);
    QTest::mousePress(canvas, Qt::LeftButton, {}, handle);
    QTest::mouseMove(canvas, to);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    ean = qobject_cast<TfrxBarCodeView*>(named("Ean13"));
    EXPECT_NEAR(ean->Zoom(), 1.3 * 1.5, 0.1);
    EXPECT_NEAR(ean->Width(), 103 * ean->Zoom(), 1e-9) << "the width is the symbol's";
    EXPECT_DOUBLE_EQ(ean->Left(), left);
    EXPECT_DOUBLE_EQ(ean->Height(), height);
    QApplication::processEvents();
    EXPECT_EQ(form->Inspector()->ItemFor(QStringLiteral("Width"))->text(1),
        report::ObjectInspector::LengthText(ean->Width(), form->Inspector()->LengthUnit()));
    expectPaintingChangesNothing();
    // The whole handle drag is one undo step.
    EXPECT_EQ(doc().UndoStack().count(), 1);
    // The bottom handle sets the bars' height and leaves the scale.
    const double zoom = ean->Zoom();
    const QRectF r2 = canvas->WidgetRect(*ean);
    // Pulling the bottom handle up 16 pixels shortens the bars without changing the zoom or the
    // width it sets.
    const QPoint bottom(qRound(r2.center().x()), qRound(r2.bottom()));
    QTest::mousePress(canvas, Qt::LeftButton, {}, bottom);
    QTest::mouseMove(canvas, bottom - QPoint(0, 16));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, bottom - QPoint(0, 16));
    ean = qobject_cast<TfrxBarCodeView*>(named("Ean13"));
    EXPECT_DOUBLE_EQ(ean->Zoom(), zoom);
    EXPECT_LT(ean->Height(), height);
    // The first undo restores the height and the second the width drag, bringing the zoom back to
    // 1.3.
    doc().UndoStack().undo();
    doc().UndoStack().undo();
    EXPECT_DOUBLE_EQ(qobject_cast<TfrxBarCodeView*>(named("Ean13"))->Zoom(), 1.3);
}

TEST_F(BarcodeDesigner, EditorPicksFieldsPreviewsTheFirstRecordAndWarnsOfOverhang)
{
    TfrxBarCodeView* view = linear("Bar", 10);
    view->SetBarType(frxBarcodeTypes::bcCodeEAN13);
    view->SetCalcCheckSum(true);
    TfrxBarcodeEditorForm form(*view);
    // The palette's names.
    const auto entries = registry.objects.InCategory(QStringLiteral("Barcode"));
    // The type box lists the same captions, in the same order, as the Barcode palette entries.
    for (int i = 0; i < form.TypeBox()->count(); ++i)
        EXPECT_EQ(form.TypeBox()->itemText(i), entries[static_cast<std::size_t>(i)]->caption);
    EXPECT_EQ(form.TypeBox()->currentText(), "EAN13");
    // The field picker offers the data tree's fields and puts one in.
    QMenu* fields = form.FieldButton()->menu();
    ASSERT_NE(fields, nullptr);
    QAction* codeField = nullptr;
    // Fields sit in one submenu per dataset; the CODE field of labels is searched for and
    // triggered.
    for (QAction* group : fields->actions())
        if (group->text() == "labels" && group->menu())
            for (QAction* field : group->menu()->actions())
                if (field->text() == "CODE")
                    codeField = field;
    ASSERT_NE(codeField, nullptr);
    codeField->trigger();
    EXPECT_EQ(form.CodeEdit()->text(), "<labels.CODE>");
    // The first record's value is what the preview shows.
    EXPECT_EQ(form.PreviewText(), "590123411000");
    EXPECT_TRUE(form.PreviewNoteLabel()->text().contains("590123411000"));
    EXPECT_TRUE(form.OverhangLabel()->text().isEmpty()) << form.OverhangLabel()->text().toStdString();
    // An expression that yields no value is reported in the note rather than previewed.
    form.CodeEdit()->setText(QStringLiteral("<labels.NOSUCH"));
    EXPECT_TRUE(form.PreviewNoteLabel()->text().startsWith("The Code gives no value"));
    // Zoom 3 makes the symbol longer than the 70 mm label.
    form.CodeEdit()->setText(QStringLiteral("<labels.CODE>"));
    // At zoom 3 the symbol overruns the label's right edge; at zoom 1 the warning clears.
    form.ZoomBox()->setValue(3);
    EXPECT_TRUE(form.OverhangLabel()->text().contains("on the right")) << form.OverhangLabel()->text().toStdString();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(form.grab().save(outDir() + "/barcode-editor-overhang.png"));
    form.ZoomBox()->setValue(1);
    EXPECT_TRUE(form.OverhangLabel()->text().isEmpty());
    // An empty table: sample records, said as such.
    testsupport::Numbers none(0);
    // With an empty data source the preview falls back to a sample value, says so, and leaves the
    // data source as it was.
    sheet.data.SetDataSource(&none);
    form.CodeEdit()->clear();
    form.CodeEdit()->setText(QStringLiteral("<labels.CODE>"));
    EXPECT_EQ(form.PreviewText(), "5901234123457");
    EXPECT_TRUE(form.PreviewNoteLabel()->text().contains("sample records"));
    EXPECT_EQ(sheet.data.DataSource(), &none);
    // The table is restored before the last screenshot.
    sheet.data.SetDataSource(&sheet.table);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(form.grab().save(outDir() + "/barcode-editor-first-record.png"));
}

TEST_F(BarcodeDesigner, OpensMaximisedAndItsToolBarFitsALaptopScreen)
{
    ASSERT_TRUE(sheet.report.LoadFromFile(QStringLiteral(TAGPRESS_SOURCE_DIR "/demo/EN/barcodeqr.fr3")));
    bool maximised = false;
    // designReport runs the designer modally, so this queued check sees it maximised and closes
    // it, after which designReport must return false.
    QTimer::singleShot(0, [&] {
        QWidget* designer = QApplication::activeModalWidget();
        ASSERT_NE(designer, nullptr);
        maximised = designer->isMaximized();
        designer->close();
    });
    EXPECT_FALSE(report::designReport(sheet.report, nullptr, registry));
    EXPECT_TRUE(maximised);

    open();
    // A second, non-modal designer is brought down to a 1366 × 768 window.
    form->showNormal();
    form->resize(1366, 768);
    doc().Select({ sheet.report.FindObject(QStringLiteral("Ean13")) });
    QApplication::processEvents();
    ASSERT_EQ(form->size(), QSize(1366, 768));
    // qt_toolbar_ext_button is the overflow button Qt shows when a tool bar cannot fit all its
    // actions.
    auto* overflow = form->ToolBar()->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    EXPECT_TRUE(!overflow || !overflow->isVisible()) << "commands hidden behind the tool bar's overflow";
    // Each listed command must have its own widget on the tool bar.
    for (const char* name : { "newSheet", "open", "save", "saveAs", "preview", "undo", "redo" })
        EXPECT_TRUE(form->ToolBar()->widgetForAction(form->Action(QLatin1String(name)))) << name;
    EXPECT_TRUE(form->grab().save(outDir() + "/designer-1366x768.png"));
}

} // namespace
