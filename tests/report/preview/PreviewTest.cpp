// The preview window on a label sheet built in code (A4, 3 x 8 labels of
// 70 x 37 mm, each with a code as text and as an EAN-13 symbol), driven
// through its tool bar as a user would, with the file and printer choices
// answered by the test.
#include "elements/Registration.h"
#include "elements/linear/frxBarcode.h"
#include "report/engine/frxReport.h"
#include "report/mail/frxDeliverySettings.h"
#include "report/mail/frxExportMail.h"
#include "report/preview/frxMailDialog.h"
#include "report/preview/frxPreview.h"
#include "report/preview/frxPreviewFind.h"
#include "report/preview/frxPreviewPages.h"
#include "report/preview/frxPreviewPrint.h"
#include "report/preview/frxShowReport.h"
#include "report/preview/frxStartLabel.h"
#include "report/template/frxClassFactory.h"
#include "report/views/frxMemoView.h"
#include "report/views/frxViews.h"
#include "support/LabelSheet.h"
#include "support/LabelSymbols.h"
#include "support/Process.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrinter>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// The sheet with each label's code as text and as an EAN-13, laid out.
struct Sheet : testsupport::LabelSheet {
    // Builds a sheet holding `records` labels: one memo that prints each record's CODE field and
    // one EAN-13 symbol, then prepares the report so every test starts from finished pages. With
    // 24 labels a page (3 x 8), 50 records give 3 pages, 30 give 2 and 10000 give 417.
    explicit Sheet(int records)
        : LabelSheet(records)
    {
        // What the label program knows, so that opened files find the classes.
        elements::registerTemplateClasses();
        // The memo's position and size are in pixels of the page; the find test's memoAt relies on
        // this memo sitting at (20, 4) inside its label.
        auto* memo = new TfrxMemoView(master);
        memo->setObjectName(QStringLiteral("Code"));
        memo->SetText(QStringLiteral("Item [<labels.CODE>]"));
        memo->SetLeft(20);
        memo->SetTop(4);
        memo->SetWidth(220);
        memo->SetHeight(20);
        testsupport::addEan13(master, 1.5);
        // The preview is handed only the prepared pages built here; the template stays in
        // `sheet.report` for tests that change it and prepare again.
        report.PrepareReport(true, true);
    }
};

// Gives the folder where pictures of the window are saved for a person to look at; the assertions
// never read them back.
QString outDir()
{
    const QString dir = QStringLiteral(TAGPRESS_BINARY_DIR "/test-out/preview");
    // mkpath creates any missing parent folders and also succeeds when the folder is already
    // there, so repeated runs do not fail here.
    QDir().mkpath(dir);
    return dir;
}

