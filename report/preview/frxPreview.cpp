/*
 * Shows a prepared report in a window: a tool bar built from the report's preview button flags, a
 * find bar that starts hidden, the page view, and a status bar for results. Each command does its
 * work through the report's export, mail, print, load, save and prepare functions. Several
 * commands can use an injected chooser, editor or printer setup in place of their modal dialog.
 * Page setup, the first label and opening a file change the pages; pagesChanged then reloads the
 * view, refits the zoom and resets the find bar. Zoom mode, find text and the export and report
 * folders live in PreviewSettings, which are saved after an export and when the window is done.
 */
#include "report/preview/frxPreview.h"

#include "report/engine/frxReport.h"
#include "report/export/frxExport.h"
#include "report/mail/frxDeliverySettings.h"
#include "report/mail/frxExportMail.h"
#include "report/mail/frxMailMessage.h"
#include "report/model/frxModuleSize.h"
#include "report/preview/frxMailDialog.h"
#include "report/preview/frxPreviewFind.h"
#include "report/preview/frxPreviewIcons.h"
#include "report/preview/frxPreviewPages.h"
#include "report/preview/frxPreviewPrint.h"
#include "report/preview/frxShowReport.h"
#include "report/preview/frxStartLabel.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Items of the zoom box in percent, followed by the page width and whole page entries.
constexpr int kZoomPercents[] = { 25, 50, 75, 100, 150, 200, 400 };
// ZoomIn multiplies by this and ZoomOut divides by it: 100 % goes to 125 % and back.
constexpr double kZoomStep = 1.25;

// These texts are both zoom box items and what SetZoomText and updateZoomBox match, so all three
// stay in step under translation.
QString pageWidthText() { return QObject::tr("Page width"); }
QString wholePageText() { return QObject::tr("Whole page"); }

// The export menu, in its order: one row per format.
struct ExportFormat {
    report::ExportKind kind;
    const char* action;
    const char* extension;
    // Marked for translation in the PreviewWindow context and translated only in filterOf; the
    // menu shows the part before the parenthesis.
    const char* filter;
    // The export itself, given the report and the file name; the PNG row wraps exportImages to
    // pass the dpi.
    report::ExportResult (*run)(TfrxReport&, const QString&);
};

const ExportFormat kExportFormats[] = {
    { report::ExportKind::PDF, "actionExportPDF", "pdf",
        QT_TRANSLATE_NOOP("report::PreviewWindow", "PDF files (*.pdf)"), report::exportPdf },
    { report::ExportKind::PNG, "actionExportPNG", "png",
        QT_TRANSLATE_NOOP("report::PreviewWindow", "PNG pictures (*.png)"),
        // Pictures at the target printer's resolution (300 dpi unless the
        // template names another).
        [](TfrxReport& r, const QString& f) { return report::exportImages(r, f, frx::TargetDpiOf(r)); } },
    { report::ExportKind::SVG, "actionExportSVG", "svg",
        QT_TRANSLATE_NOOP("report::PreviewWindow", "SVG drawings (*.svg)"), report::exportSvg },
    { report::ExportKind::HTML, "actionExportHTML", "html",
        QT_TRANSLATE_NOOP("report::PreviewWindow", "HTML documents (*.html *.htm)"), report::exportHtml },
    { report::ExportKind::XML, "actionExportXML", "xml",
        QT_TRANSLATE_NOOP("report::PreviewWindow", "Excel XML spreadsheets (*.xml)"), report::exportXml },
    { report::ExportKind::XLSX, "actionExportXLSX", "xlsx",
        QT_TRANSLATE_NOOP("report::PreviewWindow", "Excel workbooks (*.xlsx)"), report::exportXlsx },
};

// A kind missing from the table falls back to the first row, PDF.
const ExportFormat& formatOf(report::ExportKind kind)
{
    for (const ExportFormat& f : kExportFormats)
        if (f.kind == kind)
            return f;
    return kExportFormats[0];
}

QString extensionOf(report::ExportKind kind) { return QString::fromLatin1(formatOf(kind).extension); }

QString filterOf(report::ExportKind kind) { return report::PreviewWindow::tr(formatOf(kind).filter); }

