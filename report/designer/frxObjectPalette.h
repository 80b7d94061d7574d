#pragma once
// The insert palette: the object registry's entries under their categories
// ("Barcode" with the linear symbologies and the two-dimensional kinds).
// Choosing an entry arms the canvas; the next click on a band inserts it.
#include <QTreeWidget>

class ObjectRegistry;
namespace report {

struct ObjectItem;

class ObjectPalette : public QTreeWidget {
    Q_OBJECT
public:
    explicit ObjectPalette(const ObjectRegistry& objects, QWidget* parent = nullptr);

    // The entry of a category by caption, or null.
    [[nodiscard]] QTreeWidgetItem* EntryItem(const QString& category, const QString& caption) const;
    [[nodiscard]] const ObjectItem* EntryOf(const QTreeWidgetItem* item) const;
    // Takes the highlight off once the insertion is done.
    void ClearChoice();

signals:
    void EntryChosen(const ObjectItem* item);

private:
    const ObjectRegistry& objects_;
};

} // namespace report