// The preferences of these tests live in a folder of their own, fresh for
// every test, so a zoom left by one test does not open the next.
class Preview : public testing::Test {
protected:
    // QTemporaryDir removes its folder when the fixture is destroyed, so each test gets an empty
    // preferences folder.
    void SetUp() override
    {
        ASSERT_TRUE(settingsDir.isValid());
        // Points user-scope settings of the native format at the temporary folder, so
        // PreviewSettings, the zoom mode and the find text are saved there.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    }
    // Shown as the label program shows it, but without waiting for it.
    static void open(report::PreviewWindow& form)
    {
        // The fixed size of 900 x 700 is what the page-count, render-count and fit assertions
        // below are worked out for.
        form.resize(900, 700);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Lets the layout, resize and first paint events run so that the scroll bars and page
        // rectangles hold final values before the test reads them.
        QCoreApplication::processEvents();
    }
    // findChild returns nullptr when no action has that object name; the button-option test relies
    // on this to show that an action was never created.
    static QAction* action(report::PreviewWindow& form, const char* name)
    {
        return form.findChild<QAction*>(QString::fromLatin1(name));
    }
    static QString pageLabel(report::PreviewWindow& form)
    {
        // Joins the page box and the count label with a space: "1" and "/ 3" give "1 / 3", and an
        // empty box gives " / 0".
        return form.findChild<QLineEdit*>(QStringLiteral("pageBox"))->text() + QLatin1Char(' ')
            + form.findChild<QLabel*>(QStringLiteral("pageCountLabel"))->text();
    }
    // Kept as a member so that it outlives the QSettings path set in SetUp for the whole test.
    QTemporaryDir settingsDir;
};

TEST_F(Preview, OpensAtTheReportsZoomOnTheFirstPageAndNavigates)
{
    // 50 records at 24 labels a page: 24 + 24 + 2, hence 3 pages.
    Sheet sheet(50); // 3 pages
    report::PreviewWindow form(sheet.report);
    open(form);
    report::PreviewPages* pages = form.Pages();
    EXPECT_DOUBLE_EQ(pages->Zoom(), 1.0);
    // At zoom 1.0 an A4 page is 210 x 297 mm at 96 pixels per inch, that is 793.7 x 1122.5,
    // rounded to 794 x 1123.
    EXPECT_EQ(pages->PageSizeOnScreen(0), QSize(794, 1123));
    EXPECT_EQ(pageLabel(form), QStringLiteral("1 / 3"));
    // On the first page there is no page before it, so Prior is disabled; the loop below covers
    // the other ends.
    EXPECT_FALSE(action(form, "actionPriorPage")->isEnabled());
    form.grab().save(outDir() + QStringLiteral("/first-page.png"));

    struct Step {
        const char* action;
        int page;
    };
    // The third "Next" is issued on the last page and must leave the current page at 2, and
    // "Prior" from the last page goes back to 1.
    const Step steps[] = { { "actionNextPage", 1 }, { "actionNextPage", 2 }, { "actionNextPage", 2 },
        { "actionFirstPage", 0 }, { "actionLastPage", 2 }, { "actionPriorPage", 1 } };
    for (const Step& step : steps) {
        action(form, step.action)->trigger();
        EXPECT_EQ(pages->CurrentPage(), step.page) << step.action;
        EXPECT_EQ(pageLabel(form), QStringLiteral("%1 / 3").arg(step.page + 1)) << step.action;
        // The view scrolled to the page (the last one as far as it goes).
        const int top = pages->PageRect(step.page).top() - report::PreviewPages::kGap;
        // The page is placed kGap below the top of the view, unless the scroll bar cannot go that
        // far, as on the last page, where it stops at its maximum.
        EXPECT_EQ(pages->verticalScrollBar()->value(), std::min(top, pages->verticalScrollBar()->maximum()))
            << step.action;
    }
    // A page number typed into the box.
    auto* box = form.findChild<QLineEdit*>(QStringLiteral("pageBox"));
    box->setText(QStringLiteral("3"));
    // The typed number is 1-based: "3" makes page index 2 current.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(pages->CurrentPage(), 2);

    // Scrolling by hand makes the page in view current.
    pages->verticalScrollBar()->setValue(pages->PageRect(1).top());
    // The current page follows the scroll position as well as the buttons, and the page label is
    // updated with it.
    EXPECT_EQ(pages->CurrentPage(), 1);
    EXPECT_EQ(pageLabel(form), QStringLiteral("2 / 3"));
}

// Covers the zoom buttons, typed zoom values, the two fit modes, how a fit follows a window resize
// and how the fit mode is kept for the next preview.
TEST_F(Preview, ZoomChangesThePageSizeAndFitsTheWidth)
{
    Sheet sheet(30);
    report::PreviewWindow form(sheet.report);
    open(form);
    report::PreviewPages* pages = form.Pages();
    auto* zoomBox = form.findChild<QComboBox*>(QStringLiteral("zoomBox"));
    ASSERT_NE(zoomBox, nullptr);
    // The preview opens at the report's zoom of 1.0, shown in the box as a percentage.
    EXPECT_EQ(zoomBox->currentText(), QStringLiteral("100 %"));

    action(form, "actionZoomIn")->trigger();
    // One step in is a factor of 1.25: 794 x 1.25 = 992.5 and 1123 x 1.25 = 1403.75, shown as 992
    // x 1403.
    EXPECT_EQ(pages->PageSizeOnScreen(0), QSize(992, 1403));
    EXPECT_EQ(zoomBox->currentText(), QStringLiteral("125 %"));
    action(form, "actionZoomOut")->trigger();
    action(form, "actionZoomOut")->trigger();
    // Two steps out from 1.25 give 1.25 / 1.25 / 1.25 = 0.8, and 794 x 0.8 = 635, 1123 x 0.8 =
    // 898.
    EXPECT_EQ(pages->PageSizeOnScreen(0), QSize(635, 898));

    struct Typed {
        const char* text;
        bool accepted;
        double zoom;
    };
    // Numbers are read as percent with or without " %"; text that is not a number and negative
    // numbers are refused and the zoom stays at 2.0; values beyond the limits are accepted and end
    // at kMaxZoom or kMinZoom.
    const Typed typed[] = { { "50", true, 0.5 }, { "200 %", true, 2.0 }, { "abc", false, 2.0 }, { "-5", false, 2.0 },
        { "100000", true, report::PreviewPages::kMaxZoom }, { "1", true, report::PreviewPages::kMinZoom } };
    for (const Typed& t : typed) {
        EXPECT_EQ(form.SetZoomText(QString::fromLatin1(t.text)), t.accepted) << t.text;
        EXPECT_DOUBLE_EQ(pages->Zoom(), t.zoom) << t.text;
    }
    // Typed into the box itself.
    zoomBox->lineEdit()->setText(QStringLiteral("75"));
    // Return in the box's line edit applies the typed text just as SetZoomText does: 75 becomes
    // 0.75, that is 595 x 842 pixels.
    QTest::keyClick(zoomBox->lineEdit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(pages->Zoom(), 0.75);
    EXPECT_EQ(pages->PageSizeOnScreen(0), QSize(595, 842));

    // Page width chooses the zoom that leaves kGap on both sides of the page, so there is nothing
    // to scroll sideways.
    action(form, "actionPageWidth")->trigger();
    const int width = pages->viewport()->width();
    const QRect page = pages->PageRect(0);
    EXPECT_EQ(page.left(), report::PreviewPages::kGap);
    // Allows one pixel for rounding, since the zoom rarely maps the page width to an exact whole
    // number of pixels.
    EXPECT_NEAR(page.right() + 1, width - report::PreviewPages::kGap, 1);
    EXPECT_EQ(pages->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(zoomBox->currentText(), QStringLiteral("Page width"));
    form.grab().save(outDir() + QStringLiteral("/page-width.png"));

    // The fit follows the window.
    form.resize(1200, 700);
    // The resize is handled through events; once they have run, the width fit has been worked out
    // again for the wider viewport.
    QCoreApplication::processEvents();
    EXPECT_NEAR(pages->PageRect(0).right() + 1, pages->viewport()->width() - report::PreviewPages::kGap, 1);

    action(form, "actionWholePage")->trigger();
    // Whole page fits the full height of the page, with kGap above and below, inside the viewport.
    EXPECT_LE(pages->PageRect(0).height(), pages->viewport()->height() - 2 * report::PreviewPages::kGap);
    form.grab().save(outDir() + QStringLiteral("/whole-page.png"));

    // The fit mode is the preference the next preview opens with.
    form.reject();
    // Rejecting the first window saves its settings to the fixture's folder; this second window
    // reads them and opens in the whole-page mode instead of the report's zoom.
    report::PreviewWindow again(sheet.report);
    open(again);
    EXPECT_EQ(again.Pages()->ZoomMode(), report::ZoomMode::WholePage);
}

TEST_F(Preview, OnlyThePagesInViewAreDrawn)
{
    // 10000 / 24 = 416.67, so the last page holds 16 labels and the total is 417.
    Sheet sheet(10000); // 417 pages
    ASSERT_EQ(sheet.report.PageCount(), 417);
    report::PreviewWindow form(sheet.report);
    open(form);
    report::PreviewPages* pages = form.Pages();
    EXPECT_EQ(pageLabel(form), QStringLiteral("1 / 417"));
    // 700 pixels of window show the first page and a part of the second.
    EXPECT_GE(pages->RenderCount(), 1);
    // RenderCount counts the pages drawn so far; it stays at one or two here, far below 417, so
    // pages out of view are not drawn.
    EXPECT_LE(pages->RenderCount(), 2);

    action(form, "actionLastPage")->trigger();
    pages->viewport()->repaint();
    // Jumping to the end adds at most the last page and the one next to it to the count.
    EXPECT_LE(pages->RenderCount(), 4);
    // Back to a page drawn before: from the cache while it is there.
    action(form, "actionFirstPage")->trigger();
    pages->viewport()->repaint();
    const int drawn = pages->RenderCount();
    action(form, "actionLastPage")->trigger();
    pages->viewport()->repaint();
    // The count stays the same on this second visit to the last page: the drawn page is taken
    // again from the cache instead of being drawn anew.
    EXPECT_EQ(pages->RenderCount(), drawn);
    form.grab().save(outDir() + QStringLiteral("/last-page.png"));
}

// Exports through the tool bar with the file choice answered by the lambda below, then checks the
// files with the pdfinfo and pdftotext tools.
TEST_F(Preview, ExportsThroughTheToolBar)
{
    QTemporaryDir dir;
    Sheet sheet(30);
    report::PreviewWindow form(sheet.report);
    QString proposed;
    QString answer = dir.filePath(QStringLiteral("labels"));
    // The chooser records the path the preview proposes and returns `answer`, which the test
    // changes between exports; an empty answer stands for a cancelled choice.
    form.SetFileChooser([&](report::ExportKind, const QString& p) {
        proposed = p;
        return answer;
    });
    open(form);

    action(form, "actionExportPDF")->trigger();
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf")); // the extension is added
    ASSERT_TRUE(QFile::exists(pdf));
    // The preview says what it wrote, and keeps the folder at once.
    EXPECT_EQ(form.StatusBar()->currentMessage(), QStringLiteral("labels.pdf written to %1").arg(dir.path()));
    // The export folder is saved to the settings as soon as the export is written, not only when
    // the window closes.
    EXPECT_EQ(report::PreviewSettings::Load().exportFolder, dir.path());
    const auto info = testsupport::runProcess({ "pdfinfo", pdf.toStdString() });
    ASSERT_EQ(info.exitCode, 0) << info.err;
    // 30 records give 2 pages; the run of spaces matches the column layout of pdfinfo's output.
    EXPECT_NE(info.out.find("Pages:           2\n"), std::string::npos) << info.out;
    const auto text = testsupport::runProcess({ "pdftotext", "-layout", pdf.toStdString(), "-" });
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("Item 590123411029"), std::string::npos) << text.out;

    // The next export proposes the folder of the last one, also next time.
    answer = dir.filePath(QStringLiteral("sheet.svg"));
    // The proposed path lies in the folder of the previous export, and the two pages become
    // sheet-1.svg and sheet-2.svg, one file per page.
    action(form, "actionExportSVG")->trigger();
    EXPECT_EQ(QFileInfo(proposed).absolutePath(), dir.path());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("sheet-2.svg"))));
    EXPECT_EQ(
        form.StatusBar()->currentMessage(), QStringLiteral("sheet-1.svg, sheet-2.svg written to %1").arg(dir.path()));
    answer = dir.filePath(QStringLiteral("sheet.png"));
    action(form, "actionExportPNG")->trigger();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("sheet-1.png"))));
    form.reject();
    EXPECT_EQ(report::PreviewSettings::Load().exportFolder, dir.path());

    // A cancelled choice writes nothing.
    answer.clear();
    // A new window reads the saved folder, so its proposal also comes from the earlier exports.
    report::PreviewWindow again(sheet.report);
    again.SetFileChooser([&](report::ExportKind, const QString& p) {
        proposed = p;
        return answer;
    });
    // Export returns false when the chooser answers with an empty string.
    EXPECT_FALSE(again.Export(report::ExportKind::PDF));
    EXPECT_EQ(QFileInfo(proposed).absolutePath(), dir.path());
    // Five files: labels.pdf, two SVG files and two PNG files; the cancelled export added none.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 5);
}

