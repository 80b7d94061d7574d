#pragma once
// The data tree: the report's data sets with their fields, then the
// template's own (its queries, its dialogs' controls). A field dragged
// onto a band becomes a view bound to it (a text, or the kind chosen in the
// designer's "drop as" box).
#include <QTreeWidget>
#include <utility>
#include <vector>

class TfrxReport;

class TfrxDataTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TfrxDataTree(TfrxReport& report, QWidget* parent = nullptr);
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