// Shows the progress of an export or a print while the report reports it,
// and lets the user stop it.
class ProgressScope {
public:
    // For its lifetime the report's progress callback drives this dialog, and the destructor
    // removes the callback before the dialog member is destroyed, so the callback never outlives
    // the dialog it points to. Once Cancel is pressed the callback returns false, which asks the
    // report to stop.
    ProgressScope(TfrxReport& report, QWidget* parent, const QString& label)
        : report_(report)
        , dialog_(label, QObject::tr("Cancel"), 0, 0, parent)
    {
        dialog_.setWindowTitle(QStringLiteral("tagpress"));
        dialog_.setWindowModality(Qt::WindowModal);
        // The dialog shows only once the work has taken longer than half a second.
        dialog_.setMinimumDuration(500);
        report_.SetProgress([this](int done, int total) {
            dialog_.setMaximum(total);
            // done is capped at total so the bar never passes its maximum.
            dialog_.setValue(std::min(done, total));
            return !dialog_.wasCanceled();
        });
    }
    ~ProgressScope() { report_.SetProgress({}); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    TfrxReport& report_;
    QProgressDialog dialog_;
};

} // namespace

namespace report {

// Names the files by the first and last file names and the first file's folder; an empty list
// stands for the one file chosen. Two files give "a.png, b.png written to folder", and more give
// "a.png ... c.png written to folder".
QString writtenFilesText(const QStringList& files, const QString& fileName)
{
    const QStringList written = files.isEmpty() ? QStringList { fileName } : files;
    const QString folder = QDir::toNativeSeparators(QFileInfo(written.first()).absolutePath());
    const QString first = QFileInfo(written.first()).fileName();
    if (written.size() == 1)
        return PreviewWindow::tr("%1 written to %2").arg(first, folder);
    const QString last = QFileInfo(written.last()).fileName();
    const QString between = written.size() == 2 ? QStringLiteral(", ") : QStringLiteral(" ... ");
    return PreviewWindow::tr("%1%2%3 written to %4").arg(first, between, last, folder);
}

// Collects every problem at once, one per line: the loader's own, the server's, and a sender check
// that needs From to parse to exactly one valid address. Mail goes ahead only when the result is
// empty.
QString mailSettingsProblem(const LoadedMailSettings& settings)
{
    QStringList problems = settings.problems;
    if (const QString server = mailServerProblem(settings.settings); !server.isEmpty())
        problems << server;
    QString bad;
    if (mailRecipients(settings.settings.from, &bad).size() != 1 || !bad.isEmpty())
        problems << QStringLiteral("No valid sender is set ([mail] from in tagpress.ini or TAGPRESS_MAIL_FROM)");
    return problems.join(u'\n');
}

// The zoom starts at the report's preview Zoom when the saved mode is Percent, and at the saved
// fit mode otherwise; the two updates at the end fill the navigation and the zoom box before any
// signal has come.
PreviewWindow::PreviewWindow(TfrxReport& report, QWidget* parent)
    : QDialog(parent)
    , report_(report)
    , settings_(PreviewSettings::Load())
    , pages_(new PreviewPages(report, this))
    , toolBar_(new QToolBar(this))
    , findBar_(new PreviewFindBar(report, *pages_, this))
{
    setObjectName(QStringLiteral("previewForm"));
    setWindowTitle(tr("Preview"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(1000, 760);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(findBar_);
    layout->addWidget(pages_, 1);
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("previewStatus"));
    statusBar_->setSizeGripEnabled(false);
    layout->addWidget(statusBar_);
    findBar_->hide();
    findBar_->SetText(settings_.findText);
    findBar_->SetCaseSensitive(settings_.findCaseSensitive);
    // Must run before the updates below, which look at the boxes and actions it may create.
    buildToolBar();

    connect(pages_, &PreviewPages::currentPageChanged, this, &PreviewWindow::updateNavigation);
    connect(pages_, &PreviewPages::zoomChanged, this, &PreviewWindow::updateZoomBox);
    if (settings_.zoomMode == report::ZoomMode::Percent)
        pages_->SetZoom(report_.PreviewOptions()->Zoom);
    else
        pages_->SetZoomMode(settings_.zoomMode);
    updateNavigation(pages_->CurrentPage());
    updateZoomBox(pages_->Zoom());
}

PreviewWindow::~PreviewWindow() = default;

// Only commands whose flag is set in the report's preview buttons are added, so zoomBox_, pageBox_
// and the navigation actions may stay null; the update methods check for that.
void PreviewWindow::buildToolBar()
{
    const frx::TfrxPreviewButtons buttons = report_.PreviewOptions()->Buttons;
    toolBar_->setObjectName(QStringLiteral("previewToolBar"));
    // Icons only, so the whole bar fits a small window; the file commands
    // keep their words, which say more than the platform's stock icons.
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Works only after addAction, once the tool bar has made a button for the action.
    auto withText = [this](QAction* action) {
        if (auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(action)))
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        return action;
    };
    // slot is a template parameter so that each lambda goes to connect as it is.
    auto addIcon = [this](const char* name, const QString& text, const QIcon& icon, auto slot) {
        QAction* action = toolBar_->addAction(icon, text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    auto add = [this, addIcon](const char* name, const QString& text, QStyle::StandardPixmap icon, auto slot) {
        return addIcon(name, text, style()->standardIcon(icon), slot);
    };
    auto drawn = [addIcon](const char* name, const QString& text, PreviewIcon icon, auto slot) {
        return addIcon(name, text, previewIcon(icon), slot);
    };

    if (buttons & frx::pbPrint)
        withText(drawn("actionPrint", tr("Print"), PreviewIcon::Print, [this] {
            Print();
        }))->setShortcut(QKeySequence::Print);
    if (buttons & frx::pbLoad)
        withText(add("actionOpen", tr("Open"), QStyle::SP_DialogOpenButton, [this] {
            OpenPreparedReport();
        }))->setShortcut(QKeySequence::Open);
    if (buttons & frx::pbSave)
        withText(add("actionSave", tr("Save"), QStyle::SP_DialogSaveButton, [this] {
            SavePreparedReport();
        }))->setShortcut(QKeySequence::Save);
    if (buttons & frx::pbExport) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("exportMenu"));
        for (const ExportFormat& format : kExportFormats) {
            QAction* action
                = menu->addAction(filterOf(format.kind).section(QLatin1Char('('), 0, 0).trimmed() + tr("..."));
            action->setObjectName(QString::fromLatin1(format.action));
            connect(action, &QAction::triggered, this, [this, kind = format.kind] { Export(kind); });
        }
        menu->addSeparator();
        QAction* mail = menu->addAction(tr("E-mail..."));
        mail->setObjectName(QStringLiteral("actionExportMail"));
        connect(mail, &QAction::triggered, this, [this] { Mail(); });
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("exportButton"));
        button->setText(tr("Export"));
        button->setIcon(previewIcon(PreviewIcon::Export));
        button->setToolTip(tr("Export the labels to a file, or send them by e-mail"));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        toolBar_->addWidget(button);
    }
    if (buttons & frx::pbExportQuick)
        withText(add("actionQuickPDF", tr("PDF"), QStyle::SP_FileIcon, [this] {
            Export(ExportKind::PDF);
        }))->setToolTip(tr("Export to PDF"));
    if (buttons & frx::pbPageSetup)
        withText(add("actionPageSetup", tr("Page setup"), QStyle::SP_FileDialogDetailedView, [this] { PageSetup(); }));
    // The first-label command shares the page setup flag.
    if (buttons & frx::pbPageSetup)
        withText(add("actionStartLabel", tr("First label"), QStyle::SP_FileDialogListView, [this] {
            ChooseStartLabel();
        }))->setToolTip(tr("Start on a part-used sheet"));