TEST_F(Preview, TheExportMenuOffersEveryFormatAndMail)
{
    QTemporaryDir dir;
    Sheet sheet(30);
    report::PreviewWindow form(sheet.report);
    // The chooser always answers "sheet" with no extension, so each format must add its own.
    form.SetFileChooser([&](report::ExportKind, const QString&) { return dir.filePath(QStringLiteral("sheet")); });
    open(form);
    const struct {
        const char* action;
        const char* written;
    } formats[] = { { "actionExportHTML", "sheet.html" }, { "actionExportXML", "sheet.xml" },
        { "actionExportXLSX", "sheet.xlsx" } };
    for (const auto& f : formats) {
        action(form, f.action)->trigger();
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(f.written)))) << f.action;
    }
    // Mail: without a server nothing is asked of the user, the error box
    // says what is missing.
    std::vector<report::MailRequest> offered;
    // The editor stands in for the mail dialog: it records each request it is offered and fills in
    // the fields only while the address is empty, so later calls show whether earlier input was
    // kept.
    form.SetMailEditor([&](report::MailRequest& r) {
        offered.push_back(r);
        if (r.to.isEmpty()) {
            r.to = QStringLiteral("stock@example.com");
            r.subject = QStringLiteral("Shelf 4");
            r.text = QStringLiteral("The labels for shelf 4.");
        }
        return true;
    });
    // (A report whose program hands in no delivery settings has none.)
    QStringList shown;
    // Queues one zero-delay timer that is handled inside the modal loop of the next message box;
    // it records the box's text and closes it, so Mail can return.
    auto answerBox = [&] {
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown << box->text();
                box->accept();
            }
        });
    };
    ASSERT_NE(action(form, "actionExportMail"), nullptr);
    answerBox();
    // With no delivery settings, Mail fails before asking the user, so the editor is never called,
    // and a single box lists every missing setting, one per line.
    EXPECT_FALSE(form.Mail());
    EXPECT_TRUE(offered.empty());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0],
        QStringLiteral("No mail server is set ([mail] host in tagpress.ini or TAGPRESS_MAIL_HOST)\n"
                       "No valid sender is set ([mail] from in tagpress.ini or TAGPRESS_MAIL_FROM)"));

    // A server that refuses: the mail typed comes back as it was, next time.
    sheet.report.SetDeliverySettingsSource([] {
        // Port 1 on the loopback address is used so that the connection fails and the sending can
        // be seen failing.
        report::DeliverySettings refusing;
        refusing.mail.settings.server.host = "127.0.0.1";
        refusing.mail.settings.server.port = 1;
        refusing.mail.settings.from = QStringLiteral("labels@example.com");
        return refusing;
    });
    // This time the editor is called and fills in the mail; the failed send shows a second box.
    answerBox();
    EXPECT_FALSE(form.Mail());
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(shown.size(), 2);
    answerBox();
    EXPECT_FALSE(form.Mail());
    ASSERT_EQ(offered.size(), 2u);
    // On the next attempt the editor receives the address, subject and text entered before, so the
    // user does not have to type them again.
    EXPECT_EQ(offered[1].to, "stock@example.com");
    EXPECT_EQ(offered[1].subject, "Shelf 4");
    EXPECT_EQ(offered[1].text, "The labels for shelf 4.");

    // Cancelled half-way, the mail is still there the next time.
    form.SetMailEditor([&](report::MailRequest& r) {
        // Returning false cancels the mail, but the changed subject is kept, so the second call
        // sees "Shelf 5" together with the address kept from before.
        offered.push_back(r);
        r.subject = QStringLiteral("Shelf 5");
        return false;
    });
    EXPECT_FALSE(form.Mail());
    EXPECT_FALSE(form.Mail());
    // Two requests from the refusing server plus two cancelled ones make four.
    ASSERT_EQ(offered.size(), 4u);
    EXPECT_EQ(offered[3].subject, "Shelf 5");
    EXPECT_EQ(offered[3].to, "stock@example.com");
}

