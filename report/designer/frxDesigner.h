#pragma once
// The designer window: insert palette and data tree on the left, the page
// in the middle (a report or dialog page on the canvas, the data page in
// its editor), the object inspector on the right, a tool bar with the
// file, edit, arrange, page and view commands. Opened modally on the report in
// memory; closing with unsaved changes asks first.
#include "report/designer/frxDesignerSettings.h"

#include <QDialog>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QToolBar;
class QStackedWidget;
namespace report {
class DataPageEditor;
class DataTree;
class DesignerCanvas;
class DesignerDocument;
class DesignerRegistry;
class ObjectInspector;
class ObjectPalette;
} // namespace report
class TfrxReport;
namespace report {

struct LabelStock;

class DesignerWindow : public QDialog {
    Q_OBJECT
public:
    DesignerWindow(TfrxReport& report, const DesignerRegistry& registry, QWidget* parent = nullptr);
    ~DesignerWindow() override;

    [[nodiscard]] DesignerDocument& Document() const { return *document_; }
    [[nodiscard]] DesignerCanvas* Canvas() const { return canvas_; }
    [[nodiscard]] ObjectInspector* Inspector() const { return inspector_; }
    [[nodiscard]] ObjectPalette* Palette() const { return palette_; }
    [[nodiscard]] report::DataTree* DataTree() const { return dataTree_; }
    [[nodiscard]] report::DataPageEditor* DataPageEditor() const { return dataPageEditor_; }
    [[nodiscard]] QToolBar* ToolBar() const { return toolBar_; }
    [[nodiscard]] QComboBox* DropAsBox() const { return dropAs_; }
    // A tool bar command by its object name ("save", "undo", "alignLeft").
    [[nodiscard]] QAction* Action(const QString& name) const;

    // Where the user is asked. By default the file dialogs and a message
    // box; replacements for tests and automation. The save question
    // answers Save, Discard or Cancel.
    enum class SaveAnswer { Save, Discard, Cancel };
    using FileChooser = std::function<QString(bool save, const QString& proposed)>;
    using SaveQuestion = std::function<SaveAnswer()>;
    using PreviewRunner = std::function<void(TfrxReport&)>;
    void SetFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }
    void SetSaveQuestion(SaveQuestion question) { saveQuestion_ = std::move(question); }
    void SetPreviewRunner(PreviewRunner runner) { previewRunner_ = std::move(runner); }

    // The commands. Failures are shown in the error box.
    bool Save();
    bool SaveAs();
    bool Open();
    void Preview();
    bool NewLabelSheet(); // the dialog
    void StartLabelSheet(const LabelStock& stock, const QString& dataSetName);
    void Copy();
    void Cut();
    void Paste();
    void SetZoom(double zoom);
    // True once the template file was written during this session.
    [[nodiscard]] bool Saved() const { return saved_; }
    // The template the designer was opened on (the one the label run
    // prints with): saving over it keeps the previous file as
    // "<name>.bak".
    [[nodiscard]] const QString& RunTemplate() const { return runTemplate_; }
    [[nodiscard]] static QString BackupName(const QString& fileName);
    // What the last preview said about its records ("sample records"),
    // empty when the data sets had their own.
    [[nodiscard]] const QString& PreviewNote() const { return previewNote_; }
    [[nodiscard]] QLabel* StatusLine() const { return status_; }

protected:
    void done(int result) override;

private:
    void buildActions();
    void updateActions();
    void updateTitle();
    bool saveTo(const QString& fileName);
    // Unsaved changes: asks to save, discard or cancel; true to go on.
    bool askToKeepChanges();
    void showError(const QString& message);

    TfrxReport& report_;
    const DesignerRegistry& registry_;
    DesignerSettings settings_;
    DesignerDocument* document_;
    DesignerCanvas* canvas_;
    ObjectInspector* inspector_;
    ObjectPalette* palette_;
    report::DataTree* dataTree_;
    report::DataPageEditor* dataPageEditor_;
    QStackedWidget* pageStack_; // the canvas, or the data page's editor
    QToolBar* toolBar_;
    QComboBox* zoomBox_ = nullptr;
    QComboBox* pageBox_ = nullptr; // the report's pages, the shown one current
    QComboBox* dropAs_ = nullptr;
    QLabel* status_ = nullptr;
    FileChooser fileChooser_;
    SaveQuestion saveQuestion_;
    PreviewRunner previewRunner_;
    bool saved_ = false;
    QString runTemplate_;
    QString previewNote_;
};

class DesignerRegistry;
// Opens the designer modally and maximised on the report and returns when
// it closes: true when the template was saved.
bool designReport(TfrxReport& report, QWidget* parent, const DesignerRegistry& registry);

} // namespace report