    if (buttons & frx::pbFind)
        drawn("actionFind", tr("Find"), PreviewIcon::Find, [this] { ShowFindBar(); })->setShortcut(QKeySequence::Find);

    if (buttons & frx::pbZoom) {
        toolBar_->addSeparator();
        drawn("actionZoomOut", tr("Zoom out"), PreviewIcon::ZoomOut, [this] {
            ZoomOut();
        })->setShortcut(QKeySequence::ZoomOut);
        zoomBox_ = new QComboBox(this);
        zoomBox_->setObjectName(QStringLiteral("zoomBox"));
        zoomBox_->setEditable(true);
        zoomBox_->setInsertPolicy(QComboBox::NoInsert);
        zoomBox_->setMinimumContentsLength(9);
        for (int percent : kZoomPercents)
            zoomBox_->addItem(QStringLiteral("%1 %").arg(percent));
        zoomBox_->addItem(pageWidthText());
        zoomBox_->addItem(wholePageText());
        // Choosing an item from the list goes through the same parsing as a typed zoom.
        connect(zoomBox_, &QComboBox::textActivated, this, [this](const QString& text) { SetZoomText(text); });
        // A typed zoom is not an item of the list, so the box does not
        // activate it: take it from the line itself.
        connect(zoomBox_->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { SetZoomText(zoomBox_->lineEdit()->text()); });
        toolBar_->addWidget(zoomBox_);
        drawn("actionZoomIn", tr("Zoom in"), PreviewIcon::ZoomIn, [this] {
            ZoomIn();
        })->setShortcut(QKeySequence::ZoomIn);
        drawn("actionPageWidth", pageWidthText(), PreviewIcon::PageWidth,
            [this] { pages_->SetZoomMode(report::ZoomMode::PageWidth); });
        drawn("actionWholePage", wholePageText(), PreviewIcon::WholePage,
            [this] { pages_->SetZoomMode(report::ZoomMode::WholePage); });
    }