// writtenFilesText builds the status text from the written files and the chosen path: many files
// are named by the first and last, joined by " ... ".
TEST(PreviewExportText, NamesTheFirstAndLastOfManyFiles)
{
    const QString d = QStringLiteral("/tmp/out");
    QStringList pngs;
    for (int i = 1; i <= 14; ++i)
        pngs << QStringLiteral("%1/labels-%2.png").arg(d).arg(i);
    EXPECT_EQ(report::writtenFilesText(pngs, d + QStringLiteral("/labels.png")),
        "labels-1.png ... labels-14.png written to /tmp/out");
    // With no file list the name of the chosen path itself is shown, followed by its folder.
    EXPECT_EQ(report::writtenFilesText({}, d + QStringLiteral("/labels.pdf")), "labels.pdf written to /tmp/out");
}

TEST_F(Preview, KeysAndTheWheelMoveAndZoomAndTheToolTipsSayTheKeys)
{
    Sheet sheet(24 * 5); // five pages
    report::PreviewWindow form(sheet.report);
    open(form);
    // Key clicks only reach the pages widget when the window is active and the widget has focus.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    report::PreviewPages& pages = *form.Pages();
    pages.setFocus();
    // 120 records at 24 a page fill exactly five pages.
    ASSERT_EQ(pages.PageCount(), 5);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
    } moves[] = { { Qt::Key_End, Qt::NoModifier, 4 }, { Qt::Key_Home, Qt::NoModifier, 0 },
        { Qt::Key_End, Qt::ControlModifier, 4 }, { Qt::Key_Home, Qt::ControlModifier, 0 } };
    // End and Home go to the last and first page with or without Ctrl; processEvents lets the
    // scrolling they cause finish before the page is checked.
    for (const auto& m : moves) {
        QTest::keyClick(&pages, m.key, m.modifiers);
        QCoreApplication::processEvents();
        EXPECT_EQ(pages.CurrentPage(), m.page) << m.key << " " << m.modifiers;
    }

    // Ctrl+wheel zooms a quarter per notch either way; the plain wheel scrolls.
    pages.SetZoom(1.0);
    // The wheel event is sent to the viewport at its centre, with the matching global position.
    const QPointF at(pages.viewport()->rect().center());
    auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        // The angle delta of 120 is one wheel notch; the event is not inverted and has no scroll
        // phase.
        QWheelEvent event(at, pages.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(pages.viewport(), &event);
    };
    // Ctrl with one notch up multiplies the zoom by 1.25: 1.0 becomes 1.25.
    wheel(120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(pages.Zoom(), 1.25);
    wheel(-240, Qt::ControlModifier);
    // Two notches down divide by 1.25 twice: 1.25 / 1.25 / 1.25 = 0.8.
    EXPECT_DOUBLE_EQ(pages.Zoom(), 0.8);
    const int top = pages.verticalScrollBar()->value();
    // A negative delta without Ctrl scrolls down, so the scroll bar value grows and the zoom is
    // unchanged.
    wheel(-120, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(pages.Zoom(), 0.8);
    EXPECT_GT(pages.verticalScrollBar()->value(), top);

    const struct {
        const char* action;
        const char* tip;
    } tips[] = { { "actionPrint", "Print (Ctrl+P)" }, { "actionFirstPage", "First page (Home, Ctrl+Home)" },
        { "actionLastPage", "Last page (End, Ctrl+End)" }, { "actionFind", "Find (Ctrl+F)" } };
    for (const auto& t : tips)
        EXPECT_EQ(action(form, t.action)->toolTip(), QString::fromLatin1(t.tip));
    // Only the start of the zoom-in tip is checked, so the key named after "Ctrl+" is left open.
    EXPECT_TRUE(action(form, "actionZoomIn")->toolTip().startsWith(QStringLiteral("Zoom in (Ctrl+")));
}

TEST_F(Preview, PictureAtTheCommonLaptopSizeShowsTheWholeToolBar)
{
    Sheet sheet(30);
    report::PreviewWindow form(sheet.report);
    // 1366 x 768 is set before show, with no call to open, so the tool bar is laid out at this
    // size from the start.
    form.resize(1366, 768);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();
    // Nothing is folded away behind the tool bar's extension button.
    QToolBar* bar = form.ToolBar();
    // An action folded into the extension menu would have no widget, would be hidden, or would
    // reach past the bar's right edge; each of these fails here.
    for (QAction* a : bar->actions()) {
        if (a->isSeparator())
            continue;
        QWidget* w = bar->widgetForAction(a);
        ASSERT_NE(w, nullptr) << a->objectName().toStdString();
        EXPECT_TRUE(w->isVisible()) << a->objectName().toStdString();
        EXPECT_LE(w->geometry().right(), bar->width()) << a->objectName().toStdString();
    }
    // Each picture says its command: no two alike, none the floppy of Save.
    const char* const drawn[] = { "actionPrint", "actionZoomIn", "actionZoomOut", "actionPageWidth", "actionWholePage",
        "actionFirstPage", "actionLastPage" };
    // The Save icon is added to the list first, so none of the drawn icons may be equal to it.
    QList<QImage> seen { action(form, "actionSave")->icon().pixmap(16, 16).toImage() };
    for (const char* name : drawn) {
        const QImage picture = action(form, name)->icon().pixmap(16, 16).toImage();
        EXPECT_FALSE(picture.isNull()) << name;
        // QImage equality compares the pixels, so two icons that look the same at 16 x 16 count as
        // equal.
        EXPECT_FALSE(seen.contains(picture)) << name;
        seen << picture;
    }
    // A long message like that of a PNG export, shown so the saved picture shows how the status
    // bar fits it.
    form.StatusBar()->showMessage(QStringLiteral("labels-1.png ... labels-14.png written to /home/stock/labels"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.grab().save(QStringLiteral(TAGPRESS_BINARY_DIR "/test-out/preview-1366x768.png")));
}

TEST_F(Preview, TheMailDialogRefusesAddressesAndSubjectsThatCouldChangeTheMessage)
{
    // The dialog is never shown; Problem reports the first fault of the request it was given.
    report::MailDialog dialog;
    report::MailRequest r;
    const struct {
        const char* to;
        const char* subject;
        const char* problem;
    } cases[] = {
        { "stock@example.com", "Labels", "" },
        { "", "Labels", "Enter the recipient's address" },
        { "stock@example.com>\nRCPT TO:<x@evil.example>", "Labels",
            "\"stock@example.com>\nRCPT TO:<x@evil.example>\" is no valid e-mail address" },
        { "stock@example.com", "Labels\r\nBcc: x@evil.example",
            "The subject must be one line without control characters" },
    };
    // The cases: a good request gives an empty problem, an empty address is asked for, an address
    // with a line break is refused whole, and a subject with CR LF breaks the one-line rule.
    for (const auto& c : cases) {
        r.to = QString::fromUtf8(c.to);
        r.subject = QString::fromUtf8(c.subject);
        dialog.SetRequest(r);
        EXPECT_EQ(dialog.Problem(), QString::fromUtf8(c.problem)) << c.to << " / " << c.subject;
    }
}

TEST_F(Preview, PrintsPagesThroughQPrinter)
{
    QTemporaryDir dir;
    Sheet sheet(50);
    report::PreviewWindow form(sheet.report);
    struct Range {
        int from;
        int to;
        const char* pages;
        const char* firstItem;
    };
    // from and to are 1-based page numbers, and 0 to 0 means every page; 2 to 3 prints pages 2 and
    // 3, and 3 to 9 is cut down to the third page, the last.
    const Range ranges[] = { { 0, 0, "3", "Item 590123411000" }, { 2, 3, "2", "Item 590123411024" },
        { 3, 9, "1", "Item 590123411048" } };
    int run = 0;
    for (const Range& r : ranges) {
        const QString pdf = dir.filePath(QStringLiteral("print-%1.pdf").arg(run++));
        // The lambda captures `pdf` and `r` by reference; this holds because Print calls it within
        // the same loop pass.
        form.SetPrinterSetup([&](QPrinter& printer, int& from, int& to) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            from = r.from;
            to = r.to;
            return true;
        });
        // Print returns true once the printer choice was accepted and the pages were written to
        // the PDF.
        ASSERT_TRUE(form.Print()) << r.from;
        const auto info = testsupport::runProcess({ "pdfinfo", pdf.toStdString() });
        ASSERT_EQ(info.exitCode, 0) << info.err;
        EXPECT_NE(info.out.find(std::string("Pages:           ") + r.pages + "\n"), std::string::npos) << info.out;
        // 595 points is the 210 mm width of A4, so the printer takes the page size from the
        // report.
        EXPECT_NE(info.out.find("Page size:       595"), std::string::npos) << info.out; // A4 as laid out
        const auto text = testsupport::runProcess({ "pdftotext", "-layout", pdf.toStdString(), "-" });
        ASSERT_EQ(text.exitCode, 0) << text.err;
        // The first "Item" in the text must be the expected record: with 24 a page, page 2 starts
        // at record 24 and page 3 at record 48.
        EXPECT_EQ(text.out.find("Item"), text.out.find(r.firstItem)) << text.out;
    }
    // A cancelled printer choice prints nothing.
    form.SetPrinterSetup([](QPrinter&, int&, int&) { return false; });
    // Returning false from the setup counts as a cancelled dialog: Print returns false and writes
    // nothing.
    EXPECT_FALSE(form.Print());
}

TEST_F(Preview, PageSetupChangesTheTemplateAndPreparesAgain)
{
    Sheet sheet(50);
    report::PreviewWindow form(sheet.report);
    open(form);
    const QPageLayout landscape(
        QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    // ApplyPageLayout writes the layout into the template and prepares the report again before
    // returning.
    ASSERT_TRUE(form.ApplyPageLayout(landscape));
    EXPECT_EQ(sheet.page->Orientation(), frx::poLandscape);
    EXPECT_DOUBLE_EQ(sheet.page->PaperWidth(), 297);
    EXPECT_DOUBLE_EQ(sheet.page->PaperHeight(), 210);
    EXPECT_DOUBLE_EQ(sheet.page->LeftMargin, 5);
    // Three labels across as before, but five rows: 15 a page.
    EXPECT_EQ(sheet.report.PageCount(), 4);
    // 50 labels at 15 a page give 15 + 15 + 15 + 5, hence 4 pages, and the preview's pages follow
    // the newly prepared report.
    EXPECT_EQ(form.Pages()->PageCount(), 4);
    // The screen size is the portrait size turned on its side: 1123 x 794.
    EXPECT_EQ(form.Pages()->PageSizeOnScreen(0), QSize(1123, 794));
    EXPECT_EQ(pageLabel(form), QStringLiteral("1 / 4"));
    // What the dialog starts from is what the template has now.
    const QPageLayout back = report::templatePageLayout(sheet.report);
    // templatePageLayout reads the layout back from the template, so the page-setup dialog opens
    // with landscape A4 and not with what it had before.
    EXPECT_EQ(back.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(back.pageSize().id(), QPageSize::A4);
}

TEST_F(Preview, AFirstFreeLabelLeavesTheUsedLabelsOfThePartUsedSheetEmpty)
{
    Sheet sheet(30);
    report::PreviewWindow form(sheet.report);
    open(form);
    int rows = 0;
    int columns = 0;
    // The chooser is given the sheet's rows, columns and the current start label, which is 1 by
    // default, and returns the 1-based label to start at.
    form.SetStartLabelChooser([&](int r, int c, int current) {
        rows = r;
        columns = c;
        EXPECT_EQ(current, 1);
        // Label 8: (8 - 1) / 3 = 2 gives row 3, and (8 - 1) % 3 = 1 gives column 2.
        return 8; // row 3, column 2
    });
    action(form, "actionStartLabel")->trigger();
    // An A4 sheet is 297 mm high, which holds 8 rows of 37 mm.
    EXPECT_EQ(rows, 8); // 70 x 37 mm labels, three across an A4 sheet
    EXPECT_EQ(columns, 3);
    // 17 labels fill the first sheet from its eighth; 13 go on the second.
    ASSERT_EQ(form.Pages()->PageCount(), 2);
    // The first sheet leaves its first seven labels empty: 24 - 7 = 17 labels, and the other 30 -
    // 17 = 13 go on the second sheet.
    const auto& first = sheet.report.PreparedPage(0).bands;
    ASSERT_EQ(first.size(), 17u);
    // Column index 1 starts one label width, 70 mm, from the left.
    EXPECT_NEAR(first.front().left, report::mmToPixels(70), 1e-3);
    // Row index 2 starts two label heights, 2 x 37 mm, from the top.
    EXPECT_NEAR(first.front().top, report::mmToPixels(2 * 37), 1e-3);
    EXPECT_EQ(sheet.report.PreparedPage(1).bands.size(), 13u);

    // The dialog: a click on a label picks it, the boxes follow.
    report::StartLabelDialog dialog(report::sheetGrid(sheet.report), 8);
    // The dialog is built from the grid read from the template, with label 8 picked at the start.
    dialog.resize(520, 380);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* view = dialog.findChild<QWidget*>(QStringLiteral("sheetView"));
    ASSERT_NE(view, nullptr);
    // The middle of the sheet picture is a label of row 4 or 5, column 2.
    QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
    // Only the column of the clicked label is checked, since the exact row at the centre depends
    // on how the picture is scaled.
    const int picked = dialog.StartLabel();
    EXPECT_EQ((picked - 1) % 3, 1) << picked;
    EXPECT_EQ(dialog.findChild<QSpinBox*>(QStringLiteral("columnBox"))->value(), 2);
    dialog.findChild<QSpinBox*>(QStringLiteral("rowBox"))->setValue(2);
    // Row 2 with column 2 still set gives (2 - 1) x 3 + 2 = 5.
    EXPECT_EQ(dialog.StartLabel(), 5);
    EXPECT_TRUE(dialog.grab().save(outDir() + QStringLiteral("/start-label.png")));
}

// Answers every error box that comes up while `run` runs, and returns
// their texts.
QStringList errorBoxesDuring(const std::function<void()>& run)
{
    // `texts` collects the text of each box closed while `run` runs.
    QStringList texts;
    QTimer closer;
    // A repeating timer is used because `run` may open its box inside a nested modal loop at any
    // point, and the timer's events are also handled in that loop.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            texts << box->text();
            box->accept();
        }
    });
    // Checks every 20 ms; the timer stops when `closer` goes out of scope after `run` returns.
    closer.start(20);
    run();
    return texts;
}

