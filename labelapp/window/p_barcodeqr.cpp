#include "labelapp/window/p_barcodeqr.h"

#include "labelapp/core/LabelRun.h"
#include "labelapp/core/StartupFiles.h"
#include "labelapp/module/p_mymodule.h"
#include "labelapp/verify/LabelVerify.h"
#include "labelapp/window/ButtonPictures.h"
#include "labelapp/window/GridFooter.h"
#include "labelapp/window/ItemGridView.h"
#include "labelapp/window/ItemListModel.h"
#include "labelapp/window/LabelCheckDialog.h"
#include "labelapp/window/ReportDesign.h"
#include "platform/qtcore/PrintableText.h"
#include "report/designer/frxPreviewRecords.h"
#include "report/preview/frxDialogForm.h"
#include "report/preview/frxShowReport.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>
#include <exception>

namespace labelapp {

namespace {

    // Column widths of the grid as proportions; the last has the default.
    const std::vector<int> kColumnWeights { 105, 125, 246, 65, 62, 95, 64 };

    constexpr int kClientWidth = 816;
    constexpr int kClientHeight = 479;
    constexpr int kTopPanelHeight = 31;
    constexpr int kBottomPanelHeight = 41;
    constexpr int kButtonHeight = 37;
    constexpr int kBarCodeButtonWidth = 135;
    constexpr int kExitButtonWidth = 110;
    constexpr int kDesignButtonWidth = 130;

    const char kNoDatabase[] = "Not connected to the ERP database: the descriptions are empty.";

    // Face F4F4F0, highlight 6A8DF4, hot track FFC73C.
    const char kButtonStyle[] = "QPushButton { background-color: #F4F4F0; border: 1px solid #A0A0A0;"
                                " border-radius: 2px; padding: 0 6px; }"
                                "QPushButton:focus { border: 1px solid #6A8DF4; }"
                                "QPushButton:hover { background-color: #FFC73C; }"
                                "QPushButton:pressed { background-color: #F0B020; }";

    // Tahoma 8 point is 11 pixels high; fontconfig picks a stand-in where
    // Tahoma is missing.
    QFont windowFont()
    {
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(11);
        return font;
    }

    QFrame* panel(const char* name, int height)
    {
        auto* frame = new QFrame;
        frame->setObjectName(QString::fromLatin1(name));
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Raised);
        frame->setFixedHeight(height);
        return frame;
    }

    QPushButton* pictureButton(const char* name, const QString& caption, const QIcon& picture, int width)
    {
        auto* button = new QPushButton(picture, caption);
        button->setObjectName(QString::fromLatin1(name));
        button->setIconSize(QSize(16, 16));
        button->setFixedSize(width, kButtonHeight);
        return button;
    }

} // namespace

Tf_barcode::Tf_barcode(Tmodule& module, Hooks hooks, QWidget* parent)
    : QWidget(parent)
    , module_(module)
    , hooks_(std::move(hooks))
{
    if (!hooks_.errorBox)
        hooks_.errorBox = [](QWidget* owner, const QString& text) {
            QMessageBox::critical(owner, QCoreApplication::applicationName(), text);
        };
    if (!hooks_.printAnyway)
        hooks_.printAnyway = askToPrintAnyway;
    if (!hooks_.showReport)
        hooks_.showReport = [](TfrxReport& report, QWidget* owner) { report::showReport(report, owner, false); };
    if (!hooks_.askDialogs)
        hooks_.askDialogs = [](TfrxReport& report, QWidget* owner) { return report::runReportDialogs(report, owner); };
    if (!hooks_.design)
        hooks_.design = designReport;
    if (!hooks_.closeAnyway)
        hooks_.closeAnyway = [](QWidget* owner, const QString& question) {
            return QMessageBox::warning(owner, QCoreApplication::applicationName(), question,
                       QMessageBox::Close | QMessageBox::Cancel, QMessageBox::Cancel)
                == QMessageBox::Close;
        };
    for (const QString& problem : module_.settingsProblems())
        qWarning("tagpress: %s", qUtf8Printable(problem));

    buildLayout();
    FormCreate();
}

Tf_barcode::~Tf_barcode() = default;