    if (buttons & frx::pbNavigator) {
        toolBar_->addSeparator();
        first_ = drawn("actionFirstPage", tr("First page"), PreviewIcon::First, [this] { pages_->GoToPage(0); });
        first_->setShortcuts({ QKeySequence(Qt::Key_Home), QKeySequence(Qt::CTRL | Qt::Key_Home) });
        prior_ = drawn("actionPriorPage", tr("Previous page"), PreviewIcon::Prior,
            [this] { pages_->GoToPage(pages_->CurrentPage() - 1); });
        prior_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
        pageBox_ = new QLineEdit(this);
        pageBox_->setObjectName(QStringLiteral("pageBox"));
        pageBox_->setAlignment(Qt::AlignRight);
        pageBox_->setMaximumWidth(70);
        // Whole numbers from 1 up are accepted; Return goes to the typed number minus one, which
        // is the page's index.
        pageBox_->setValidator(new QIntValidator(1, 1 << 30, pageBox_));
        connect(pageBox_, &QLineEdit::returnPressed, this, [this] { pages_->GoToPage(pageBox_->text().toInt() - 1); });
        toolBar_->addWidget(pageBox_);
        pageCountLabel_ = new QLabel(this);
        pageCountLabel_->setObjectName(QStringLiteral("pageCountLabel"));
        pageCountLabel_->setContentsMargins(4, 0, 4, 0);
        toolBar_->addWidget(pageCountLabel_);
        next_ = drawn("actionNextPage", tr("Next page"), PreviewIcon::Next,
            [this] { pages_->GoToPage(pages_->CurrentPage() + 1); });
        next_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
        last_ = drawn("actionLastPage", tr("Last page"), PreviewIcon::Last,
            [this] { pages_->GoToPage(pages_->PageCount() - 1); });
        last_->setShortcuts({ QKeySequence(Qt::Key_End), QKeySequence(Qt::CTRL | Qt::Key_End) });
    }

    if (!(buttons & frx::pbNoClose)) {
        toolBar_->addSeparator();
        add("actionClose", tr("Close"), QStyle::SP_DialogCloseButton, [this] { reject(); });
    }

    // Every command says its keys where the pointer rests on it.
    for (QAction* action : toolBar_->actions()) {
        if (action->shortcuts().isEmpty())
            continue;
        QStringList keys;
        for (const QKeySequence& key : action->shortcuts())
            keys << key.toString(QKeySequence::NativeText);
        // An action keeps its own tool tip if it has one and takes its text otherwise: Find with
        // its shortcut gets "Find (Ctrl+F)" on a platform that names the key so.
        const QString tip = action->toolTip().isEmpty() ? action->text() : action->toolTip();
        action->setToolTip(QStringLiteral("%1 (%2)").arg(tip, keys.join(QStringLiteral(", "))));
    }
    // The zoom box is a widget, not an action, so the loop above does not reach it.
    if (zoomBox_)
        zoomBox_->setToolTip(tr("Zoom (Ctrl+wheel)"));
}

