#pragma once
// The object inspector: the published properties of the selected object (or
// of the page when nothing is selected), as the template stores them.
// Enumerations are drop-downs of their names, options objects (Font, Frame,
// a two-dimensional element's BarProperties) expandable nodes, colours and
// fonts edited in their dialogs, lists of lines in a text dialog. A value is applied to every selected
// object that has the property, as one undoable step.
#include <QFont>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
namespace report {

class DesignerDocument;

class ObjectInspector : public QWidget {
    Q_OBJECT
public:
    enum Role { PathRole = Qt::UserRole + 1, KindRole, KeysRole, LengthRole };
    enum class Kind { Text, Enum, Bool, Color, Node, Font, Lines };

    explicit ObjectInspector(DesignerDocument& document, QWidget* parent = nullptr);

    [[nodiscard]] QTreeWidget* Tree() const { return tree_; }
    // The unit positions and sizes on report pages are shown and typed in;
    // the template keeps report pixels.
    enum class Unit { Millimetres, Inches, Pixels };
    void SetUnit(Unit unit);
    [[nodiscard]] Unit LengthUnit() const { return unit_; }
    [[nodiscard]] QComboBox* UnitBox() const { return unitBox_; }
    // A length in report pixels as shown ("18.52 mm"), and a typed length
    // back to report pixels (a unit typed after it wins: "1 in").
    [[nodiscard]] static QString LengthText(double pixels, Unit unit);
    [[nodiscard]] static std::optional<double> ParseLength(const QString& text, Unit unit);

signals:
    void UnitChanged(ObjectInspector::Unit unit);

public:
    [[nodiscard]] QTreeWidgetItem* ItemFor(const QString& path) const;
    // The object shown, and the property row chosen with its node open.
    [[nodiscard]] QObject* Shown() const { return shown_; }
    void Inspect(const QString& openPath);
    // Rebuilds the rows from the selection now (normally after each change).
    void Refresh();

    // A value typed as the template writes it ("bcCodeEAN13", "1.5",
    // "True"); false with the reason shown below the rows.
    bool Commit(const QString& path, const QString& text);
    [[nodiscard]] QString LastError() const;

    // Where colours and fonts are chosen: by default their dialogs; a
    // replacement returns nothing to cancel (tests, automation).
    using ColorChooser = std::function<std::optional<QColor>(const QColor& current)>;
    using FontChooser = std::function<std::optional<QFont>(const QFont& current)>;
    // A list of lines (a combo box's items, a query's parameters).
    using LinesChooser = std::function<std::optional<QStringList>(const QString& title, const QStringList& current)>;
    void SetColorChooser(ColorChooser chooser) { colorChooser_ = std::move(chooser); }
    void SetFontChooser(FontChooser chooser) { fontChooser_ = std::move(chooser); }
    void SetLinesChooser(LinesChooser chooser) { linesChooser_ = std::move(chooser); }
    // The dialog of a colour, font or lines row.
    bool ChooseFor(const QString& path);

private:
    void scheduleRefresh();
    void addProperties(QTreeWidgetItem* parent, QObject& object, const QString& prefix, int depth);
    void remember();

    DesignerDocument& document_;
    QLabel* title_;
    QComboBox* unitBox_;
    Unit unit_ = Unit::Millimetres;
    QTreeWidget* tree_;
    QLabel* error_;
    QObject* shown_ = nullptr;
    QSet<QString> expanded_;
    QString current_;
    bool refreshPending_ = false;
    ColorChooser colorChooser_;
    FontChooser fontChooser_;
    LinesChooser linesChooser_;
};

} // namespace report
