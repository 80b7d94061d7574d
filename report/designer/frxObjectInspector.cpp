/*
 * Shows the inspected object's properties as a two-column tree and turns each edit into a document
 * change. Refresh rebuilds the rows from the Qt meta-properties of the document's inspected
 * object, recursing into nested objects to a fixed depth. It tags each row with its dotted path,
 * its kind and whether it is a length, then restores the expanded and current rows, which were
 * remembered by path. ValueDelegate edits Text, Enum and Bool rows in place and hands their text
 * to Commit. Color, Font and Lines rows go through ChooseFor and chooser functions that open
 * dialogs. Every write goes through the document's SetProperty or SetPropertyText, and the
 * document's signals schedule the next rebuild.
 */
#include "report/designer/frxObjectInspector.h"

#include "platform/system/Color.h"
#include "report/data/frxDialogControls.h"
#include "report/designer/frxDesignerDocument.h"
#include "report/model/frxClass.h"
#include "report/model/frxFont.h"
#include "report/model/frxPage.h"
#include "report/template/frxXMLValue.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

using Kind = report::ObjectInspector::Kind;

// Nested objects get children only down to this many levels below the inspected object. A nested
// object deeper than that still has its row and summary, but no children.
constexpr int kMaxDepth = 4;

struct UnitInfo {
    const char* suffix;
    double pixels; // report pixels per unit
    int decimals;
};
// unitInfo indexes this table by the Unit value, so its order must match the enum. One millimetre
// is 96/25.4 ≈ 3.78 report pixels and one inch is 96.
constexpr UnitInfo kUnits[] = { { "mm", 96.0 / 25.4, 2 }, { "in", 96.0, 3 }, { "px", 1.0, 2 } };

const UnitInfo& unitInfo(report::ObjectInspector::Unit unit) { return kUnits[static_cast<int>(unit)]; }

// Positions and sizes of what lies on a report page: bands and views. Pages
// keep their millimetres, dialogs their screen pixels.
bool isLength(const QObject& object, const QString& name)
{
    // Pages and dialog controls are components too, so they are excluded explicitly. Objects that
    // are not components never have lengths.
    if (!qobject_cast<const TfrxComponent*>(&object) || qobject_cast<const TfrxPage*>(&object)
        || qobject_cast<const TfrxDialogControl*>(&object))
        return false;
    static const QStringList common { QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Width"),
        QStringLiteral("Height") };
    static const QStringList band { QStringLiteral("ColumnWidth"), QStringLiteral("ColumnGap"),
        QStringLiteral("RowGap") };
    // ColumnWidth, ColumnGap and RowGap count as lengths only on bands.
    return common.contains(name) || (qobject_cast<const TfrxBand*>(&object) && band.contains(name));
}

QColor toQColor(int c) { return QColor(platform::redOf(c), platform::greenOf(c), platform::blueOf(c)); }
// Packs red into the low byte, green into the next and blue into the third, with alpha dropped.
// Pure red (255, 0, 0) gives 0x0000FF.
int fromQColor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

QString colorText(int c)
{
    // clNone has no RGB form and is shown by its name; every other value shows as upper-case
    // #RRGGBB.
    if (c == platform::clNone)
        return QStringLiteral("clNone");
    return toQColor(c).name(QColor::HexRgb).toUpper();
}

// A 12-pixel icon with a grey border; clNone gets a transparent fill crossed by a diagonal.
QIcon swatch(int c)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(c == platform::clNone ? QColor(Qt::transparent) : toQColor(c));
    QPainter p(&pixmap);
    p.setPen(Qt::gray);
    p.drawRect(0, 0, 11, 11);
    if (c == platform::clNone)
        p.drawLine(0, 11, 11, 0);
    return QIcon(pixmap);
}