// current is 0-based: the box shows it plus one, or nothing when there are no pages. With 5 pages
// and current 4, Next and Last are off. The four actions are made together, so first_ stands for
// all of them.
void PreviewWindow::updateNavigation(int current)
{
    const int count = pages_->PageCount();
    if (pageBox_) {
        pageBox_->setText(count > 0 ? QString::number(current + 1) : QString());
        pageCountLabel_->setText(QStringLiteral("/ %1").arg(count));
    }
    if (first_) {
        first_->setEnabled(current > 0);
        prior_->setEnabled(current > 0);
        next_->setEnabled(current + 1 < count);
        last_->setEnabled(current + 1 < count);
    }
}

// A fit mode shows its name, not a percent; in Percent mode a zoom of 1.254 shows 125 %.
void PreviewWindow::updateZoomBox(double zoom)
{
    if (!zoomBox_)
        return;
    switch (pages_->ZoomMode()) {
    case report::ZoomMode::PageWidth:
        zoomBox_->setEditText(pageWidthText());
        break;
    case report::ZoomMode::WholePage:
        zoomBox_->setEditText(wholePageText());
        break;
    case report::ZoomMode::Percent:
        zoomBox_->setEditText(QStringLiteral("%1 %").arg(std::lround(zoom * 100)));
        break;
    }
}

// Fit names match without regard to case. Otherwise every percent sign is dropped and the rest is
// read as a number, so "150 %" gives 1.5. Zero, negative, infinite or unreadable text puts the
// shown zoom back in the box and returns false.
bool PreviewWindow::SetZoomText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(pageWidthText(), Qt::CaseInsensitive) == 0) {
        pages_->SetZoomMode(report::ZoomMode::PageWidth);
        return true;
    }
    if (t.compare(wholePageText(), Qt::CaseInsensitive) == 0) {
        pages_->SetZoomMode(report::ZoomMode::WholePage);
        return true;
    }
    QString number = t;
    number.remove(QLatin1Char('%'));
    bool ok = false;
    const double percent = number.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(percent) || percent <= 0) {
        updateZoomBox(pages_->Zoom()); // back to what is shown
        return false;
    }
    pages_->SetZoom(percent / 100.0);
    return true;
}

void PreviewWindow::ZoomIn() { pages_->SetZoom(pages_->Zoom() * kZoomStep); }

void PreviewWindow::ZoomOut() { pages_->SetZoom(pages_->Zoom() / kZoomStep); }

void PreviewWindow::showError(const QString& message)
{
    QMessageBox::critical(this, QStringLiteral("tagpress"), message);
}

// Proposes the translated labels name with the format's extension, in the last export folder or in
// the home folder if that is unset or gone; an injected chooser gets the same proposal in place of
// the file dialog.
QString PreviewWindow::chooseFile(ExportKind kind)
{
    QString folder = settings_.exportFolder;
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString proposed = QDir(folder).filePath(tr("labels") + QLatin1Char('.') + extensionOf(kind));
    if (fileChooser_)
        return fileChooser_(kind, proposed);
    return QFileDialog::getSaveFileName(this, tr("Export"), proposed, filterOf(kind));
}

// A name without a suffix gets the format's extension: "out" becomes out.pdf for PDF.
bool PreviewWindow::Export(ExportKind kind)
{
    QString fileName = chooseFile(kind);
    if (fileName.isEmpty())
        return false;
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QLatin1Char('.') + extensionOf(kind);
    ExportResult result;
    {
        // The scope ends before the result is shown, so the progress dialog and the report's
        // callback are gone by then.
        ProgressScope progress(report_, this, tr("Exporting pages..."));
        result = formatOf(kind).run(report_, fileName);
    }
    if (!result.ok) {
        showError(result.error);
        return false;
    }
    // Kept at once: the next export, in this preview or the next, starts there.
    settings_.exportFolder = QFileInfo(fileName).absolutePath();
    settings_.Save();
    statusBar_->showMessage(writtenFilesText(result.files, fileName));
    return true;
}