// Saves the prepared pages of one run to a file, opens that file in the preview of another run,
// and checks that a damaged file or a cancelled choice leaves the pages as they were.
TEST_F(Preview, SavesAndOpensPreparedReports)
{
    QTemporaryDir dir;
    // The answer has no extension; the save adds ".tpp".
    QString answer = dir.filePath(QStringLiteral("run"));
    QString proposed;
    // The same chooser serves Save and Open; it records the proposed path and returns `answer`.
    const auto chooser = [&](report::ReportFileAction, const QString& p) {
        proposed = p;
        return answer;
    };
    {
        Sheet sheet(50);
        report::PreviewWindow form(sheet.report);
        form.SetReportFileChooser(chooser);
        open(form);
        action(form, "actionSave")->trigger();
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("run.tpp")))); // the extension is added
        form.reject();
    }
    // Once the first window is closed, the folder of the saved report is in the settings, where
    // the later Open finds it.
    EXPECT_EQ(report::PreviewSettings::Load().reportFolder, dir.path());

    // Another run's preview opens it: the pages of the file, drawn from its
    // own records, and the folder proposed is the one of the last file.
    Sheet other(5);
    // A 5-record run has a single page, so three pages after Open can only come from the file.
    report::PreviewWindow form(other.report);
    form.SetReportFileChooser(chooser);
    open(form);
    answer = dir.filePath(QStringLiteral("run.tpp"));
    // Any error box during the open would be closed and recorded, and an empty list shows that the
    // open went through without one.
    const QStringList none = errorBoxesDuring([&] { action(form, "actionOpen")->trigger(); });
    EXPECT_TRUE(none.isEmpty()) << none.join(u'\n').toStdString();
    EXPECT_EQ(proposed, dir.path());
    // The opened pages replace the run's own pages in the window and in `other.report`.
    EXPECT_EQ(pageLabel(form), QStringLiteral("1 / 3"));
    EXPECT_EQ(form.Pages()->PageCount(), 3);
    form.SetFileChooser([&](report::ExportKind, const QString&) { return dir.filePath(QStringLiteral("run.pdf")); });
    ASSERT_TRUE(form.Export(report::ExportKind::PDF));
    const auto text = testsupport::runProcess(
        { "pdftotext", "-layout", dir.filePath(QStringLiteral("run.pdf")).toStdString(), "-" });
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // Record 49 exists only in the 50-record file, so finding it in the export shows the export
    // drew the opened pages.
    EXPECT_NE(text.out.find("Item 590123411049"), std::string::npos) << text.out;
    form.grab().save(outDir() + QStringLiteral("/opened.png"));

    // A damaged file: the error box, and the pages stay.
    QFile damaged(dir.filePath(QStringLiteral("damaged.tpp")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The prepared-report element is opened but never closed, so reading the file fails.
    damaged.write("<TfrxPreparedReport Version=\"1\"><TfrxReport/>");
    damaged.close();
    answer = damaged.fileName();
    // OpenPreparedReport returns false and shows one box that names the file and gives the line
    // and column where reading failed.
    const QStringList boxes = errorBoxesDuring([&] { EXPECT_FALSE(form.OpenPreparedReport()); });
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(
        QStringLiteral("The prepared report \"%1\" cannot be opened.\nline 1, column ").arg(answer)))
        << boxes[0].toStdString();
    // Both the window and the report still hold the three pages loaded before.
    EXPECT_EQ(form.Pages()->PageCount(), 3);
    EXPECT_EQ(other.report.PageCount(), 3);

    // A cancelled choice does nothing.
    answer.clear();
    // With an empty answer both calls return false and leave the pages unchanged.
    EXPECT_FALSE(form.OpenPreparedReport());
    EXPECT_FALSE(form.SavePreparedReport());
}

