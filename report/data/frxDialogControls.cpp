/*
 * Dialog controls take values from text, and each page exposes its controls' values as one data
 * set. Each SetValueText either stores the value and returns true, or fills `why` and returns
 * false, leaving the value as it was. setDialogValue finds a control by "page.control" or by
 * control name alone and applies the text. DialogValues reads its page's controls afresh on every
 * call, so its fields follow the page's current children.
 */
#include "report/data/frxDialogControls.h"

#include "report/engine/frxReport.h"
#include "report/template/frxClassFactory.h"

#include <mutex>

bool TfrxLabelControl::SetValueText(const QString&, QString& why)
{
    why = QStringLiteral("a label takes no value");
    return false;
}

bool TfrxEditControl::SetValueText(const QString& text, QString& why)
{
    // A MaxLength of 0 or less means no limit. Length is counted in QString units.
    if (MaxLength > 0 && text.size() > MaxLength) {
        why = QStringLiteral("longer than %1 characters").arg(MaxLength);
        return false;
    }
    Text = text;
    return true;
}

bool TfrxComboBoxControl::SetValueText(const QString& text, QString& why)
{
    // The text must equal an item exactly, letter case included; the reason lists every item.
    if (ListOnly && !Items.contains(text)) {
        why = QStringLiteral("not one of: %1").arg(Items.join(QStringLiteral(", ")));
        return false;
    }
    Text = text;
    return true;
}

bool TfrxCheckBoxControl::SetValueText(const QString& text, QString& why)
{
    // Trimmed and lowered first, so " Yes " checks the box.
    const QString t = text.trimmed().toLower();
    if (t == u"1" || t == u"true" || t == u"yes" || t == u"on")
        Checked = true;
    else if (t == u"0" || t == u"false" || t == u"no" || t == u"off")
        Checked = false;
    else {
        why = QStringLiteral("not true or false");
        return false;
    }
    return true;
}

bool TfrxDateEditControl::SetValueText(const QString& text, QString& why)
{
    // Only yyyy-mm-dd after trimming; a nonexistent day or month gives an invalid date and is
    // refused.
    const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (!d.isValid()) {
        why = QStringLiteral("not a date yyyy-mm-dd");
        return false;
    }
    Date = d;
    return true;
}

bool TfrxButtonControl::SetValueText(const QString&, QString& why)
{
    why = QStringLiteral("a button takes no value");
    return false;
}

namespace {

// The values object's parent is its page. Null when that parent is not a dialog page, and then
// there are no fields.
const TfrxDialogPage* pageOf(const QObject* values) { return qobject_cast<const TfrxDialogPage*>(values->parent()); }

} // namespace

namespace report {

QStringList DialogValues::FieldNames() const
{
    QStringList names;
    if (const TfrxDialogPage* page = pageOf(this))
        for (const TfrxDialogControl* c : page->Controls())
            names.append(c->objectName());
    return names;
}

QVariant DialogValues::ValueAt(int field) const
{
    const TfrxDialogPage* page = pageOf(this);
    if (!page || field < 0)
        return {};
    const auto controls = page->Controls();
    return field < static_cast<int>(controls.size()) ? controls[static_cast<std::size_t>(field)]->Value() : QVariant();
}

} // namespace report

TfrxDialogPage::TfrxDialogPage(QObject* owner)
    : TfrxPage(owner)
    , values_(new report::DialogValues(QString(), this))
{
}

std::vector<TfrxDialogControl*> TfrxDialogPage::Controls() const
{
    std::vector<TfrxDialogControl*> controls;
    for (QObject* child : children())
        if (auto* c = qobject_cast<TfrxDialogControl*>(child))
            controls.push_back(c);
    return controls;
}

TfrxDataSet* TfrxDialogPage::Values() const
{
    // Refreshed on each call, so a renamed page is seen under its current name.
    values_->SetUserName(objectName());
    return values_;
}

namespace report {

std::vector<TfrxDialogPage*> dialogPages(const TfrxReport& report)
{
    std::vector<TfrxDialogPage*> pages;
    // Only dialog pages directly under the report, in child order.
    for (QObject* child : report.children())
        if (auto* page = qobject_cast<TfrxDialogPage*>(child))
            pages.push_back(page);
    return pages;
}

QString setDialogValue(TfrxReport& report, const QString& name, const QString& text)
{
    // Split at the first dot: "Main.Count" selects page Main and control Count, and "A.B.C"
    // selects page A and control "B.C". Without a dot the first matching control on any page, in
    // page order, gets the text.
    const qsizetype dot = name.indexOf(u'.');
    const QString pageName = dot < 0 ? QString() : name.left(dot);
    const QString controlName = dot < 0 ? name : name.mid(dot + 1);
    for (TfrxDialogPage* page : dialogPages(report)) {
        if (!pageName.isEmpty() && page->objectName().compare(pageName, Qt::CaseInsensitive) != 0)
            continue;
        for (TfrxDialogControl* control : page->Controls()) {
            if (control->objectName().compare(controlName, Qt::CaseInsensitive) != 0)
                continue;
            QString why;
            // Only the first matching control is tried; the refused text is cut to 64 characters
            // in the message.
            if (!control->SetValueText(text, why))
                return QStringLiteral("%1: \"%2\" is refused: %3").arg(name, text.left(64), why);
            return {};
        }
    }
    return QStringLiteral("the template has no dialog control %1").arg(name);
}

void registerDialogControls()
{
    static std::once_flag once;
    // call_once registers each class once, even when called again or from several threads.
    std::call_once(once, [] {
        registerClass<TfrxDialogPage>();
        registerClass<TfrxLabelControl>();
        registerClass<TfrxEditControl>();
        registerClass<TfrxComboBoxControl>();
        registerClass<TfrxCheckBoxControl>();
        registerClass<TfrxDateEditControl>();
        registerClass<TfrxButtonControl>();
    });
}

} // namespace report
