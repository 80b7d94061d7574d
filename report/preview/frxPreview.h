#pragma once
// The preview window of a prepared report: the pages (drawn on demand), a
// tool bar to print, export, open and save prepared reports, find a text,
// set up the page, zoom and move between pages. Tool buttons follow the
// report's PreviewOptions.Buttons.
#include "report/preview/frxPreviewSettings.h"

#include "report/mail/frxExportMail.h"

#include <QDialog>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPageLayout;
class QPrinter;
class QStatusBar;
class QToolBar;
namespace report {
class PreviewFindBar;
class PreviewPages;
} // namespace report
class TfrxReport;

namespace report {

enum class ExportKind { PDF, PNG, SVG, HTML, XML, XLSX };
struct LoadedMailSettings;

// What an export tells the user: "labels.pdf written to /home/x", or the
// first and last of several files ("labels-1.png ... labels-14.png written
// to /home/x").
[[nodiscard]] QString writtenFilesText(const QStringList& files, const QString& fileName);
// Why mail cannot be sent with these settings; empty when it can.
[[nodiscard]] QString mailSettingsProblem(const LoadedMailSettings& settings);
// What a prepared report file is chosen for.
enum class ReportFileAction { Open, Save };

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(TfrxReport& report, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    [[nodiscard]] PreviewPages* Pages() const { return pages_; }
    [[nodiscard]] QToolBar* ToolBar() const { return toolBar_; }
    [[nodiscard]] PreviewFindBar* FindBar() const { return findBar_; }
    // Where the preview says what its last command did (files written, mail sent).
    [[nodiscard]] QStatusBar* StatusBar() const { return statusBar_; }

    // Where the user chooses files and printers. By default the file and
    // print dialogs; a replacement returns an empty name or false to cancel
    // (tests, automation).
    using FileChooser = std::function<QString(ExportKind kind, const QString& proposed)>;
    using PrinterSetup = std::function<bool(QPrinter& printer, int& fromPage, int& toPage)>;
    using ReportFileChooser = std::function<QString(ReportFileAction action, const QString& proposed)>;
    void SetFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }
    void SetReportFileChooser(ReportFileChooser chooser) { reportFileChooser_ = std::move(chooser); }
    void SetPrinterSetup(PrinterSetup setup) { printerSetup_ = std::move(setup); }
    // Where the user picks the first free label of a part-used sheet (by
    // default the sheet dialog); returns the label from 1, or 0 to cancel.
    using StartLabelChooser = std::function<int(int rows, int columns, int current)>;
    void SetStartLabelChooser(StartLabelChooser chooser) { startLabelChooser_ = std::move(chooser); }
    // Where the user fills in the mail (by default the mail dialog); false
    // to cancel. The mail server (and the print time-out) are the report's
    // delivery settings, which its program hands in; the server is checked
    // before the mail is asked for, and a mail that could not be sent is
    // offered again as typed.
    using MailEditor = std::function<bool(MailRequest& request)>;
    void SetMailEditor(MailEditor editor) { mailEditor_ = std::move(editor); }

    // The tool bar's commands. Failures are shown in the error box; the
    // result says whether the command was carried out. A print that the
    // scheduler took is confirmed in the status line under the pages.
    bool Print();
    bool Export(ExportKind kind);
    // The report as a PDF attachment by e-mail.
    bool Mail();
    // Prepared reports (".tpp"): opening one replaces the report's
    // template, data and pages; a file that cannot be read changes nothing.
    bool OpenPreparedReport();
    bool SavePreparedReport();
    void ShowFindBar();
    bool PageSetup();
    // Lays the labels out again from the first free label of the first sheet.
    bool ChooseStartLabel();
    bool ApplyStartLabel(int label);
    bool ApplyPageLayout(const QPageLayout& layout);
    void ZoomIn();
    void ZoomOut();
    // "150", "150 %", or the names of the fit modes in the zoom box.
    bool SetZoomText(const QString& text);

protected:
    void done(int result) override;

private:
    void buildToolBar();
    void updateNavigation(int current);
    void updateZoomBox(double zoom);
    void showError(const QString& message);
    void pagesChanged();
    [[nodiscard]] QString chooseFile(ExportKind kind);
    [[nodiscard]] QString chooseReportFile(ReportFileAction action);

    TfrxReport& report_;
    PreviewSettings settings_;
    PreviewPages* pages_;
    QToolBar* toolBar_;
    PreviewFindBar* findBar_;
    QStatusBar* statusBar_ = nullptr;
    std::optional<MailRequest> lastMail_;
    QComboBox* zoomBox_ = nullptr;
    QLineEdit* pageBox_ = nullptr;
    QLabel* pageCountLabel_ = nullptr;
    QAction* first_ = nullptr;
    QAction* prior_ = nullptr;
    QAction* next_ = nullptr;
    QAction* last_ = nullptr;
    FileChooser fileChooser_;
    ReportFileChooser reportFileChooser_;
    PrinterSetup printerSetup_;
    StartLabelChooser startLabelChooser_;
    MailEditor mailEditor_;
};

} // namespace report