TEST_F(Preview, FindsTextsOnThePagesAndMarksThem)
{
    Sheet sheet(50); // 24 labels a page
    report::PreviewWindow form(sheet.report);
    open(form);
    report::PreviewFindBar* bar = form.FindBar();
    EXPECT_FALSE(bar->isVisible());
    // Ctrl+F shows the hidden find bar and puts the focus in its text box.
    QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(bar->isVisible());
    auto* text = form.findChild<QLineEdit*>(QStringLiteral("findText"));
    ASSERT_TRUE(text->hasFocus());
    // Lower-case "item" still matches "Item", since letter case is ignored until the box below is
    // checked.
    QTest::keyClicks(text, QStringLiteral("item 59012341103"));
    QTest::keyClick(text, Qt::Key_Return);
    // Record 30 is the seventh label of the second page.
    EXPECT_EQ(form.Pages()->CurrentPage(), 1);
    EXPECT_EQ(pageLabel(form), QStringLiteral("2 / 3"));
    // HighlightPage gives the page with the marked text, and HighlightRect gives the mark in the
    // same coordinates as PageRect.
    EXPECT_EQ(form.Pages()->HighlightPage(), 1);
    const QRect page = form.Pages()->PageRect(1);
    // Record 30 is 30 - 24 = 6 labels into page 2: row 6 / 3 = 2, column 6 % 3 = 0.
    const QRect mark = form.Pages()->HighlightRect();
    // The memo (20, 4) of the label at row 2, column 0; labels 70 x 37 mm.
    const auto memoAt = [](int row, int column) {
        // floor matches how the mark's corner is worked out: mmToPixels gives a fraction, and the
        // label's offset is added to the memo's (20, 4).
        return QPoint(static_cast<int>(std::floor(20 + column * report::mmToPixels(70))),
            static_cast<int>(std::floor(4 + row * report::mmToPixels(37))));
    };
    EXPECT_EQ(mark.topLeft() - page.topLeft(), memoAt(2, 0));
    EXPECT_EQ(bar->Status(), QStringLiteral("Page 2"));
    form.grab().save(outDir() + QStringLiteral("/found.png"));

    struct Step {
        const char* button;
        int page;
        int row; // of the marked label
        int column;
    };
    // 1030 .. 1039: labels 30 to 39; back from the first to the last.
    const Step steps[] = { { "findNext", 1, 2, 1 }, { "findPrevious", 1, 2, 0 }, { "findPrevious", 1, 5, 0 } };
    const Step* s0 = steps;
    for (const Step& s : steps) {
        form.findChild<QToolButton*>(QString::fromLatin1(s.button))->click();
        EXPECT_EQ(form.Pages()->CurrentPage(), s.page) << s.button << (&s - s0);
        EXPECT_EQ(
            form.Pages()->HighlightRect().topLeft() - form.Pages()->PageRect(s.page).topLeft(), memoAt(s.row, s.column))
            << s.button << (&s - s0);
    }

    // Letter case counts when asked to.
    form.findChild<QCheckBox*>(QStringLiteral("findCaseSensitive"))->setChecked(true);
    // With case counted, lower-case "item" matches nothing; FindNext returns false, shows the
    // not-found status and removes the mark, leaving HighlightPage at -1.
    EXPECT_FALSE(bar->FindNext());
    EXPECT_EQ(bar->Status(), QStringLiteral("\"item 59012341103\" not found"));
    EXPECT_EQ(form.Pages()->HighlightPage(), -1);
    // Record 49 is on page 3, so a match there moves the view to page index 2.
    bar->SetText(QStringLiteral("Item 590123411049"));
    EXPECT_TRUE(bar->FindNext());
    EXPECT_EQ(form.Pages()->CurrentPage(), 2);

    // The text and the option are what the next preview starts with.
    form.reject();
    // The window is only built, not shown: the find text and the case option are loaded from the
    // settings when it is created.
    report::PreviewWindow again(sheet.report);
    EXPECT_EQ(again.FindBar()->Text(), QStringLiteral("Item 590123411049"));
    EXPECT_TRUE(again.FindBar()->CaseSensitive());
}