// The editors of the value column, chosen by the row's kind.
class ValueDelegate : public QStyledItemDelegate {
public:
    explicit ValueDelegate(report::ObjectInspector& inspector)
        : QStyledItemDelegate(&inspector)
        , inspector_(inspector)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // Returning null for the name column keeps it read-only.
        if (index.column() != 1)
            return nullptr;
        const auto kind = static_cast<Kind>(index.data(report::ObjectInspector::KindRole).toInt());
        QWidget* editor = nullptr;
        switch (kind) {
        case Kind::Enum:
        case Kind::Bool: {
            auto* box = new QComboBox(parent);
            // Enum rows list the keys that addProperties stored under KeysRole, in the
            // enumerator's order.
            box->addItems(kind == Kind::Bool ? QStringList { QStringLiteral("False"), QStringLiteral("True") }
                                             : index.data(report::ObjectInspector::KeysRole).toStringList());
            // A name chosen from the list applies at once.
            connect(box, &QComboBox::activated, this,
                [self = const_cast<ValueDelegate*>(this), box] { emit self->commitData(box); });
            editor = box;
            break;
        }
        case Kind::Text:
            editor = new QLineEdit(parent);
            break;
        // These kinds get no inline editor. Color, Font and Lines rows are changed through a
        // dialog that ChooseFor opens on a double-click, and Node rows only group their children.
        case Kind::Color:
        case Kind::Node:
        case Kind::Font:
        case Kind::Lines:
            return nullptr; // dialogs or nothing
        }
        editor->setObjectName(QStringLiteral("inspectorEditor"));
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        // The combo box selects the item equal to the shown text; if no item matches, findText
        // gives -1 and no item is current.
        if (auto* box = qobject_cast<QComboBox*>(editor))
            box->setCurrentIndex(box->findText(text));
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(text);
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        QString text;
        if (auto* box = qobject_cast<QComboBox*>(editor))
            text = box->currentText();
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            text = line->text();
        // An editor closed without a change commits nothing. The comparison is with the formatted
        // text, so on a length row showing "71.40 mm", typing "71.4" still commits.
        if (text != index.data(Qt::DisplayRole).toString())
            inspector_.Commit(index.data(report::ObjectInspector::PathRole).toString(), text);
    }

private:
    report::ObjectInspector& inspector_;
};

} // namespace

namespace report {

ObjectInspector::ObjectInspector(DesignerDocument& document, QWidget* parent)
    : QWidget(parent)
    , document_(document)
    , title_(new QLabel(this))
    , unitBox_(new QComboBox(this))
    , tree_(new QTreeWidget(this))
    , error_(new QLabel(this))
{
    setObjectName(QStringLiteral("objectInspector"));
    title_->setObjectName(QStringLiteral("inspectorTitle"));
    tree_->setObjectName(QStringLiteral("inspectorTree"));
    error_->setObjectName(QStringLiteral("inspectorError"));
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: #b00020"));
    tree_->setColumnCount(2);
    tree_->setHeaderLabels({ tr("Property"), tr("Value") });
    tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree_->setAlternatingRowColors(true);
    tree_->setRootIsDecorated(true);
    tree_->setUniformRowHeights(true);
    // Editing starts on a double-click, on a click on the row that is already current, or on the
    // platform's edit key.
    tree_->setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    tree_->setItemDelegate(new ValueDelegate(*this));
    unitBox_->setObjectName(QStringLiteral("unitBox"));
    unitBox_->addItem(tr("mm"), static_cast<int>(Unit::Millimetres));
    unitBox_->addItem(tr("inches"), static_cast<int>(Unit::Inches));
    unitBox_->addItem(tr("pixels"), static_cast<int>(Unit::Pixels));
    unitBox_->setToolTip(tr("Unit of positions and sizes"));
    // Each item carries its Unit value as data, so the activated index is mapped back through
    // itemData.
    connect(unitBox_, &QComboBox::activated, this,
        [this](int i) { SetUnit(static_cast<Unit>(unitBox_->itemData(i).toInt())); });
    auto* top = new QHBoxLayout;
    top->addWidget(title_, 1);
    top->addWidget(unitBox_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(tree_, 1);
    layout->addWidget(error_);

    // ChooseFor calls these stored functions rather than the dialogs themselves. Each returns
    // nullopt when the user cancels.
    colorChooser_ = [this](const QColor& current) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(current, this, tr("Colour"));
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };
    fontChooser_ = [this](const QFont& current) -> std::optional<QFont> {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, current, this, tr("Font"));
        return ok ? std::optional<QFont>(f) : std::nullopt;
    };