bool PreviewWindow::Mail()
{
    // With no pages there is nothing to send, and the method returns false without a message.
    if (pages_->PageCount() == 0)
        return false;
    // The installation's settings first: the user types nothing into a mail
    // that cannot go.
    const LoadedMailSettings settings = report_.DeliverySettings().mail;
    if (const QString problem = mailSettingsProblem(settings); !problem.isEmpty()) {
        showError(problem);
        return false;
    }
    // A mail that could not be sent comes back as it was typed.
    MailRequest request = lastMail_.value_or(MailRequest {});
    // Kept even when cancelled: the next E-mail... starts from it.
    if (mailEditor_) {
        // The editor edits the request in place; what it leaves is kept whether or not it accepts.
        const bool accepted = mailEditor_(request);
        lastMail_ = request;
        if (!accepted)
            return false;
    } else {
        MailDialog dialog(this);
        // The dialog is filled only from a kept request; otherwise it keeps its own defaults, such
        // as its subject and attachment name.
        if (lastMail_)
            dialog.SetRequest(request);
        const bool accepted = dialog.exec() == QDialog::Accepted;
        request = dialog.Request();
        lastMail_ = request;
        if (!accepted)
            return false;
    }
    ExportResult result;
    {
        ProgressScope progress(report_, this, tr("Sending the labels..."));
        result = exportMail(report_, settings.settings, request);
    }
    if (!result.ok) {
        showError(result.error);
        return false;
    }
    // Cleared only after a send succeeds, so the next E-mail... starts from the dialog's defaults
    // again.
    lastMail_.reset();
    statusBar_->showMessage(tr("The labels were sent to %1").arg(request.to));
    return true;
}

// Save proposes labels.tpp in the last report folder, and Open proposes the folder itself; the
// home folder stands in when that folder is unset or gone.
QString PreviewWindow::chooseReportFile(ReportFileAction action)
{
    QString folder = settings_.reportFolder;
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString proposed
        = action == ReportFileAction::Save ? QDir(folder).filePath(tr("labels") + QStringLiteral(".tpp")) : folder;
    if (reportFileChooser_)
        return reportFileChooser_(action, proposed);
    const QString filter = tr("Prepared reports (*.tpp)");
    return action == ReportFileAction::Save
        ? QFileDialog::getSaveFileName(this, tr("Save prepared report"), proposed, filter)
        : QFileDialog::getOpenFileName(this, tr("Open prepared report"), proposed, filter);
}

bool PreviewWindow::SavePreparedReport()
{
    QString fileName = chooseReportFile(ReportFileAction::Save);
    if (fileName.isEmpty())
        return false;
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".tpp");
    // Remembered even if saving fails; it reaches the settings file at the next save, after an
    // export or when the window is done.
    settings_.reportFolder = QFileInfo(fileName).absolutePath();
    if (!report_.SavePreparedPages(fileName)) {
        // The report's last error is shown, and value gives an empty text if there is none.
        showError(report_.Errors().value(report_.Errors().size() - 1));
        return false;
    }
    return true;
}

bool PreviewWindow::OpenPreparedReport()
{
    const QString fileName = chooseReportFile(ReportFileAction::Open);
    if (fileName.isEmpty())
        return false;
    settings_.reportFolder = QFileInfo(fileName).absolutePath();
    if (!report_.LoadPreparedPages(fileName)) {
        // Every report error is listed under the file's name.
        showError(tr("The prepared report \"%1\" cannot be opened.\n%2")
                      .arg(QDir::toNativeSeparators(fileName), report_.Errors().join(QLatin1Char('\n'))));
        return false;
    }
    setWindowTitle(tr("Preview") + QStringLiteral(" - ") + QFileInfo(fileName).fileName());
    pagesChanged();
    // What the file's template holds that this program does not know.
    showReportErrors(report_, this);
    return true;
}

void PreviewWindow::ShowFindBar() { findBar_->Open(); }