void Tf_barcode::buildLayout()
{
    setObjectName(QStringLiteral("f_barcode"));
    setWindowTitle(QStringLiteral("Barcode Print"));
    setFont(windowFont());
    resize(kClientWidth, kClientHeight);
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - QRect(QPoint(), size()).center());

    model_ = new ItemListModel(mitems_, &module_.FDQuery1, module_.labelSettings().decimalSeparator, this);
    // Queued: the message comes after the refused text is back in its cell,
    // not from inside the editor's closing.
    connect(model_, &ItemListModel::editRejected, this, &Tf_barcode::showError, Qt::QueuedConnection);

    topPanel_ = panel("RzPanel2", kTopPanelHeight);

    auto* gridArea = new QWidget;
    gridArea->setObjectName(QStringLiteral("cxGrid1"));
    grid_ = new ItemGridView(gridArea);
    grid_->setItemModel(model_);
    grid_->setColumnWeights(kColumnWeights);
    if (hooks_.confirm)
        grid_->setConfirmation(hooks_.confirm);
    footer_ = new GridFooter(*grid_, *model_, gridArea);
    auto* gridLayout = new QVBoxLayout(gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    gridLayout->addWidget(grid_, 1);
    gridLayout->addWidget(footer_);

    bottomPanel_ = panel("RzPanel1", kBottomPanelHeight);
    bottomPanel_->setStyleSheet(QString::fromLatin1(kButtonStyle));
    // Alt+B is the caption's own mnemonic.
    barCodeButton_ = pictureButton("RzBitBtn3", QStringLiteral("&Bar Code "), barcodePicture(), kBarCodeButtonWidth);
    barCodeButton_->setToolTip(QStringLiteral("Print the labels of the list (Alt+B, Ctrl+P, F9)"));
    designButton_ = pictureButton("designButton", QStringLiteral("&Design Report"),
        style()->standardIcon(QStyle::SP_FileDialogDetailedView), kDesignButtonWidth);
    designButton_->setToolTip(
        QStringLiteral("Open the label template %1 in the designer (Alt+D)").arg(QStringLiteral("EN/barcodeqr.fr3")));
    exitButton_ = pictureButton("RzBitBtn1", QStringLiteral("Exit"), exitPicture(), kExitButtonWidth);
    statusLine_ = new QLabel(bottomPanel_);
    statusLine_->setObjectName(QStringLiteral("statusLine"));
    statusLine_->setStyleSheet(QStringLiteral("color: #A00000"));
    statusLine_->setAlignment(Qt::AlignCenter);
    statusLine_->setWordWrap(true);
    auto* buttons = new QHBoxLayout(bottomPanel_);
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->addWidget(barCodeButton_);
    buttons->addWidget(designButton_);
    buttons->addWidget(statusLine_, 1);
    buttons->addWidget(exitButton_);
    // Printing from the keyboard wherever the focus is, an open cell editor
    // included: the shortcut takes the key before the editor sees a letter.
    for (const QKeySequence& key : { QKeySequence(Qt::CTRL | Qt::Key_P), QKeySequence(Qt::Key_F9) }) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, barCodeButton_, &QPushButton::click);
    }

    popupMenu_ = new QMenu(this);
    popupMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* d1 = popupMenu_->addAction(QStringLiteral("Design Report"));
    d1->setObjectName(QStringLiteral("d1"));
    connect(d1, &QAction::triggered, this, &Tf_barcode::d1Click);
    barCodeButton_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(barCodeButton_, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { popupMenu_->popup(barCodeButton_->mapToGlobal(pos)); });
    connect(barCodeButton_, &QPushButton::clicked, this, &Tf_barcode::RzBitBtn3Click);
    connect(exitButton_, &QPushButton::clicked, this, &Tf_barcode::RzBitBtn1Click);
    connect(designButton_, &QPushButton::clicked, this, &Tf_barcode::d1Click);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topPanel_);
    layout->addWidget(gridArea, 1);
    layout->addWidget(bottomPanel_);

    setTabOrder(exitButton_, barCodeButton_);
    setTabOrder(barCodeButton_, designButton_);
    setTabOrder(designButton_, grid_);
}

QString Tf_barcode::statusText() const { return statusLine_->text(); }

// Lasts as long as the window runs without its database.
void Tf_barcode::setDatabaseDown(bool down)
{
    statusLine_->setText(down ? QString::fromLatin1(kNoDatabase) : QString());
    statusLine_->setToolTip(
        down ? QStringLiteral("barcode.txt names the database; tagpress connects when it starts") : QString());
}

void Tf_barcode::showError(const QString& message)
{
    // A refused cell's message may still be on its way when the user chose
    // to close without it.
    if (closed_)
        return;
    hooks_.errorBox(isVisible() ? this : nullptr, errorBoxText(platform::printableText(message)));
}

// An error ends the step where it happens and goes to the error box; the
// window carries on.
template <class Step> void Tf_barcode::guarded(const Step& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
}

