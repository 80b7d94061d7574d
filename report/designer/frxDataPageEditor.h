#pragma once
// The designer's view of the data page: the template's connections and the
// data sets that read from them (queries, tables, selectable stored
// procedures). Elements are added and deleted here; the chosen one's SQL
// and parameters are edited in place and its other properties in the
// inspector. "Fields" runs the data set once through the report's query
// runner, so its fields can be dropped onto a band like any other.
#include <QWidget>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
namespace report {

class DesignerDocument;

class DataPageEditor : public QWidget {
    Q_OBJECT
public:
    explicit DataPageEditor(DesignerDocument& document, QWidget* parent = nullptr);

    [[nodiscard]] QListWidget* Elements() const { return elements_; }
    [[nodiscard]] QPlainTextEdit* SqlEdit() const { return sql_; }
    [[nodiscard]] QPlainTextEdit* ParamsEdit() const { return params_; }
    [[nodiscard]] QLabel* FieldsLabel() const { return fields_; }

    // A new element of the class ("TfrxFDQuery"), chosen at once.
    void Add(const QString& className);
    // The edited SQL and parameter lines into the chosen element, as one
    // step of the history each; false with the reason shown when the
    // element cannot take them.
    bool ApplySql();
    bool ApplyParams();
    // Runs the chosen data set through the report's runner and shows its
    // fields or why it failed; true when it ran.
    bool ReadFields();
    // Rebuilds the list and the editors from the template.
    void Refresh();

signals:
    // A data set's fields became known (the data tree shows them).
    void FieldsRead();

private:
    void choose(int row);
    void showElement();

    DesignerDocument& document_;
    QListWidget* elements_;
    QPlainTextEdit* sql_;
    QPlainTextEdit* params_;
    QLabel* sqlLabel_;
    QLabel* paramsLabel_;
    QPushButton* fieldsButton_;
    QPushButton* deleteButton_;
    QLabel* fields_;
    bool refreshing_ = false;
    // The element the editors show and the values they were filled with.
    QString shownName_;
    QString shownSql_;
    QString shownParams_;
};

} // namespace report
