#pragma once
// The data tree: the report's data sets with their fields, then the
// template's own (its queries, its dialogs' controls). A field dragged
// onto a band becomes a view bound to it (a text, or the kind chosen in the
// designer's "drop as" box).
#include <QTreeWidget>
#include <utility>
#include <vector>

class TfrxReport;

namespace report {

// The fields an expression may name: the report's data sets, the
// template's queries, its dialogs' controls.
struct FieldGroup {
    QString name;
    QStringList fields;
    QString hint; // why a group shows no fields yet
};
[[nodiscard]] std::vector<FieldGroup> fieldGroups(const TfrxReport& report);
// A field as an expression names it: <data set.field>, a name with a blank
// or a dot in double quotes.
[[nodiscard]] QString fieldExpression(const QString& dataSet, const QString& field);

class DataTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit DataTree(TfrxReport& report, QWidget* parent = nullptr);
    void Refresh();
    // The drag data of a field row (also what a test drops).
    [[nodiscard]] QMimeData* FieldMimeData(const QTreeWidgetItem* item) const;

protected:
    [[nodiscard]] QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    [[nodiscard]] QStringList mimeTypes() const override;

private:
    TfrxReport& report_;
    bool built_ = false;
    std::vector<std::pair<QString, QStringList>> shown_; // what the rows show
};

} // namespace report