void PreviewWindow::pagesChanged()
{
    // Reloaded first, so the zoom, navigation and find bar below work on the new pages.
    pages_->Reload();
    pages_->SetZoomMode(pages_->ZoomMode()); // a fit zoom follows the new paper
    updateNavigation(pages_->CurrentPage());
    findBar_->Reset();
}

// With no pages nothing is printed. The report's printer is named unless its name is empty or
// Default, and at least one copy is set.
bool PreviewWindow::Print()
{
    if (pages_->PageCount() == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    const QString wanted = report_.PrintOptions()->Printer;
    if (!wanted.isEmpty() && wanted != QStringLiteral("Default"))
        printer.setPrinterName(wanted);
    printer.setCopyCount(std::max(1, report_.PrintOptions()->Copies));
    // from and to stay 0 unless a range or the current page is chosen, and are 1-based: current
    // index 2 prints page 3, with from and to both 3.
    int from = 0;
    int to = 0;
    // An injected setup takes the printer and the range in place of the print dialog, and false
    // from it cancels.
    if (printerSetup_) {
        if (!printerSetup_(printer, from, to))
            return false;
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, pages_->PageCount());
        dialog.setOption(QAbstractPrintDialog::PrintPageRange);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        if (printer.printRange() == QPrinter::PageRange) {
            from = printer.fromPage();
            to = printer.toPage();
        } else if (printer.printRange() == QPrinter::CurrentPage) {
            from = to = pages_->CurrentPage() + 1;
        }
    }
    const int timeoutSeconds = report_.DeliverySettings().printTimeoutSeconds;
    // The scheduler is asked off the window's thread: the window keeps
    // drawing, and takes no input until the job is in or has failed.
    setEnabled(false);
    const PreviewPrintResult printed = printFromPreview(report_, printer, from, to, timeoutSeconds);
    setEnabled(true);
    if (!printed.ok) {
        statusBar_->clearMessage();
        showError(printed.message);
        return false;
    }
    statusBar_->showMessage(printed.message);
    return true;
}

bool PreviewWindow::PageSetup()
{
    // Starts from the template's page layout; on OK the chosen layout goes to ApplyPageLayout.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(templatePageLayout(report_));
    QPageSetupDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return ApplyPageLayout(printer.pageLayout());
}

// An invalid layout changes nothing. Otherwise the template takes it, the report is prepared
// again, the view reloads and the report's errors are shown.
bool PreviewWindow::ApplyPageLayout(const QPageLayout& layout)
{
    if (!layout.isValid())
        return false;
    applyPageLayout(report_, layout);
    prepareReport(report_, this);
    pagesChanged();
    showReportErrors(report_, this);
    return true;
}

// A result of 0 or less, as a cancelled dialog leaves, ends with false. A label past the sheet is
// cut to grid.count(), so 30 with a count of 24 becomes 24.
bool PreviewWindow::ChooseStartLabel()
{
    const SheetGrid grid = sheetGrid(report_);
    if (grid.count() == 0) {
        showError(tr("This template has no sheet of labels to start on."));
        return false;
    }
    const int current = report_.EngineOptions()->StartLabel;
    int label = 0;
    if (startLabelChooser_) {
        label = startLabelChooser_(grid.rows, grid.columns, current);
    } else {
        StartLabelDialog dialog(grid, current, this);
        if (dialog.exec() == QDialog::Accepted)
            label = dialog.StartLabel();
    }
    return label > 0 && ApplyStartLabel(std::min(label, grid.count()));
}

// Labels count from 1; the engine's StartLabel is set and the report is prepared again from it.
bool PreviewWindow::ApplyStartLabel(int label)
{
    if (label < 1)
        return false;
    report_.EngineOptions()->StartLabel = label;
    prepareReport(report_, this);
    pagesChanged();
    showReportErrors(report_, this);
    return true;
}

// QDialog routes accept, reject and the window's close through done, so the zoom mode, find
// settings and folders are saved however the window closes.
void PreviewWindow::done(int result)
{
    settings_.zoomMode = pages_->ZoomMode();
    settings_.findText = findBar_->Text();
    settings_.findCaseSensitive = findBar_->CaseSensitive();
    settings_.Save();
    QDialog::done(result);
}

} // namespace report
