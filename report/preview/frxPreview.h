#pragma once
// The preview window of a prepared report: the pages (drawn on demand), a
// tool bar to print, export, set up the page, zoom and move between pages.
// Tool buttons follow the report's PreviewOptions.Buttons.
#include "report/preview/frxPreviewSettings.h"

#include <QDialog>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPageLayout;
class QPrinter;
class QToolBar;
class TfrxPreviewPages;
class TfrxReport;

enum class TfrxExportKind { PDF, PNG, SVG, HTML, XML, XLSX };
struct TfrxMailRequest;

class TfrxPreviewForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrxPreviewForm(TfrxReport& report, QWidget* parent = nullptr);
    ~TfrxPreviewForm() override;

    [[nodiscard]] TfrxPreviewPages* Pages() const { return pages_; }
    [[nodiscard]] QToolBar* ToolBar() const { return toolBar_; }

    // Where the user chooses files and printers. By default the file and
    // print dialogs; a replacement returns an empty name or false to cancel
    // (tests, automation).
    using FileChooser = std::function<QString(TfrxExportKind kind, const QString& proposed)>;
    using PrinterSetup = std::function<bool(QPrinter& printer, int& fromPage, int& toPage)>;
    void SetFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }
    void SetPrinterSetup(PrinterSetup setup) { printerSetup_ = std::move(setup); }
    // Where the user fills in the mail (by default the mail dialog); false
    // to cancel. The mail server comes from tagpress.ini beside the program
    // unless a file is named here.
    using MailEditor = std::function<bool(TfrxMailRequest& request)>;
    void SetMailEditor(MailEditor editor) { mailEditor_ = std::move(editor); }
    void SetMailSettingsFile(const QString& iniFile) { mailSettingsFile_ = iniFile; }

    // The tool bar's commands. Failures are shown in the error box; the
    // result says whether the command was carried out.
    bool Print();
    bool Export(TfrxExportKind kind);
    // The report as a PDF attachment by e-mail.
    bool Mail();
    bool PageSetup();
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
    [[nodiscard]] QString chooseFile(TfrxExportKind kind);

    TfrxReport& report_;
    TfrxPreviewSettings settings_;
    TfrxPreviewPages* pages_;
    QToolBar* toolBar_;
    QComboBox* zoomBox_ = nullptr;
    QLineEdit* pageBox_ = nullptr;
    QLabel* pageCountLabel_ = nullptr;
    QAction* first_ = nullptr;
    QAction* prior_ = nullptr;
    QAction* next_ = nullptr;
    QAction* last_ = nullptr;
    FileChooser fileChooser_;
    PrinterSetup printerSetup_;
    MailEditor mailEditor_;
    QString mailSettingsFile_;
};
