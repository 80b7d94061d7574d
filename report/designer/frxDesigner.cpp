/*
 * Builds the designer's modal window around one DesignerDocument. A stack shows either the canvas
 * in a scroll area or the data page editor, tabs hold the palette and the data tree, and the
 * object inspector sits on the right. Each command is a named action found again by Action. Edits
 * go through the document and its undo stack, whose signals drive updateActions, updateTitle and
 * the data tree. Saving backs up the template the window was opened with before writing over it.
 * Preview runs on the live report between a snapshot and a restore of the design. Closing asks
 * about unsaved changes and stores the settings.
 */
#include "report/designer/frxDesigner.h"

#include "report/data/frxDialogControls.h"
#include "report/designer/frxDataPageEditor.h"
#include "report/designer/frxDataTree.h"
#include "report/designer/frxDesignerCanvas.h"
#include "report/designer/frxDesignerDocument.h"
#include "report/designer/frxDesignerRegistry.h"
#include "report/designer/frxObjectInspector.h"
#include "report/designer/frxObjectPalette.h"
#include "report/designer/frxPreviewRecords.h"
#include "report/designer/sheets/frxLabelStocks.h"
#include "report/designer/sheets/frxNewLabelSheet.h"
#include "report/engine/frxReport.h"
#include "report/preview/frxDialogForm.h"
#include "report/preview/frxPreview.h"
#include "report/preview/frxShowReport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Only clipboard data in this format is pasted; Copy writes the document's fragment under it.
constexpr const char* kObjectsMimeType = "application/x-tagpress-objects";
// The zoom box's steps; SetZoom selects the entry matching the canvas's zoom.
const double kZooms[] = { 0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0 };
const QString kTemplateFilter = QStringLiteral("Label templates (*.fr3);;All files (*)");

} // namespace

