#pragma once
// A report's dialog page as a window: its controls as widgets where the
// page puts them; OK (a button whose ModalResult is mrOk) takes the
// widgets' values into the controls, Cancel (mrCancel, or closing the
// window) leaves them as they were.
#include <QDialog>
#include <functional>
#include <vector>

class QWidget;
class TfrxDialogControl;
class TfrxDialogPage;
class TfrxReport;

namespace report {

class DialogWindow : public QDialog {
    Q_OBJECT
public:
    explicit DialogWindow(TfrxDialogPage& page, QWidget* parent = nullptr);
    // The widgets' values into the controls.
    void TakeValues();

private:
    struct Binding {
        TfrxDialogControl* control;
        QWidget* widget;
    };
    std::vector<Binding> bindings_;
};

// Shows a form and says whether it was accepted; the default runs it
// modally (tests answer it instead).
using DialogPresenter = std::function<bool(DialogWindow& form)>;

// Shows every dialog page of the report in turn; false as soon as one is
// cancelled (the report then shows nothing and reports nothing).
bool runReportDialogs(TfrxReport& report, QWidget* parent, const DialogPresenter& present = {});

} // namespace report