TEST_F(Preview, ButtonsFollowThePreviewOptions)
{
    Sheet sheet(3);
    // Only the zoom group of buttons and the flag that turns off Close are set.
    sheet.report.PreviewOptions()->Buttons = frx::pbZoom | frx::pbNoClose;
    report::PreviewWindow form(sheet.report);
    EXPECT_NE(action(form, "actionZoomIn"), nullptr);
    // The buttons left out are never created, not just hidden, so findChild finds none of them.
    for (const char* name : { "actionPrint", "actionOpen", "actionSave", "actionFind", "actionExportPDF",
             "actionQuickPDF", "actionPageSetup", "actionNextPage", "actionClose" })
        EXPECT_EQ(action(form, name), nullptr) << name;
    // The page box belongs to the navigation group, which is not set, so it is missing too.
    EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("pageBox")), nullptr);
}

TEST_F(Preview, AReportWithoutPagesOpensEmpty)
{
    TfrxReport report;
    // A report with no pages at all, prepared with the default arguments.
    report.PrepareReport();
    report::PreviewWindow form(report);
    open(form);
    // The page box is empty when there is no page, so the label reads " / 0".
    EXPECT_EQ(pageLabel(form), QStringLiteral(" / 0"));
    EXPECT_FALSE(action(form, "actionNextPage")->isEnabled());
    // Print returns false at once when there are no pages.
    EXPECT_FALSE(form.Print());
    form.SetZoomText(QStringLiteral("Page width"));
    // Fitting the width with no page draws nothing and does not fail.
    EXPECT_EQ(form.Pages()->RenderCount(), 0);
}