    linesChooser_ = [this](const QString& title, const QStringList& current) -> std::optional<QStringList> {
        QDialog dialog(this);
        dialog.setWindowTitle(title);
        auto* edit = new QPlainTextEdit(current.join(u'\n'), &dialog);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(tr("One entry a line"), &dialog));
        layout->addWidget(edit);
        layout->addWidget(buttons);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // Trailing empty lines are dropped, so a newline typed after the last entry adds no empty
        // entry; empty lines between entries are kept.
        QStringList lines = edit->toPlainText().split(u'\n');
        while (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        return lines;
    };

    // Both signals only schedule a rebuild, so several of them within one event cause a single
    // Refresh.
    connect(&document_, &DesignerDocument::Changed, this, &ObjectInspector::scheduleRefresh);
    connect(&document_, &DesignerDocument::SelectionChanged, this, &ObjectInspector::scheduleRefresh);
    // The object sent with the request is not used: Inspect rebuilds for whatever the document
    // reports as inspected and then opens the path.
    connect(&document_, &DesignerDocument::InspectRequested, this,
        [this](QObject*, const QString& path) { Inspect(path); });
    // Color, Font and Lines rows have no inline editor, so a double-click on them opens the
    // matching dialog instead.
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        const auto kind = static_cast<Kind>(item->data(1, KindRole).toInt());
        if (kind == Kind::Color || kind == Kind::Font || kind == Kind::Lines)
            ChooseFor(item->data(1, PathRole).toString());
    });
    Refresh();
}

void ObjectInspector::scheduleRefresh()
{
    // Rows are rebuilt after the event that changed the template, never
    // under an editor that is still committing its value.
    if (refreshPending_)
        return;
    refreshPending_ = true;
    // The flag folds repeated calls into one queued refresh. A direct Refresh in the meantime
    // clears the flag, and the queued lambda then does nothing.
    QTimer::singleShot(0, this, [this] {
        if (refreshPending_)
            Refresh();
    });
}

void ObjectInspector::remember()
{
    // The state is saved by dotted path, because tree_->clear() deletes the items themselves.
    expanded_.clear();
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if ((*it)->isExpanded())
            expanded_.insert((*it)->data(1, PathRole).toString());
    // With no current item, the path remembered before is kept.
    if (tree_->currentItem())
        current_ = tree_->currentItem()->data(1, PathRole).toString();
}

void ObjectInspector::Refresh()
{
    // Cleared first so that a refresh already queued by scheduleRefresh does nothing.
    refreshPending_ = false;
    remember();
    tree_->clear();
    const QList<TfrxComponent*> selection = document_.Selection();
    QObject* object = document_.InspectedObject();
    shown_ = object;
    if (!object) {
        title_->clear();
        return;
    }
    // With several objects selected, the title counts them all, but the rows are those of the
    // single inspected object.
    title_->setText(selection.size() > 1
            ? tr("%1 objects").arg(selection.size())
            : QStringLiteral("<b>%1</b>: %2")
                  .arg(object->objectName(), QString::fromLatin1(object->metaObject()->className())));
    addProperties(nullptr, *object, QString(), 0);
    // A row that was expanded or current before is found again by its path, so that state survives
    // the rebuild while the property still exists.
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        const QString path = (*it)->data(1, PathRole).toString();
        if (expanded_.contains(path))
            (*it)->setExpanded(true);
        if (path == current_)
            tree_->setCurrentItem(*it);
    }
}