void Tf_barcode::FormCreate()
{
    try {
        module_.connectToDatabase();
        setDatabaseDown(false);
    } catch (const std::exception& e) {
        setDatabaseDown(true);
        // The client's words say what failed; these say what it costs.
        showError(errorBoxText(QString::fromUtf8(e.what()))
            + QStringLiteral("\n\nWithout the ERP database the item descriptions will be empty, in the list and on"
                             " the labels."));
    }
}

void Tf_barcode::FormShow()
{
    guarded([this] {
        model_->changeWholeList([this](ItemList& list) {
            list.clear();
            module_.loadItemList(list);
        });
    });
    model_->clearModified();
    if (model_->rowCount() > 0)
        grid_->focusCell(0, ItemListModel::ItemColumn);
    grid_->setFocus(Qt::OtherFocusReason);
}

void Tf_barcode::FormCloseQuery()
{
    (void)grid_->commitEditing();
    module_.disconnect();
}

void Tf_barcode::RzBitBtn1Click() { close(); }

void Tf_barcode::RzBitBtn3Click()
{
    // What the open editor holds belongs to the list before it is read; a
    // value the list refuses stays in its cell and nothing prints.
    if (!grid_->commitEditing())
        return;
    model_->leaveEditing();
    const ItemGridView::Position position = grid_->position();
    int backToRow = -1; // the user went back to fix this row
    const QString templateFile = templatePath(module_.programFolder());
    guarded([&] {
        // Loading and showing errors stay inside the run and are dropped;
        // what escapes is the expansion's (a count that cannot be printed).
        (void)runLabels(
            mitems_, module_.sttmp, module_.frxReport1, templateFile,
            [&](TfrxReport& report) {
                // The layout starts by clearing the errors: what loading
                // found is said now or never.
                showTemplateProblems(report, templateFile);
                if (!hooks_.askDialogs(report, this))
                    return;
                const LabelSettings& settings = module_.labelSettings();
                // Verifying is asked for on its own, so it checks even when
                // the plain check is turned off.
                if (settings.checkBeforePrinting || settings.verifyBeforePrinting) {
                    const auto problems = checkBeforePrinting(this, mitems_, report, settings);
                    if (!problems)
                        return; // cancelled: back to the list
                    if (!problems->empty() && !hooks_.printAnyway(this, *problems)) {
                        backToRow = problems->front().row - 1;
                        return;
                    }
                }
                // The designer's preview borrows them once the table is empty.
                report::rememberRunRecords(report);
                hooks_.showReport(report, this);
            },
            module_.labelSettings().maxLabels);
    });
    if (backToRow >= 0 && backToRow < model_->rowCount())
        grid_->focusCell(backToRow, ItemListModel::BarcodeColumn);
    else // the user comes back to where they left the list
        grid_->restorePosition(position);
}

namespace {

    // The file named once, then the reader's lines as the batch lists them.
    QString templateProblemsText(const TfrxReport& report, const QString& templateFile)
    {
        return QStringLiteral("The template \"%1\" could not be read in full:\n").arg(templateFile)
            + report.Errors().join(u'\n');
    }

} // namespace

void Tf_barcode::showTemplateProblems(const TfrxReport& report, const QString& templateFile)
{
    if (!QFileInfo::exists(templateFile))
        showError(QStringLiteral("the template \"%1\" does not exist").arg(templateFile));
    else if (!report.Errors().isEmpty())
        showError(templateProblemsText(report, templateFile));
}

void Tf_barcode::d1Click()
{
    TfrxReport& report = module_.frxReport1;
    const QString templateFile = templatePath(module_.programFolder());
    // Before any run nothing is loaded: the designer opens on the label
    // template all the same (a missing one is begun under its name).
    if (report.FileName() != templateFile || report.Pages().empty()) {
        const bool loaded = report.LoadFromFile(templateFile);
        if (!report.Errors().isEmpty())
            showError(templateProblemsText(report, templateFile));
        // Saving an empty design over a file that could not be read would
        // lose it: the file is fixed first.
        if (!loaded) {
            report.Clear();
            report.SetFileName(QString());
            return;
        }
    }
    hooks_.design(report, this);
}

void Tf_barcode::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    closed_ = false;
    if (formShown_)
        return;
    formShown_ = true;
    FormShow();
}

void Tf_barcode::closeEvent(QCloseEvent* event)
{
    const bool committed = grid_->commitEditing();
    if ((!committed || model_->isModified())
        && !hooks_.closeAnyway(this,
            QStringLiteral("The item list has changes that are not saved anywhere. They only go into labels printed"
                           " from this window; ttt.txt, the ERP's file, stays as it is, and the changes are lost"
                           " when the window closes.\n\nClose anyway?"))) {
        event->ignore();
        return;
    }
    FormCloseQuery();
    closed_ = true;
    event->accept();
}

} // namespace labelapp
