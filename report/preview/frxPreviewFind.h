#pragma once
// The preview's find bar: a text, a case option, next and previous. Each
// search goes from the last match (or the page in view) to the next text
// on the pages that contains it, shows that page and marks the text; the
// bar says when there is none.
#include "report/engine/frxFindText.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
namespace report {
class PreviewPages;
} // namespace report
class TfrxReport;

namespace report {

class PreviewFindBar : public QWidget {
    Q_OBJECT
public:
    PreviewFindBar(TfrxReport& report, PreviewPages& pages, QWidget* parent = nullptr);

    [[nodiscard]] QString Text() const;
    void SetText(const QString& text);
    [[nodiscard]] bool CaseSensitive() const;
    void SetCaseSensitive(bool on);
    // Shows the bar with its text selected for typing.
    void Open();
    // Searches; false when nothing matches (the bar says so).
    bool FindNext();
    bool FindPrevious();
    // The pages changed (opened, laid out again): the search starts afresh.
    void Reset();

    [[nodiscard]] QString Status() const;

private:
    bool find(bool backward);

    TfrxReport& report_;
    PreviewPages& pages_;
    QLineEdit* text_;
    QCheckBox* case_;
    QLabel* status_;
    TextMatch last_;
};

} // namespace report