void ObjectInspector::addProperties(QTreeWidgetItem* parent, QObject& object, const QString& prefix, int depth)
{
    const QMetaObject* type = object.metaObject();
    const auto* component = qobject_cast<TfrxComponent*>(&object);
    // Starts after QObject's own properties, so objectName and the like are never listed; the rest
    // follow in meta-object order, base classes first.
    for (int i = QObject::staticMetaObject.propertyCount(); i < type->propertyCount(); ++i) {
        const QMetaProperty property = type->property(i);
        const QString name = QString::fromLatin1(property.name());
        const QString path = prefix + name;
        // A property that kindOf marks Skipped gets no row.
        const auto kind = frx::xml::kindOf(property, &object);
        if (kind == frx::xml::PropertyKind::Skipped)
            continue;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
        item->setText(0, name);
        // The path is stored on both columns; ItemFor, remember and the delegate read it from
        // column 1.
        item->setData(1, PathRole, path);
        item->setData(0, PathRole, path);
        if (kind == frx::xml::PropertyKind::Nested) {
            QObject* nested = frx::xml::nestedObject(property, &object);
            // A nested font becomes a Font row that shows its name and size and is changed through
            // the font dialog. Any other nested object becomes a Node row that shows its class
            // name in brackets.
            const bool font = qobject_cast<TfrxFont*>(nested) != nullptr;
            item->setData(1, KindRole, static_cast<int>(font ? Kind::Font : Kind::Node));
            if (auto* f = qobject_cast<TfrxFont*>(nested))
                item->setText(1, QStringLiteral("%1, %2 pt").arg(f->Name()).arg(f->Size()));
            else if (nested)
                item->setText(1, QStringLiteral("(%1)").arg(QString::fromLatin1(nested->metaObject()->className())));
            // Children's paths extend the prefix with a dot, from Font to Font.Name, which is the
            // dotted form SetProperty takes.
            if (nested && depth < kMaxDepth)
                addProperties(item, *nested, path + u'.', depth + 1);
            continue;
        }
        const QVariant value = property.read(&object);
        Kind rowKind = Kind::Text;
        // Flag enums get no list; unless the bool, list or colour checks below catch them, they
        // become Text rows.
        if (property.isEnumType() && !property.enumerator().isFlag()) {
            rowKind = Kind::Enum;
            QStringList keys;
            const QMetaEnum e = property.enumerator();
            for (int k = 0; k < e.keyCount(); ++k)
                keys << QString::fromLatin1(e.key(k));
            item->setData(1, KeysRole, keys);
        } else if (value.metaType().id() == QMetaType::Bool) {
            rowKind = Kind::Bool;
        } else if (value.metaType().id() == QMetaType::QStringList) {
            rowKind = Kind::Lines;
        } else if (frx::xml::isColorProperty(property)) {
            rowKind = Kind::Color;
            item->setIcon(1, swatch(value.toInt()));
        }
        item->setData(1, KindRole, static_cast<int>(rowKind));
        // Only top-level properties can be lengths; a nested value such as Font.Size keeps its
        // plain number.
        const bool length = prefix.isEmpty() && isLength(object, name);
        item->setData(1, LengthRole, length);
        // Sizes a drawing left at 71.39999999999999 read as 71.4.
        if (length)
            item->setText(1, LengthText(value.toDouble(), unit_));
        else if (rowKind == Kind::Color)
            item->setText(1, colorText(value.toInt()));
        else if (rowKind == Kind::Lines)
            item->setText(1, value.toStringList().join(QStringLiteral(" | ")));
        else if (value.metaType().id() == QMetaType::Double)
            item->setText(1, QString::number(value.toDouble(), 'g', 10));
        else
            item->setText(1, frx::xml::valueToText(property, value).value_or(QString()));
        // On a component locked by rfDontModify, every row except Restrictions is greyed and
        // read-only, so the lock itself can still be changed. Objects that are not components are
        // never locked.
        const bool locked = component && name != QLatin1String("Restrictions")
            && DesignerDocument::IsRestricted(*component, frx::rfDontModify);
        // Color and Lines rows are never editable in place; they change only through ChooseFor.
        if (!locked && rowKind != Kind::Color && rowKind != Kind::Lines)
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        if (locked)
            item->setForeground(1, palette().brush(QPalette::Disabled, QPalette::Text));
    }
}

QTreeWidgetItem* ObjectInspector::ItemFor(const QString& path) const
{
    // A linear search that returns the first row whose column-1 path matches. Rows under collapsed
    // nodes exist too and are found.
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if ((*it)->data(1, PathRole).toString() == path)
            return *it;
    return nullptr;
}