namespace report {

// runTemplate_ keeps the file the window opened with. saveTo backs that file up before writing
// over it, and done puts its name back after a discarded new sheet.
DesignerWindow::DesignerWindow(TfrxReport& report, const DesignerRegistry& registry, QWidget* parent)
    : QDialog(parent)
    , report_(report)
    , registry_(registry)
    , settings_(DesignerSettings::Load())
    , document_(new DesignerDocument(report, this))
    , canvas_(new DesignerCanvas(*document_, registry, this))
    , inspector_(new ObjectInspector(*document_, this))
    , palette_(new ObjectPalette(registry.objects, this))
    , dataTree_(new report::DataTree(report, this))
    , dataPageEditor_(new report::DataPageEditor(*document_, this))
    , pageStack_(new QStackedWidget(this))
    , toolBar_(new QToolBar(this))
    , runTemplate_(report.FileName())
{
    setObjectName(QStringLiteral("designerForm"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    toolBar_->setObjectName(QStringLiteral("designerToolBar"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar_->setIconSize(QSize(16, 16));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pageScroll"));
    scroll->setWidget(canvas_);
    scroll->setWidgetResizable(false);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setBackgroundRole(QPalette::Dark);

    dropAs_ = new QComboBox(this);
    dropAs_->setObjectName(QStringLiteral("dropAs"));
    // "Text" carries -1; every other entry carries its index into the registry's objects.
    dropAs_->addItem(tr("Text"), -1);
    const auto& objects = registry_.objects.Objects();
    for (size_t i = 0; i < objects.size(); ++i)
        // A field becomes a symbol of it, or the picture it holds.
        if (objects[i].category == QLatin1String("Barcode") || objects[i].className == QLatin1String("TfrxPictureView"))
            dropAs_->addItem(objects[i].caption, static_cast<int>(i));
    connect(dropAs_, &QComboBox::currentIndexChanged, this, [this] {
        const int index = dropAs_->currentData().toInt();
        // -1 makes a dropped field plain text; any other index hands the canvas a pointer into the
        // registry's object list, which the window holds by reference.
        canvas_->SetFieldItem(index < 0 ? nullptr : &registry_.objects.Objects()[index]);
    });
    auto* dataPage = new QWidget(this);
    auto* dataLayout = new QVBoxLayout(dataPage);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    dataLayout->addWidget(dataTree_, 1);
    auto* dropRow = new QHBoxLayout;
    dropRow->addWidget(new QLabel(tr("Drop fields as"), dataPage));
    dropRow->addWidget(dropAs_, 1);
    dataLayout->addLayout(dropRow);

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("leftTabs"));
    tabs->addTab(palette_, tr("Insert"));
    tabs->addTab(dataPage, tr("Data"));

    auto* splitter = new QSplitter(this);
    pageStack_->setObjectName(QStringLiteral("pageStack"));
    pageStack_->addWidget(scroll);
    // Index 0 is the canvas and index 1 is the data page editor; updateActions picks one by
    // whether the document shows a data page.
    pageStack_->addWidget(dataPageEditor_);
    splitter->addWidget(tabs);
    splitter->addWidget(pageStack_);
    splitter->addWidget(inspector_);
    // Only the page area grows with the window; 190, 760 and 300 are the starting widths of the
    // three panes.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({ 190, 760, 300 });

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(toolBar_);
    layout->addWidget(splitter, 1);
    layout->addWidget(status_);

    // Save, Open, done and Preview reach the file dialogs, the save question and the preview
    // through these members rather than calling them directly.
    fileChooser_ = [this](bool save, const QString& proposed) {
        return save ? QFileDialog::getSaveFileName(this, tr("Save template"), proposed, kTemplateFilter)
                    : QFileDialog::getOpenFileName(this, tr("Open template"), proposed, kTemplateFilter);
    };
    saveQuestion_ = [this] {
        const auto answer = QMessageBox::question(this, tr("Designer"), tr("Save the changes to the template?"),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
        // Any answer other than Save or Discard, including closing the box, counts as Cancel.
        return answer == QMessageBox::Save   ? SaveAnswer::Save
            : answer == QMessageBox::Discard ? SaveAnswer::Discard
                                             : SaveAnswer::Cancel;
    };
    previewRunner_ = [this](TfrxReport& r) {
        // When the report's dialogs do not complete, nothing is prepared or shown.
        if (!runReportDialogs(r, this))
            return;
        prepareReport(r, this);
        showReportErrors(r, this);
        PreviewWindow form(r, this);
        if (!previewNote_.isEmpty())
            form.setWindowTitle(QStringLiteral("%1 — %2").arg(form.windowTitle(), previewNote_));
        form.setWindowState(form.windowState() | Qt::WindowMaximized);
        form.exec();
        r.EngineOptions()->StartLabel = 1;
    };

    buildActions();
    // Any stored unit other than "in" or "px" means millimetres. A change made in the inspector is
    // written back to the settings, which done saves.
    inspector_->SetUnit(settings_.units == QLatin1String("in") ? ObjectInspector::Unit::Inches
            : settings_.units == QLatin1String("px")           ? ObjectInspector::Unit::Pixels
                                                               : ObjectInspector::Unit::Millimetres);
    connect(inspector_, &ObjectInspector::UnitChanged, this, [this](ObjectInspector::Unit unit) {
        settings_.units = unit == ObjectInspector::Unit::Inches ? QStringLiteral("in")
            : unit == ObjectInspector::Unit::Pixels             ? QStringLiteral("px")
                                                                : QStringLiteral("mm");
    });
    // Grid and zoom come from the saved settings before the window is first shown.
    canvas_->SetGrid(settings_.gridSize, settings_.showGrid, settings_.snapToGrid);
    SetZoom(settings_.zoom);

    connect(palette_, &ObjectPalette::EntryChosen, this, [this](const ObjectItem* item) {
        canvas_->SetInsertItem(item);
        status_->setText(tr("Click a band to place %1.").arg(item->caption));
    });
    connect(canvas_, &DesignerCanvas::InsertFinished, this, [this] {
        palette_->ClearChoice();
        status_->clear();
    });
    connect(canvas_, &DesignerCanvas::InsertRefused, status_, &QLabel::setText);
    // Action states follow edits, selection and the undo index; the title's "*" follows the clean
    // state.
    connect(document_, &DesignerDocument::Changed, this, &DesignerWindow::updateActions);
    // Template data sets and dialog controls come and go with the edits.
    connect(document_, &DesignerDocument::Changed, dataTree_, &report::DataTree::Refresh);
    connect(dataPageEditor_, &report::DataPageEditor::FieldsRead, dataTree_, &report::DataTree::Refresh);
    connect(document_, &DesignerDocument::SelectionChanged, this, &DesignerWindow::updateActions);
    connect(&document_->UndoStack(), &QUndoStack::cleanChanged, this, &DesignerWindow::updateTitle);
    connect(&document_->UndoStack(), &QUndoStack::indexChanged, this, &DesignerWindow::updateActions);
    updateActions();
    updateTitle();
    // A saved geometry is restored; otherwise the window starts at 1280 by 800.
    if (!settings_.geometry.isEmpty())
        restoreGeometry(settings_.geometry);
    else
        resize(1280, 800);
}

DesignerWindow::~DesignerWindow()
{
    // The document and its history go with the children, after this
    // window's own part is gone: nothing of theirs may reach it then.
    document_->UndoStack().disconnect(this);
    document_->disconnect(this);
}

// The lookup goes by the object names set in buildActions. updateActions uses the result
// unchecked, so each name it asks for must be created there.
QAction* DesignerWindow::Action(const QString& name) const { return findChild<QAction*>(name); }

void DesignerWindow::buildActions()
{
    // Each action is also added to the window, so its shortcut works while any part of the
    // designer has focus, even when the action is not on the toolbar. SP_CustomBase as the icon
    // means no icon.
    auto add = [this](const char* name, const QString& text, const QKeySequence& key, auto slot,
                   QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
        auto* action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) {
            action->setShortcut(key);
            action->setShortcutContext(Qt::WindowShortcut);
        }
        if (icon != QStyle::SP_CustomBase)
            action->setIcon(style()->standardIcon(icon));
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        return action;
    };
    toolBar_->addAction(add(
        "newSheet", tr("New label sheet"), QKeySequence::New, [this] { NewLabelSheet(); }, QStyle::SP_FileIcon));
    toolBar_->addAction(add(
        "open", tr("Open"), QKeySequence::Open, [this] { Open(); }, QStyle::SP_DialogOpenButton));
    toolBar_->addAction(add(
        "save", tr("Save"), QKeySequence::Save, [this] { Save(); }, QStyle::SP_DialogSaveButton));
    toolBar_->addAction(add("saveAs", tr("Save as"), QKeySequence::SaveAs, [this] { SaveAs(); }));
    // On for a template that was encrypted; the user may switch it on.
    QAction* encrypted = add(
        "saveEncrypted", tr("Save encrypted"), QKeySequence(), [this](bool on) { report_.SetTemplateEncrypted(on); });
    encrypted->setCheckable(true);
    encrypted->setChecked(report_.TemplateEncrypted());
    toolBar_->addAction(encrypted);
    toolBar_->addAction(add(
        "preview", tr("Preview"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { Preview(); },
        QStyle::SP_FileDialogContentsView));
    toolBar_->addSeparator();
    QAction* undo = add(
        "undo", tr("Undo"), QKeySequence::Undo, [this] { document_->UndoStack().undo(); }, QStyle::SP_ArrowBack);
    QAction* redo = add(
        "redo", tr("Redo"), QKeySequence::Redo, [this] { document_->UndoStack().redo(); }, QStyle::SP_ArrowForward);
    toolBar_->addAction(undo);
    toolBar_->addAction(redo);
    QAction* cut = add("cut", tr("Cut"), QKeySequence::Cut, [this] { Cut(); });
    QAction* copy = add("copy", tr("Copy"), QKeySequence::Copy, [this] { Copy(); });
    QAction* paste = add("paste", tr("Paste"), QKeySequence::Paste, [this] { Paste(); });
    QAction* del = add(
        "delete", tr("Delete"), QKeySequence(), [this] { document_->DeleteSelection(); }, QStyle::SP_TrashIcon);
    // Cut, copy, paste and delete are not on the toolbar; they appear in the canvas's context
    // menu.
    canvas_->SetContextActions({ cut, copy, paste, del });
    toolBar_->addSeparator();
    const struct {
        const char* name;
        QString text;
        report::Align align;
    } aligns[] = {
        { "alignLeft", tr("Left"), report::Align::Left },
        { "alignHCenter", tr("Centre"), report::Align::HCenter },
        { "alignRight", tr("Right"), report::Align::Right },
        { "alignTop", tr("Top"), report::Align::Top },
        { "alignVCenter", tr("Middle"), report::Align::VCenter },
        { "alignBottom", tr("Bottom"), report::Align::Bottom },
    };
    auto* arrange = new QMenu(tr("Arrange"), this);
    for (const auto& a : aligns)
        arrange->addAction(add(a.name, tr("Align %1").arg(a.text.toLower()), QKeySequence(),
            [this, align = a.align] { document_->AlignSelection(align); }));
    arrange->addSeparator();
    arrange->addAction(add("spaceHorizontally", tr("Space evenly across"), QKeySequence(),
        [this] { document_->DistributeSelection(Qt::Horizontal); }));
    arrange->addAction(add("spaceVertically", tr("Space evenly down"), QKeySequence(),
        [this] { document_->DistributeSelection(Qt::Vertical); }));
    QAction* arrangeAction = toolBar_->addAction(tr("Arrange"));
    arrangeAction->setMenu(arrange);
    arrangeAction->setObjectName(QStringLiteral("arrange"));
    toolBar_->addSeparator();

    pageBox_ = new QComboBox(this);
    pageBox_->setObjectName(QStringLiteral("pageBox"));
    pageBox_->setToolTip(tr("The page shown: the labels' page, a page a subreport shows, a dialog or the data"));
    // activated fires only on a user's choice, so the index updateActions sets does not feed back
    // into SetPageIndex.
    connect(pageBox_, &QComboBox::activated, this, [this](int i) { document_->SetPageIndex(i); });
    toolBar_->addWidget(pageBox_);
    auto* pages = new QMenu(tr("Pages"), this);
    pages->addAction(add("newReportPage", tr("New report page"), QKeySequence(),
        [this] { document_->AddPage(DesignerDocument::PageKind::Report); }));
    pages->addAction(add("newDialogPage", tr("New dialog page"), QKeySequence(),
        [this] { document_->AddPage(DesignerDocument::PageKind::Dialog); }));
    pages->addAction(add("dataPage", tr("Data page (queries)"), QKeySequence(),
        [this] { document_->AddPage(DesignerDocument::PageKind::Data); }));
    pages->addSeparator();
    pages->addAction(add("deletePage", tr("Delete page"), QKeySequence(), [this] {
        QString why;
        // A refusal without a reason shows no message.
        if (!document_->DeleteCurrentPage(&why) && !why.isEmpty())
            showError(why);
    }));
    QAction* pagesAction = toolBar_->addAction(tr("Pages"));
    pagesAction->setMenu(pages);
    pagesAction->setObjectName(QStringLiteral("pages"));
    toolBar_->addSeparator();

    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("zoomBox"));
    for (double z : kZooms)
        zoomBox_->addItem(QStringLiteral("%1 %").arg(z * 100), z);
    connect(zoomBox_, &QComboBox::activated, this, [this](int i) { SetZoom(zoomBox_->itemData(i).toDouble()); });
    toolBar_->addAction(
        add("zoomOut", tr("Zoom out"), QKeySequence::ZoomOut, [this] { SetZoom(canvas_->Zoom() / 1.25); }));
    toolBar_->addWidget(zoomBox_);
    toolBar_->addAction(
        add("zoomIn", tr("Zoom in"), QKeySequence::ZoomIn, [this] { SetZoom(canvas_->Zoom() * 1.25); }));
    QAction* grid = add("showGrid", tr("Grid"), QKeySequence(), [this](bool on) {
        settings_.showGrid = on;
        canvas_->SetGrid(settings_.gridSize, settings_.showGrid, settings_.snapToGrid);
    });
    grid->setCheckable(true);
    grid->setChecked(settings_.showGrid);
    QAction* snap = add("snapToGrid", tr("Snap"), QKeySequence(), [this](bool on) {
        settings_.snapToGrid = on;
        canvas_->SetGrid(settings_.gridSize, settings_.showGrid, settings_.snapToGrid);
    });
    snap->setCheckable(true);
    snap->setChecked(settings_.snapToGrid);
    toolBar_->addAction(grid);
    toolBar_->addAction(snap);
}

void DesignerWindow::updateActions()
{
    // Cut, copy and delete need at least one selected object.
    const bool any = !document_->Selection().isEmpty();
    Action(QStringLiteral("undo"))->setEnabled(document_->UndoStack().canUndo());
    Action(QStringLiteral("redo"))->setEnabled(document_->UndoStack().canRedo());
    for (const char* name : { "cut", "copy", "delete" })
        Action(QLatin1String(name))->setEnabled(any);
    const int count = static_cast<int>(document_->Selection().size());
    for (const char* name : { "alignLeft", "alignHCenter", "alignRight", "alignTop", "alignVCenter", "alignBottom" })
        Action(QLatin1String(name))->setEnabled(count >= 2);
    Action(QStringLiteral("spaceHorizontally"))->setEnabled(count >= 3);
    Action(QStringLiteral("spaceVertically"))->setEnabled(count >= 3);
    // Pages come and go with undo, opening and new sheets.
    QStringList pages;
    for (TfrxPage* page : document_->AllPages())
        pages << (page->objectName().isEmpty() ? tr("Page %1").arg(pages.size() + 1) : page->objectName());
    QStringList shown;
    for (int i = 0; i < pageBox_->count(); ++i)
        shown << pageBox_->itemText(i);
    // The box is rebuilt only when the page names differ, so unrelated edits leave it as it is.
    if (shown != pages) {
        pageBox_->clear();
        pageBox_->addItems(pages);
    }
    // The index is kept below the page count; with no pages it becomes -1 and the box shows
    // nothing.
    pageBox_->setCurrentIndex(std::min(document_->PageIndex(), static_cast<int>(pages.size()) - 1));
    pageStack_->setCurrentIndex(document_->DataPage() ? 1 : 0);
}

void DesignerWindow::updateTitle()
{
    // Keeps the check box in step with the report, for example after opening an encrypted
    // template.
    Action(QStringLiteral("saveEncrypted"))->setChecked(report_.TemplateEncrypted());
    const QString file = report_.FileName().isEmpty() ? tr("(new template)") : QFileInfo(report_.FileName()).fileName();
    // For example, "Designer — labels.fr3 *" while the template has unsaved changes.
    setWindowTitle(tr("Designer — %1%2").arg(file, document_->IsModified() ? QStringLiteral(" *") : QString()));
}

void DesignerWindow::SetZoom(double zoom)
{
    canvas_->SetZoom(zoom);
    // The setting stores the zoom the canvas actually took, which may differ from the one asked
    // for.
    settings_.zoom = canvas_->Zoom();
    // best holds the index plus 1, so 0 means no entry matched within 1e-6.
    int best = 0;
    for (int i = 0; i < zoomBox_->count(); ++i)
        if (std::abs(zoomBox_->itemData(i).toDouble() - settings_.zoom) < 1e-6)
            best = i + 1;
    if (best)
        zoomBox_->setCurrentIndex(best - 1);
    else
        zoomBox_->setCurrentText(QStringLiteral("%1 %").arg(std::round(settings_.zoom * 100)));
}

void DesignerWindow::showError(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), message, QMessageBox::Ok, this);
    box.exec();
}

QString DesignerWindow::BackupName(const QString& fileName) { return fileName + QStringLiteral(".bak"); }

bool DesignerWindow::saveTo(const QString& fileName)
{
    // The label run prints with this file: the template it had stays at
    // hand, whatever the new one does to the labels.
    const QFileInfo target(fileName);
    // A backup is made only when writing over the file the window opened with and that file
    // exists. Canonical paths make different spellings of the same file count as one.
    const bool backup = !runTemplate_.isEmpty() && target.exists()
        && target.canonicalFilePath() == QFileInfo(runTemplate_).canonicalFilePath();
    const QString backupName = BackupName(fileName);
    if (backup) {
        // For labels.fr3 the copy is staged as labels.fr3.bak.new and then renamed to
        // labels.fr3.bak, so an older backup is removed only once the new copy exists. If any step
        // fails, the save stops before the template is touched.
        const QString staged = backupName + QStringLiteral(".new");
        // QFile::copy does not overwrite an existing file, so a leftover staging file is removed
        // first.
        QFile::remove(staged);
        if (!QFile::copy(fileName, staged) || (QFile::exists(backupName) && !QFile::remove(backupName))
            || !QFile::rename(staged, backupName)) {
            QFile::remove(staged);
            showError(tr("The template was not saved: the previous one could not be kept as %1.").arg(backupName));
            return false;
        }
    }
    // Cleared so the message shows only this save's errors.
    report_.ClearErrors();
    if (!report_.SaveToFile(fileName)) {
        showError(report_.Errors().join(u'\n'));
        return false;
    }
    document_->SetUnmodified();
    // designReport returns this flag, so one successful save in the session counts even if later
    // edits are discarded.
    saved_ = true;
    settings_.lastFolder = target.absolutePath();
    status_->setText(backup ? tr("Saved %1; the previous template is kept as %2.")
                                  .arg(target.fileName(), QFileInfo(backupName).fileName())
                            : tr("Saved %1.").arg(target.fileName()));
    updateTitle();
    return true;
}

bool DesignerWindow::Save()
{
    // A template without a file name, such as a new label sheet, asks for one.
    if (report_.FileName().isEmpty())
        return SaveAs();
    return saveTo(report_.FileName());
}

bool DesignerWindow::SaveAs()
{
    // A new template is proposed as labels.fr3 in the last folder used, or in the home folder.
    const QString proposed = report_.FileName().isEmpty()
        ? QDir(settings_.lastFolder.isEmpty() ? QDir::homePath() : settings_.lastFolder)
              .filePath(QStringLiteral("labels.fr3"))
        : report_.FileName();
    const QString name = fileChooser_(true, proposed);
    // An empty name means the dialog was cancelled; nothing is written.
    return !name.isEmpty() && saveTo(name);
}

bool DesignerWindow::Open()
{
    if (!askToKeepChanges())
        return false;
    const QString name = fileChooser_(false, settings_.lastFolder);
    if (name.isEmpty())
        return false;
    QString error;
    // Open can succeed and still report text in error; only its first line goes to the status bar.
    if (!document_->Open(name, &error)) {
        showError(error);
        return false;
    }
    settings_.lastFolder = QFileInfo(name).absolutePath();
    // The tree is rebuilt for the opened template's data sets.
    dataTree_->Refresh();
    if (!error.isEmpty())
        status_->setText(error.section(u'\n', 0, 0));
    updateTitle();
    return true;
}

void DesignerWindow::Preview()
{
    // The preview runs the data steps on the template's own views; what it
    // leaves in them (texts, sizes) is not part of the design.
    const QByteArray design = document_->Snapshot();
    {
        // Empty data sets (the label table between runs) borrow the last
        // run's records, or samples; the title says which.
        PreviewRecords records(report_);
        // The note appears in the preview's title. PreviewRecords lives only for the run, since
        // its scope ends before the design is restored.
        previewNote_ = records.Note();
        previewRunner_(report_);
    }
    document_->Restore(design);
}

bool DesignerWindow::askToKeepChanges()
{
    if (!document_->IsModified())
        return true;
    const SaveAnswer answer = saveQuestion_();
    // Save must succeed for the caller to go on; Cancel or a failed save stops it.
    return answer == SaveAnswer::Discard || (answer == SaveAnswer::Save && Save());
}

bool DesignerWindow::NewLabelSheet()
{
    if (!askToKeepChanges())
        return false;
    QStringList names;
    // The new sheet dialog offers the report's data sets by user name.
    for (TfrxDataSet* ds : report_.DataSets())
        names << ds->UserName();
    report::NewLabelSheetDialog dialog(names, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    StartLabelSheet(dialog.Layout(), dialog.DataSetName());
    return true;
}

void DesignerWindow::StartLabelSheet(const LabelStock& stock, const QString& dataSetName)
{
    // The whole template is replaced through the document, under the caption "New label sheet".
    document_->ReplaceTemplate(
        tr("New label sheet"), [&](TfrxReport& report) { buildLabelSheet(report, stock, dataSetName); });
    // A new document: Save asks for its name instead of writing over the
    // template that was open.
    report_.SetFileName(QString());
    updateTitle();
}

void DesignerWindow::Copy()
{
    const QByteArray fragment = document_->CopySelection();
    if (fragment.isEmpty())
        return;
    auto* data = new QMimeData;
    data->setData(QLatin1String(kObjectsMimeType), fragment);
    QApplication::clipboard()->setMimeData(data);
}

void DesignerWindow::Cut()
{
    // When nothing is selected, Copy leaves the clipboard as it is.
    Copy();
    document_->DeleteSelection();
}

void DesignerWindow::Paste()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(QLatin1String(kObjectsMimeType)))
        return;
    // The target is the dialog page when one is shown; otherwise it is the first selected band or
    // the band holding the first selected object whose parent is a band; failing both, it is the
    // first band.
    TfrxComponent* container = document_->DialogPage();
    for (auto* c : document_->Selection()) {
        if (container)
            break;
        container = qobject_cast<TfrxBand*>(c);
        if (!container)
            container = qobject_cast<TfrxBand*>(c->parent());
    }
    document_->Paste(data->data(QLatin1String(kObjectsMimeType)), container ? container : document_->FirstBand());
}

void DesignerWindow::done(int result)
{
    if (document_->IsModified()) {
        switch (saveQuestion_()) {
        case SaveAnswer::Cancel:
            return;
        case SaveAnswer::Save:
            if (!Save())
                return;
            break;
        case SaveAnswer::Discard:
            // The report in memory goes back to what was opened.
            while (document_->UndoStack().canUndo() && !document_->UndoStack().isClean())
                document_->UndoStack().undo();
            // Back before an unsaved new sheet: the template that was open.
            if (report_.FileName().isEmpty() && !saved_)
                report_.SetFileName(runTemplate_);
            break;
        }
    }
    // Geometry and settings are stored on every close that goes ahead, including after Discard;
    // Cancel and a failed save return before this.
    settings_.geometry = saveGeometry();
    settings_.Save();
    QDialog::done(result);
}

bool designReport(TfrxReport& report, QWidget* parent, const DesignerRegistry& registry)
{
    DesignerWindow form(report, registry, parent);
    // A label sheet wants all the room there is.
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    form.exec();
    // Tells the caller whether the template was saved at least once while the window was open.
    return form.Saved();
}

} // namespace report