// What the label program does: the layout's errors in the error box, then
// the preview, maximised and modal, and back when the user closes it.
TEST_F(Preview, ShowReportListsTheErrorsThenWaitsForThePreview)
{
    Sheet sheet(5);
    // Pointing the master band at a data set that does not exist makes preparing the report report
    // an error.
    sheet.report.FindObject(QStringLiteral("MasterData1"))->setProperty("DataSetName", QStringLiteral("nowhere"));
    QStringList seen;
    bool maximised = false;
    QTimer closer;
    // Every 20 ms the timer closes whatever is modal: a message box is recorded with its title and
    // text and must use the critical icon, and the preview is recorded, checked for being
    // maximised and rejected.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen << QStringLiteral("box: ") + box->windowTitle() + QStringLiteral(": ") + box->text();
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            box->accept();
        } else if (auto* form = qobject_cast<report::PreviewWindow*>(modal)) {
            seen << QStringLiteral("preview");
            maximised = form->isMaximized();
            form->reject();
        }
    });
    closer.start(20);
    // showReport returns only after the preview is closed, which is why the timer is started
    // before the call.
    report::showReport(sheet.report, nullptr);
    // The error box comes first and the preview after it, and each of them only once.
    EXPECT_EQ(seen,
        (QStringList { QStringLiteral("box: tagpress: MasterData1: data set \"nowhere\" does not exist"),
            QStringLiteral("preview") }));
    EXPECT_TRUE(maximised);
}

} // namespace
