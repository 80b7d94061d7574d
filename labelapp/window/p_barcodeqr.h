#pragma once
// The label list window (f_barcode): the item list in a grid, the print
// button with its pop-up menu, and the exit button.
//
// Creating it reads barcode.txt, connects and opens the stock query;
// showing it the first time loads ttt.txt; closing it disconnects. Errors of
// these steps go to the error box and the window opens all the same.
//
// The message boxes and the report's showing are steps that tests and
// benchmarks may replace (Hooks); by default they are the real ones.
#include "labelapp/core/ItemList.h"
#include "labelapp/core/LabelCheck.h"

#include <QWidget>
#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class TfrxReport;

namespace labelapp {

class GridFooter;
class ItemGridView;
class ItemListModel;
class Tmodule;

class Tf_barcode : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        // Shows an error's text (full stop already added); default: the
        // critical message box titled with the program's name.
        std::function<void(QWidget* parent, const QString& text)> errorBox;
        // Asks the template's dialogs before the labels are checked, so the
        // check sees the values the labels will print with; false when one
        // is cancelled (the run then ends quietly). Default:
        // report::runReportDialogs.
        std::function<bool(TfrxReport& report, QWidget* parent)> askDialogs;
        // Shows the filled report and returns when it is closed; default:
        // report::showReport (progress, errors, modal maximised preview) without
        // asking the dialogs again.
        std::function<void(TfrxReport& report, QWidget* parent)> showReport;
        // Asks before rows are deleted; default: a question box.
        std::function<bool(QWidget* parent, const QString& question)> confirm;
        // Lists the rows whose barcodes cannot print and asks whether to
        // print anyway; default: the "Check labels" dialog.
        std::function<bool(QWidget* parent, const std::vector<LabelProblem>& problems)> printAnyway;
        // Opens the designer on the report; default: designReport.
        std::function<void(TfrxReport& report, QWidget* parent)> design;
        // Asks whether to close although the list has edits that are kept
        // nowhere; default: a warning box. True closes.
        std::function<bool(QWidget* parent, const QString& question)> closeAnyway;
    };

    // Runs FormCreate. The module outlives the window.
    explicit Tf_barcode(Tmodule& module, Hooks hooks = {}, QWidget* parent = nullptr);
    ~Tf_barcode() override;

    // --- the handlers
    void FormCreate();
    void FormShow();
    void FormCloseQuery();
    void RzBitBtn1Click(); // "Exit"
    void RzBitBtn3Click(); // "Bar Code ": the label run
    void d1Click(); // "Design Report"

    // --- the parts, for those who drive the window
    [[nodiscard]] ItemList& mitems() { return mitems_; }
    [[nodiscard]] ItemListModel& itemModel() const { return *model_; }
    [[nodiscard]] ItemGridView& grid() const { return *grid_; }
    [[nodiscard]] GridFooter& footer() const { return *footer_; }
    [[nodiscard]] QPushButton& barCodeButton() const { return *barCodeButton_; }
    [[nodiscard]] QPushButton& exitButton() const { return *exitButton_; }
    [[nodiscard]] QPushButton& designButton() const { return *designButton_; }
    // The line beside the buttons that says what the window lacks (no
    // database: no descriptions); empty when all is well.
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] QMenu& popupMenu() const { return *popupMenu_; }
    // FormShow has run (the list is loaded, or its error was shown).
    [[nodiscard]] bool itemListLoaded() const { return formShown_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void setDatabaseDown(bool down);
    void showTemplateProblems(const TfrxReport& report, const QString& templateFile);
    void showError(const QString& message);
    template <class Step> void guarded(const Step& step);

    Tmodule& module_;
    Hooks hooks_;
    ItemList mitems_;
    ItemListModel* model_ = nullptr;
    ItemGridView* grid_ = nullptr;
    GridFooter* footer_ = nullptr;
    QFrame* topPanel_ = nullptr;
    QFrame* bottomPanel_ = nullptr;
    QPushButton* barCodeButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    QPushButton* designButton_ = nullptr;
    QLabel* statusLine_ = nullptr;
    QMenu* popupMenu_ = nullptr;
    bool formShown_ = false;
    bool closed_ = false;
};

} // namespace labelapp