void ObjectInspector::Inspect(const QString& openPath)
{
    // Rebuilds at once rather than waiting for a scheduled refresh, so the requested row exists
    // before it is looked up.
    Refresh();
    if (QTreeWidgetItem* item = openPath.isEmpty() ? nullptr : ItemFor(openPath)) {
        item->setExpanded(true);
        tree_->setCurrentItem(item);
        tree_->scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
    tree_->setFocus(Qt::OtherFocusReason);
}

void ObjectInspector::SetUnit(Unit unit)
{
    // The combo box is set even when the unit has not changed, so a call from outside leaves it
    // showing the right entry.
    unitBox_->setCurrentIndex(unitBox_->findData(static_cast<int>(unit)));
    if (unit == unit_)
        return;
    unit_ = unit;
    // Length texts are formatted when the rows are built, so the rows must be rebuilt. UnitChanged
    // is emitted after they already show the new unit.
    Refresh();
    emit UnitChanged(unit);
}

QString ObjectInspector::LengthText(double pixels, Unit unit)
{
    const UnitInfo& u = unitInfo(unit);
    // Rounds to the unit's decimals before formatting. 270 pixels is 270 × 25.4 / 96 = 71.4375 mm,
    // shown as "71.44 mm", and 270 / 96 = 2.8125 in, shown as "2.813 in".
    return QStringLiteral("%1 %2").arg(
        QString::number(
            std::round(pixels / u.pixels * std::pow(10, u.decimals)) / std::pow(10, u.decimals), 'f', u.decimals),
        QLatin1String(u.suffix));
}

std::optional<double> ObjectInspector::ParseLength(const QString& text, Unit unit)
{
    // Accepts an optional sign, a point or comma, and an optional unit suffix in any case.
    // "1,5in", " 20 " and "-3px" match, while "1e3", "5." and "5 cm" do not.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*([-+]?[0-9]*[.,]?[0-9]+)\s*(mm|in|px)?\s*$)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double number = QString(m.captured(1)).replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    const QString suffix = m.captured(2).toLower();
    // Without a suffix, the number is in the inspector's current unit; a suffix overrides it. With
    // mm current, "10" gives 10 × 96/25.4 ≈ 37.8 pixels and "1in" gives 96.
    double perUnit = unitInfo(unit).pixels;
    for (const UnitInfo& u : kUnits)
        if (suffix == QLatin1String(u.suffix))
            perUnit = u.pixels;
    return number * perUnit;
}

bool ObjectInspector::Commit(const QString& path, const QString& text)
{
    QString why;
    // Length rows are parsed here and set in pixels; every other row is handed over as text for
    // the document to convert.
    if (QTreeWidgetItem* item = ItemFor(path); item && item->data(1, LengthRole).toBool()) {
        const std::optional<double> pixels = ParseLength(text, unit_);
        const bool ok = pixels && document_.SetProperty(path, *pixels, &why);
        // On success the message is cleared. If the document refuses a parsed length, its reason
        // is shown; if the text could not be parsed, the format hint is shown, naming the current
        // unit.
        error_->setText(ok ? QString()
                : pixels   ? why
                           : tr("%1: a length is a number, with mm, in or px after it if it is not in %2.")
                               .arg(path, QLatin1String(unitInfo(unit_).suffix)));
        return ok;
    }
    const bool ok = document_.SetPropertyText(path, text, &why);
    error_->setText(ok ? QString() : why);
    return ok;
}

// The message is kept only in the label; it is empty after the last commit succeeded.
QString ObjectInspector::LastError() const { return error_->text(); }

bool ObjectInspector::ChooseFor(const QString& path)
{
    QTreeWidgetItem* item = ItemFor(path);
    // Needs a shown row and an inspected object; Refresh sets shown_ to null when nothing is
    // inspected.
    if (!item || !shown_)
        return false;
    const auto kind = static_cast<Kind>(item->data(1, KindRole).toInt());
    if (kind == Kind::Color) {
        // value starts from a direct read of the whole path and is replaced below when the path
        // contains a dot.
        const int current = shown_->property(path.toLatin1().constData()).toInt();
        QObject* owner = shown_;
        int value = current;
        // Nested colours (Font.Color, Frame.Color) are read through the path.
        if (path.contains(u'.')) {
            const QStringList parts = path.split(u'.');
            // Reads every part except the last as a nested object: for Font.Color it reads Font,
            // then its Color. A missing link leaves owner null and value as it was.
            for (int i = 0; owner && i + 1 < parts.size(); ++i)
                owner = owner->property(parts[i].toLatin1().constData()).value<QObject*>();
            if (owner)
                value = owner->property(parts.back().toLatin1().constData()).toInt();
        }
        const std::optional<QColor> chosen = colorChooser_(toQColor(value));
        // A cancelled dialog changes nothing and leaves the error label as it was.
        if (!chosen)
            return false;
        QString why;
        const bool ok = document_.SetProperty(path, fromQColor(*chosen), &why);
        error_->setText(ok ? QString() : why);
        return ok;
    }
    if (kind == Kind::Lines) {
        const QStringList current = shown_->property(path.toLatin1().constData()).toStringList();
        const std::optional<QStringList> chosen = linesChooser_(path, current);
        // The dialog is titled with the path; a cancelled dialog or an unchanged list writes
        // nothing.
        if (!chosen || *chosen == current)
            return false;
        QString why;
        const bool ok = document_.SetProperty(path, *chosen, &why);
        error_->setText(ok ? QString() : why);
        return ok;
    }
    if (kind == Kind::Font) {
        auto* font = shown_->property(path.toLatin1().constData()).value<TfrxFont*>();
        if (!font)
            return false;
        // The dialog lists the installed families: a template's "Arial"
        // shows as the family that stands in for it, and stays "Arial"
        // unless the user picks another.
        const QFont named(font->Name());
        // QFontInfo resolves the template's name to the installed family actually used, which is
        // the one the dialog can preselect.
        QFont current(QFontInfo(named).family());
        // The dialog gets at least 1 point even when the stored size is zero or negative.
        current.setPointSize(std::max(1, font->Size()));
        // Style is a bit set: 1 bold, 2 italic, 4 underline and 8 strike-out, the same bits that
        // are written back below.
        current.setBold(font->Style() & 1);
        current.setItalic(font->Style() & 2);
        current.setUnderline(font->Style() & 4);
        current.setStrikeOut(font->Style() & 8);
        const std::optional<QFont> chosen = fontChooser_(current);
        if (!chosen)
            return false;
        int style = font->Style();
        // Only the bits the user changed in the dialog are touched; all other bits of Style keep
        // their stored values. Style 5 (bold and underline) with italic turned on becomes 7.
        const auto keep = [&style](int bit, bool was, bool now) {
            if (was != now)
                style = now ? (style | bit) : (style & ~bit);
        };
        keep(1, current.bold(), chosen->bold());
        keep(2, current.italic(), chosen->italic());
        keep(4, current.underline(), chosen->underline());
        keep(8, current.strikeOut(), chosen->strikeOut());
        // The family counts as changed only when it differs, ignoring case, from the substitute
        // shown in the dialog. Otherwise the template's own name is kept, even when it is not
        // installed.
        const bool newFamily = chosen->family().compare(current.family(), Qt::CaseInsensitive) != 0;
        const QString name = newFamily ? chosen->family() : font->Name();
        // A chosen font without a point size keeps the stored size.
        const int size = chosen->pointSize() > 0 ? chosen->pointSize() : font->Size();
        bool ok = true;
        // The three writes go inside one Edit named "Font", so they are one undo step. The &&
        // stops at the first refused write, and ok then reports false.
        document_.Edit(tr("Font"), [&] {
            ok = document_.SetProperty(path + QStringLiteral(".Name"), name)
                && document_.SetProperty(path + QStringLiteral(".Size"), size)
                && document_.SetProperty(path + QStringLiteral(".Style"), style);
        });
        return ok;
    }
    // No other kind has a dialog, so nothing is changed.
    return false;
}

} // namespace report
