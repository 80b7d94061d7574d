/*
 * Keeps the report being designed and every edit made to it: the current page, the selection or
 * chosen data element, naming, insertion, deletion, layout commands, clipboard fragments and
 * property writes. Each change runs inside Edit, or between BeginInteractive and EndInteractive
 * for a mouse drag; the template is serialised before and after, and one SnapshotCommand is pushed
 * onto the undo stack only when the two differ. Undo and redo reload a whole snapshot through
 * Restore, which puts back the selection and data element by name. Changed and SelectionChanged
 * tell the views to redraw. Restore and SettleSizes run after every edit, so the drawn sizes of
 * views count as part of the step.
 */
#include "report/designer/frxDesignerDocument.h"

#include "report/data/frxDBComponents.h"
#include "report/data/frxDialogControls.h"
#include "report/designer/frxDataTree.h"
#include "report/engine/frxReport.h"
#include "report/template/frxClassFactory.h"
#include "report/template/frxXML.h"
#include "report/template/frxXMLValue.h"
#include "report/views/frxMemoView.h"

#include <QBuffer>
#include <QSet>
#include <QUndoCommand>
#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// One step of the history: the template before and after the edit. The
// edit itself has already happened when the step is pushed.
class SnapshotCommand : public QUndoCommand {
public:
    SnapshotCommand(report::DesignerDocument& document, const QString& text, QByteArray before, QByteArray after)
        : QUndoCommand(text)
        , document_(document)
        , before_(std::move(before))
        , after_(std::move(after))
    {
    }
    // Undo reloads the template as it was before the edit; the objects alive before are replaced,
    // which is why Restore reselects by name.
    void undo() override { document_.Restore(before_); }
    // QUndoStack::push calls redo at once; the first call is skipped because the change is already
    // in the report, and later calls reload the state after the edit.
    void redo() override
    {
        if (pushed_)
            document_.Restore(after_);
        pushed_ = true;
    }

private:
    report::DesignerDocument& document_;
    QByteArray before_;
    QByteArray after_;
    bool pushed_ = false;
};

// Report pixels for a new band's height; the dialog size is the window a new dialog page opens at.
constexpr int kDefaultBandHeight = 40;
constexpr double kDialogWidth = 320;
constexpr double kDialogHeight = 200;

// A new dialog control's size where its class sets none, as the dialog
// window would make it.
QSizeF controlSize(const TfrxDialogControl& c)
{
    // Checked from the most specific class down; any other control, such as an edit box, gets 120
    // by 22.
    if (qobject_cast<const TfrxLabelControl*>(&c))
        return { 80, 16 };
    if (qobject_cast<const TfrxButtonControl*>(&c))
        return { 80, 26 };
    if (qobject_cast<const TfrxCheckBoxControl*>(&c))
        return { 120, 20 };
    return { 120, 22 };
}

// "Data" as the data page is usually called, unless that name is taken.
QString dataPageName(const report::DesignerDocument& document)
{
    // FindNamed ignores letter case, so a page called "data" also pushes the name on to "Data1",
    // "Data2" and so on.
    return document.FindNamed(QStringLiteral("Data")) ? document.UniqueName(QStringLiteral("Data"))
                                                      : QStringLiteral("Data");
}

// Only these two classes count as data elements; other children of a data page are left out of
// DataElements and refused by InsertDataElement.
bool isDataElement(const QObject* o)
{
    return qobject_cast<const TfrxFDDatabase*>(o) || qobject_cast<const TfrxFDDataSet*>(o);
}
// Pasted objects move this far right and down, in report pixels, so a paste over the originals
// stays visible.
constexpr double kPasteOffset = 8;

// The object at the end of a dotted path and its property, or nothing.
std::pair<QObject*, QMetaProperty> resolve(QObject* object, const QString& path)
{
    // Each part but the last names a nested object; for "Font.Size" the Font property leads to the
    // font object, whose Size is returned with it.
    const QStringList parts = path.split(u'.');
    for (int i = 0; object && i < parts.size(); ++i) {
        const QMetaObject* type = object->metaObject();
        const int index = type->indexOfProperty(parts[i].toLatin1().constData());
        // A missing property gives -1 and QObject's own properties (objectName) lie below the
        // count, so both end the walk with nothing.
        if (index < QObject::staticMetaObject.propertyCount())
            return {};
        const QMetaProperty property = type->property(index);
        if (i + 1 == parts.size())
            return { object, property };
        // A null nested object ends the loop, and the empty pair is returned.
        object = frx::xml::nestedObject(property, object);
    }
    return {};
}

QList<TfrxComponent*> bandViews(const TfrxBand& band)
{
    // Only direct children: views nested deeper under a band are not listed.
    QList<TfrxComponent*> views;
    for (auto* v : band.findChildren<TfrxView*>(Qt::FindDirectChildrenOnly))
        views.append(v);
    return views;
}

} // namespace

namespace report {

QList<TfrxComponent*> pageComponents(const TfrxPage& page)
{
    QList<TfrxComponent*> all;
    // A dialog page lists its controls only; a report page lists each band followed at once by its
    // own views, so a band always precedes its views.
    if (const auto* dialog = qobject_cast<const TfrxDialogPage*>(&page)) {
        for (auto* c : dialog->Controls())
            all.append(c);
        return all;
    }
    for (auto* band : page.findChildren<TfrxBand*>(Qt::FindDirectChildrenOnly)) {
        all.append(band);
        all.append(bandViews(*band));
    }
    return all;
}

// Turns a class name into a naming stem: "TfrxMemoView" gives "Memo", while "TfrxView" stays
// "View" because the suffix is not chopped when nothing would remain.
QString nameBase(const QObject& object)
{
    QString base = QString::fromLatin1(object.metaObject()->className());
    if (base.startsWith(QLatin1String("Tfrx")))
        base.remove(0, 4);
    for (const QLatin1String suffix : { QLatin1String("View"), QLatin1String("Control") })
        if (base.endsWith(suffix) && base.size() > suffix.size())
            base.chop(suffix.size());
    return base;
}

void copyProperties(const QObject& from, QObject& to)
{
    const QMetaObject* type = from.metaObject();
    // Starts past QObject's own properties, so objectName is never copied and a copy keeps a name
    // of its own.
    for (int i = QObject::staticMetaObject.propertyCount(); i < type->propertyCount(); ++i) {
        const QMetaProperty property = type->property(i);
        // Properties the target class lacks are passed over, so copying between different classes
        // copies what they share.
        const int target = to.metaObject()->indexOfProperty(property.name());
        if (target < 0)
            continue;
        const QMetaProperty targetProperty = to.metaObject()->property(target);
        switch (frx::xml::kindOf(property, &from)) {
        case frx::xml::PropertyKind::Value:
            targetProperty.write(&to, property.read(&from));
            break;
        case frx::xml::PropertyKind::Nested: {
            const QObject* a = frx::xml::nestedObject(property, &from);
            QObject* b = frx::xml::nestedObject(targetProperty, &to);
            // Recursion needs both nested objects; a property that hands back the source itself is
            // skipped so the walk cannot loop forever.
            if (a && b && a != &from)
                copyProperties(*a, *b);
            break;
        }
        case frx::xml::PropertyKind::Skipped:
            break;
        }
    }
}

DesignerDocument::DesignerDocument(TfrxReport& report, QObject* parent)
    : QObject(parent)
    , report_(report)
{
    // An empty report still gets one report page, so the canvas always has something to show.
    if (report_.Pages().empty()) {
        auto* page = new TfrxReportPage(&report_);
        page->setObjectName(QStringLiteral("Page1"));
    } else if (report_.PageCount() > 0) {
        // A label run leaves the last label's values in the views; the
        // designer shows the template as its file holds it. Read back into
        // a report of its own first: what cannot be read is left alone.
        const QByteArray stored = Snapshot();
        // The snapshot is first loaded into a throwaway report; only when that succeeds is the
        // real report reloaded from it, so a template that cannot be read back keeps its objects.
        QByteArray copy = stored;
        QBuffer probe(&copy);
        probe.open(QIODevice::ReadOnly);
        TfrxReport check;
        if (check.LoadFromStream(probe)) {
            QByteArray bytes = stored;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            report_.LoadFromStream(buffer);
        }
    }
    // Objects without names get them before the first snapshot, so undo and Restore can find them
    // by name.
    EnsureNames();
    // Sizes the drawing gives are not an edit of the user's.
    SettleSizes();
    // Whatever the constructor changed is marked as the saved state, so a just-opened template is
    // not reported as modified.
    undo_.setClean();
}

std::vector<TfrxPage*> DesignerDocument::AllPages() const
{
    // The index order used everywhere: report pages first, then dialog pages, then data pages.
    std::vector<TfrxPage*> pages;
    for (TfrxReportPage* page : report_.Pages())
        pages.push_back(page);
    for (TfrxDialogPage* page : dialogPages(report_))
        pages.push_back(page);
    for (QObject* child : report_.children())
        if (auto* page = qobject_cast<TfrxDataPage*>(child))
            pages.push_back(page);
    return pages;
}

TfrxPage* DesignerDocument::CurrentPage() const
{
    const auto pages = AllPages();
    if (pages.empty())
        return nullptr;
    // Undo or a new sheet may leave fewer pages than were chosen from.
    return pages[static_cast<std::size_t>(std::clamp(pageIndex_, 0, static_cast<int>(pages.size()) - 1))];
}

TfrxReportPage* DesignerDocument::Page() const { return qobject_cast<TfrxReportPage*>(CurrentPage()); }

TfrxDialogPage* DesignerDocument::DialogPage() const { return qobject_cast<TfrxDialogPage*>(CurrentPage()); }

TfrxDataPage* DesignerDocument::DataPage() const { return qobject_cast<TfrxDataPage*>(CurrentPage()); }

void DesignerDocument::SetPageIndex(int index)
{
    const int count = static_cast<int>(AllPages().size());
    // Clamped to the last page; with no pages the index becomes 0.
    const int wanted = std::clamp(index, 0, std::max(0, count - 1));
    if (wanted == pageIndex_)
        return;
    pageIndex_ = wanted;
    // A data element belongs to a data page, so leaving the page drops it along with the
    // selection.
    dataElement_ = nullptr;
    Select({});
    emit Changed();
}

void DesignerDocument::ShowPage(const TfrxPage* page)
{
    const auto pages = AllPages();
    const auto it = std::find(pages.begin(), pages.end(), page);
    if (it != pages.end())
        SetPageIndex(static_cast<int>(it - pages.begin()));
}

TfrxPage* DesignerDocument::AddPage(PageKind kind)
{
    // A template holds one data page: asking for another shows the one that exists, without an
    // undo step.
    if (kind == PageKind::Data) {
        for (TfrxPage* page : AllPages())
            if (qobject_cast<TfrxDataPage*>(page)) {
                ShowPage(page);
                return page;
            }
    }
    TfrxPage* created = nullptr;
    Edit(tr("New page"), [&] {
        switch (kind) {
        case PageKind::Report: {
            auto* page = new TfrxReportPage(&report_);
            // A further page is usually for the same stock.
            if (const auto pages = report_.Pages(); pages.size() > 1) {
                page->SetOrientation(pages.front()->Orientation());
                page->SetPaperWidth(pages.front()->PaperWidth());
                page->SetPaperHeight(pages.front()->PaperHeight());
            }
            page->setObjectName(UniqueName(QStringLiteral("Page")));
            created = page;
            break;
        }
        case PageKind::Dialog: {
            auto* page = new TfrxDialogPage(&report_);
            page->setObjectName(UniqueName(QStringLiteral("Dialog")));
            // The caption starts as the unique name, e.g. "Dialog1".
            page->Caption = page->objectName();
            page->SetWidth(kDialogWidth);
            page->SetHeight(kDialogHeight);
            created = page;
            break;
        }
        case PageKind::Data:
            created = new TfrxDataPage(&report_);
            created->setObjectName(dataPageName(*this));
            break;
        }
    });
    // If the page was not made, ShowPage finds nothing and the current page stays.
    ShowPage(created);
    return created;
}

bool DesignerDocument::DeleteCurrentPage(QString* why)
{
    TfrxPage* page = CurrentPage();
    if (!page)
        return false;
    // The last report page cannot be deleted; dialog and data pages can always go.
    if (qobject_cast<TfrxReportPage*>(page) && report_.Pages().size() < 2) {
        if (why)
            *why = tr("A template keeps at least one report page.");
        return false;
    }
    // The selection is cleared before the delete, so nothing on the doomed page is kept selected.
    selection_.clear();
    dataElement_ = nullptr;
    Edit(tr("Delete page"), [&] { delete page; });
    // Deleting the last page in the list moves the index back onto the page before it.
    pageIndex_ = std::clamp(pageIndex_, 0, std::max(0, static_cast<int>(AllPages().size()) - 1));
    emit Changed();
    emit SelectionChanged();
    return true;
}

QList<TfrxComponent*> DesignerDocument::Selection() const
{
    QList<TfrxComponent*> result;
    // Entries that test null are skipped; the result holds only objects still alive.
    for (const auto& c : selection_)
        if (c)
            result.append(c);
    return result;
}

bool DesignerDocument::IsSelected(const TfrxComponent* c) const
{
    return std::any_of(selection_.begin(), selection_.end(), [c](const auto& s) { return s == c; });
}

void DesignerDocument::Select(const QList<TfrxComponent*>& components)
{
    selection_.clear();
    // Null entries and duplicates are dropped, so selecting [A, A, null] leaves just A selected.
    for (auto* c : components)
        if (c && !IsSelected(c))
            selection_.append(c);
    emit SelectionChanged();
}

// Adding or removing one object keeps the rest, as a shift-click does.
void DesignerDocument::ToggleSelected(TfrxComponent* c)
{
    if (IsSelected(c))
        selection_.removeIf([c](const auto& s) { return s == c; });
    else
        selection_.append(c);
    emit SelectionChanged();
}

void DesignerDocument::SetDataElement(QObject* element)
{
    // Choosing a data element and selecting components exclude each other: the selection is
    // emptied here.
    dataElement_ = element;
    selection_.clear();
    emit SelectionChanged();
}

QList<QObject*> DesignerDocument::DataElements() const
{
    QList<QObject*> elements;
    // Only direct children of data pages are searched, in the order the report holds them.
    for (QObject* child : report_.children())
        if (qobject_cast<TfrxDataPage*>(child))
            for (QObject* element : child->children())
                if (isDataElement(element))
                    elements.append(element);
    return elements;
}

QObject* DesignerDocument::InspectedObject() const
{
    const QList<TfrxComponent*> selection = Selection();
    if (!selection.isEmpty())
        return selection.front();
    // The data element is shown only while its own data page is the current page; otherwise the
    // page itself is inspected.
    if (dataElement_ && DataPage() && dataElement_->parent() == DataPage())
        return dataElement_;
    return CurrentPage();
}

QObject* DesignerDocument::InsertDataElement(const QString& className)
{
    QObject* created = nullptr;
    TfrxPage* page = nullptr;
    Edit(tr("Insert %1").arg(className), [&] {
        // When several data pages exist, the last one found is used.
        for (QObject* child : report_.children())
            if (auto* data = qobject_cast<TfrxDataPage*>(child))
                page = data;
        const bool newPage = !page;
        if (newPage) {
            page = new TfrxDataPage(&report_);
            page->setObjectName(dataPageName(*this));
        }
        created = createObject(className, page);
        // A class that is not a database or data set is deleted again, so only data elements reach
        // the data page.
        if (created && !isDataElement(created)) {
            delete created;
            created = nullptr;
        }
        if (!created) {
            // A data page made just for this is removed again, so a failed insert leaves the
            // template as it was and no undo step is pushed.
            if (newPage)
                delete page;
            page = nullptr;
            return;
        }
        // Through the property: a data set's user name follows its name.
        created->setProperty("Name", UniqueName(nameBase(*created)));
    });
    if (!created)
        return nullptr;
    ShowPage(page);
    SetDataElement(created);
    return created;
}

void DesignerDocument::DeleteDataElement()
{
    // Deleting through Edit makes the removal one undo step; the element is then forgotten and the
    // selection announced.
    QObject* doomed = dataElement_;
    if (!doomed)
        return;
    Edit(tr("Delete %1").arg(doomed->objectName()), [&] { delete doomed; });
    SetDataElement(nullptr);
}

bool DesignerDocument::IsRestricted(const TfrxComponent& c, frx::TfrxRestriction what)
{
    const auto* view = qobject_cast<const TfrxView*>(&c);
    // Only views carry restrictions: bands, pages and controls are never restricted. rfDontModify
    // blocks every kind of change.
    return view && (view->Restrictions.testFlag(frx::rfDontModify) || view->Restrictions.testFlag(what));
}

QList<TfrxComponent*> DesignerDocument::selectedViews(frx::TfrxRestriction unless) const
{
    QList<TfrxComponent*> result;
    // Selected objects that forbid the given change are left out; the rest still take it.
    for (auto* c : Selection())
        if (!IsRestricted(*c, unless))
            result.append(c);
    return result;
}

QByteArray DesignerDocument::Snapshot() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The serialised template is both the undo state and the text compared to decide whether an
    // edit changed anything.
    report::writeTemplate(report_, buffer);
    return bytes;
}

void DesignerDocument::Restore(const QByteArray& snapshot)
{
    // Names are taken before reloading, because the reload replaces the objects the selection
    // pointed to.
    QStringList names;
    for (auto* c : Selection())
        names << c->objectName();
    const QString element = dataElement_ ? dataElement_->objectName() : QString();
    QByteArray bytes = snapshot;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    report_.LoadFromStream(buffer);
    selection_.clear();
    // Objects whose names no longer exist in the restored template simply drop out of the
    // selection.
    for (const QString& name : names)
        if (auto* c = report_.FindObject(name))
            selection_.append(c);
    dataElement_ = nullptr;
    for (QObject* e : DataElements())
        if (!element.isEmpty() && e->objectName() == element)
            dataElement_ = e;
    emit Changed();
    emit SelectionChanged();
}

void DesignerDocument::Edit(const QString& text, const std::function<void()>& change)
{
    // Inside a drag or another edit this is part of that step.
    if (InInteractive() || editDepth_ > 0) {
        change();
        emit Changed();
        return;
    }
    // Example: MoveSelection(0, 0) gives before == after, so no undo step is pushed although
    // Changed is still sent.
    QByteArray before = Snapshot();
    ++editDepth_;
    try {
        change();
    } catch (...) {
        // A half-made edit is undone at once: the template stays as it was.
        --editDepth_;
        // editDepth_ is lowered first so that the restore and later edits are not treated as
        // nested; the exception then reaches the caller.
        Restore(before);
        throw;
    }
    --editDepth_;
    // Sizes the drawing sets are part of the after-state, so undoing the edit also undoes them.
    SettleSizes();
    QByteArray after = Snapshot();
    if (before != after)
        undo_.push(new SnapshotCommand(*this, text, std::move(before), std::move(after)));
    emit Changed();
}

// The state before a drag is kept until EndInteractive; the edits in between are folded into one
// step.
void DesignerDocument::BeginInteractive() { interactiveBefore_ = Snapshot(); }

void DesignerDocument::EndInteractive(const QString& text)
{
    QByteArray before = std::move(interactiveBefore_);
    interactiveBefore_.clear();
    SettleSizes();
    QByteArray after = Snapshot();
    // Without a BeginInteractive before, the saved state is empty and no step is pushed, but
    // Changed is still sent.
    if (!before.isEmpty() && before != after)
        undo_.push(new SnapshotCommand(*this, text, std::move(before), std::move(after)));
    emit Changed();
}

void DesignerDocument::SettleSizes()
{
    // Only views on report pages are asked for their bounds; dialog controls and data elements are
    // left as they are.
    for (TfrxReportPage* page : report_.Pages())
        for (TfrxComponent* c : pageComponents(*page))
            if (qobject_cast<TfrxView*>(c)) {
                try {
                    (void)c->GetRealBounds();
                } catch (const std::exception&) {
                    // A view that cannot draw keeps its size; the canvas
                    // shows why.
                }
            }
}

// Returns the dimensions a view's drawing decides, which the canvas then keeps the mouse from
// changing.
Qt::Orientations DesignerDocument::ComputedSize(TfrxComponent& c)
{
    if (!qobject_cast<TfrxView*>(&c))
        return {};
    // Asked of the view itself: a size that does not stay is its drawing's.
    const double left = c.Left();
    const double width = c.Width();
    const double height = c.Height();
    Qt::Orientations computed;
    try {
        // Example: a view 100 wide is set to 137; if after drawing it is 120 wide, its width is
        // computed. Thirty-seven is simply an amount unlikely to be a size the drawing would pick.
        c.SetWidth(width + 37);
        c.SetHeight(height + 37);
        (void)c.GetRealBounds();
        if (std::abs(c.Width() - (width + 37)) > 1e-6)
            computed |= Qt::Horizontal;
        if (std::abs(c.Height() - (height + 37)) > 1e-6)
            computed |= Qt::Vertical;
    } catch (const std::exception&) {
    }
    // Left, Width and Height are put back whatever happened, also after a drawing that threw, so
    // the probe leaves no visible change.
    c.SetLeft(left);
    c.SetWidth(width);
    c.SetHeight(height);
    return computed;
}

TfrxBand* DesignerDocument::FirstBand() const
{
    TfrxReportPage* page = Page();
    // The first band that is a direct child of the current report page; null on a dialog or data
    // page.
    return page ? page->findChild<TfrxBand*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QList<QObject*> DesignerDocument::namedObjects() const
{
    QList<QObject*> all;
    // Names must be unique across pages, their bands, views and controls, and data elements
    // together.
    for (TfrxPage* page : AllPages()) {
        all.append(page);
        for (auto* c : pageComponents(*page))
            all.append(c);
    }
    all.append(DataElements());
    return all;
}

QObject* DesignerDocument::FindNamed(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    // The first object in namedObjects order whose name matches regardless of case; an empty name
    // matches nothing.
    for (QObject* o : namedObjects())
        if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return o;
    return nullptr;
}

QString DesignerDocument::UniqueName(const QString& base) const
{
    // Letter case is ignored: expressions and data set names ignore it.
    QSet<QString> taken;
    for (QObject* o : namedObjects())
        taken.insert(o->objectName().toLower());
    // Counting starts at 1: with "Memo1" and "memo2" taken, UniqueName("Memo") gives "Memo3".
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        if (!taken.contains(name.toLower()))
            return name;
    }
}

// Fills in only empty names; existing ones, even duplicates, are left unchanged.
void DesignerDocument::EnsureNames()
{
    for (TfrxPage* page : AllPages()) {
        if (page->objectName().isEmpty())
            page->setObjectName(UniqueName(QStringLiteral("Page")));
        for (auto* c : pageComponents(*page))
            if (c->objectName().isEmpty())
                c->setObjectName(UniqueName(nameBase(*c)));
    }
    for (QObject* e : DataElements())
        if (e->objectName().isEmpty())
            e->setProperty("Name", UniqueName(nameBase(*e)));
}

TfrxComponent* DesignerDocument::Insert(const ObjectItem& item, TfrxComponent* container, QPointF position)
{
    TfrxPage* page = CurrentPage();
    if (!page || !item.create)
        return nullptr;
    TfrxComponent* created = nullptr;
    Edit(tr("Insert %1").arg(item.caption), [&] {
        // The object is made without a parent and placed below according to what it is and where
        // it was clicked.
        created = item.create(nullptr, item.flags);
        if (!created)
            return;
        auto* reportPage = qobject_cast<TfrxReportPage*>(page);
        auto* dialogPage = qobject_cast<TfrxDialogPage*>(container);
        auto* band = qobject_cast<TfrxBand*>(container);
        auto* control = qobject_cast<TfrxDialogControl*>(created);
        if (auto* newBand = qobject_cast<TfrxBand*>(created); newBand && reportPage) {
            double bottom = 0;
            for (auto* b : reportPage->findChildren<TfrxBand*>(Qt::FindDirectChildrenOnly))
                bottom = std::max(bottom, b->Top() + b->Height() + 16);
            newBand->setParent(reportPage);
            newBand->SetTop(bottom);
            // The band spans the paper between the margins; those page values are in millimetres
            // and are converted to report pixels here.
            newBand->SetWidth(mmToPixels(reportPage->PaperWidth() - reportPage->LeftMargin - reportPage->RightMargin));
            newBand->SetHeight(kDefaultBandHeight);
        } else if (control && dialogPage) {
            created->setParent(dialogPage);
            created->SetLeft(position.x());
            created->SetTop(position.y());
            const QSizeF size = controlSize(*control);
            // Sizes the class already set are kept; only a zero or negative size takes the
            // default.
            if (created->Width() <= 0)
                created->SetWidth(size.width());
            if (created->Height() <= 0)
                created->SetHeight(size.height());
        } else if (band && !control && !qobject_cast<TfrxBand*>(created)) {
            created->setParent(band);
            created->SetLeft(position.x());
            created->SetTop(position.y());
            if (created->Width() <= 0)
                created->SetWidth(96);
            if (created->Height() <= 0)
                created->SetHeight(qobject_cast<TfrxMemoView*>(created) ? 20 : 64);
        } else {
            // Bands and views belong on report pages, controls on dialogs.
            delete created;
            created = nullptr;
            return;
        }
        created->setObjectName(UniqueName(nameBase(*created)));
        // A label, check box or button shows something from the start.
        if (control && created->property("Caption").toString().isEmpty())
            created->setProperty("Caption", created->objectName());
    });
    if (created)
        Select({ created });
    return created;
}

TfrxComponent* DesignerDocument::InsertField(
    const ObjectItem* item, TfrxBand* band, QPointF position, const QString& dataSet, const QString& field)
{
    if (!band)
        return nullptr;
    TfrxComponent* created = nullptr;
    Edit(tr("Insert %1.%2").arg(dataSet, field), [&] {
        if (item && item->create)
            created = item->create(band, item->flags);
        else
            created = new TfrxMemoView(band);
        if (!created)
            return;
        created->SetLeft(position.x());
        created->SetTop(position.y());
        if (auto* memo = qobject_cast<TfrxMemoView*>(created)) {
            // A text view shows the field as a bracketed expression, e.g. "[<expression for data
            // set and field>]", and gets a fixed 120 by 20 size.
            memo->SetText(QStringLiteral("[%1]").arg(fieldExpression(dataSet, field)));
            memo->SetWidth(120);
            memo->SetHeight(20);
        } else {
            if (created->Width() <= 0)
                created->SetWidth(96);
            if (created->Height() <= 0)
                created->SetHeight(64);
        }
        // Set through the property system; a class without these properties ignores them unless it
        // accepts dynamic properties.
        created->setProperty("DataSetName", dataSet);
        created->setProperty("DataField", field);
        created->setObjectName(UniqueName(nameBase(*created)));
    });
    if (created)
        Select({ created });
    return created;
}

void DesignerDocument::DeleteSelection()
{
    // Views marked rfDontDelete or rfDontModify stay; the others are deleted in one step.
    const QList<TfrxComponent*> doomed = selectedViews(frx::rfDontDelete);
    if (doomed.isEmpty())
        return;
    Edit(tr("Delete"), [&] {
        for (auto* c : doomed)
            delete c;
    });
    // Selecting the current selection again rebuilds the list from entries that are still non-null
    // and announces the change.
    Select(Selection());
}

void DesignerDocument::MoveSelection(double dx, double dy)
{
    const QList<TfrxComponent*> moving = selectedViews(frx::rfDontMove);
    if (moving.isEmpty())
        return;
    Edit(tr("Move"), [&] {
        // Moves are relative to each object's own container, so objects on different bands move by
        // the same amount.
        for (auto* c : moving) {
            c->SetLeft(c->Left() + dx);
            c->SetTop(c->Top() + dy);
        }
    });
}

void DesignerDocument::ResizeSelection(double dw, double dh)
{
    const QList<TfrxComponent*> sizing = selectedViews(frx::rfDontSize);
    if (sizing.isEmpty())
        return;
    Edit(tr("Size"), [&] {
        for (auto* c : sizing) {
            // Sizes never fall below one report pixel, so shrinking a 3-pixel view by 5 leaves it
            // 1 pixel wide.
            c->SetWidth(std::max(1.0, c->Width() + dw));
            c->SetHeight(std::max(1.0, c->Height() + dh));
        }
    });
}

void DesignerDocument::AlignSelection(report::Align align)
{
    // Restricted objects are not filtered here: the first selected object is the reference even
    // when it cannot move itself.
    const QList<TfrxComponent*> all = Selection();
    if (all.size() < 2)
        return;
    // The first object chosen is the one the others line up with.
    const TfrxComponent& ref = *all.front();
    // Page-wide coordinates let objects on different bands line up; the difference is then added
    // to each object's own Left and Top.
    const double left = ref.AbsLeft();
    const double top = ref.AbsTop();
    const double right = left + ref.Width();
    const double bottom = top + ref.Height();
    Edit(tr("Align"), [&] {
        for (auto* c : all.mid(1)) {
            if (IsRestricted(*c, frx::rfDontMove))
                continue;
            double dx = 0;
            double dy = 0;
            switch (align) {
            case report::Align::Left:
                dx = left - c->AbsLeft();
                break;
            case report::Align::Right:
                // Example: a reference at 100 and 50 wide ends at 150; an object at 30 and 40 wide
                // ends at 70, so it moves 80 to the right.
                dx = right - (c->AbsLeft() + c->Width());
                break;
            case report::Align::HCenter:
                dx = (left + right) / 2 - (c->AbsLeft() + c->Width() / 2);
                break;
            case report::Align::Top:
                dy = top - c->AbsTop();
                break;
            case report::Align::Bottom:
                dy = bottom - (c->AbsTop() + c->Height());
                break;
            case report::Align::VCenter:
                dy = (top + bottom) / 2 - (c->AbsTop() + c->Height() / 2);
                break;
            }
            c->SetLeft(c->Left() + dx);
            c->SetTop(c->Top() + dy);
        }
    });
}

void DesignerDocument::DistributeSelection(Qt::Orientation orientation)
{
    QList<TfrxComponent*> all = Selection();
    if (all.size() < 3)
        return;
    const bool horizontal = orientation == Qt::Horizontal;
    auto start = [horizontal](const TfrxComponent* c) { return horizontal ? c->AbsLeft() : c->AbsTop(); };
    auto extent = [horizontal](const TfrxComponent* c) { return horizontal ? c->Width() : c->Height(); };
    // Objects are sorted by their page-wide start; the first and last stay where they are and set
    // the span.
    std::sort(all.begin(), all.end(), [&](auto* a, auto* b) { return start(a) < start(b); });
    double used = 0;
    for (auto* c : all)
        used += extent(c);
    const double span = start(all.back()) + extent(all.back()) - start(all.front());
    // Example: starts 0, 25 and 90, each 10 wide: used is 30, span 100, gap 35, so the middle one
    // moves to 45.
    const double gap = (span - used) / (all.size() - 1);
    Edit(tr("Distribute"), [&] {
        double at = start(all.front());
        for (auto* c : all) {
            if (!IsRestricted(*c, frx::rfDontMove)) {
                const double d = at - start(c);
                if (horizontal)
                    c->SetLeft(c->Left() + d);
                else
                    c->SetTop(c->Top() + d);
            }
            // The next position follows from where this object actually is, so a restricted object
            // that did not move sets the spacing for those after it.
            at = start(c) + extent(c) + gap;
        }
    });
}

QByteArray DesignerDocument::CopySelection() const
{
    // A throwaway report holds the fragment; it and everything in it are gone when the method
    // returns.
    TfrxReport clip;
    // Views go onto a band of a report page, dialog controls onto a dialog.
    auto* page = new TfrxReportPage(&clip);
    auto* band = new TfrxMasterData(page);
    auto* dialog = new TfrxDialogPage(&clip);
    bool any = false;
    for (auto* c : Selection()) {
        // Bands, pages and other components have no place in the fragment and are skipped.
        QObject* owner = qobject_cast<TfrxView*>(c) ? static_cast<QObject*>(band)
            : qobject_cast<TfrxDialogControl*>(c)   ? static_cast<QObject*>(dialog)
                                                    : nullptr;
        if (!owner)
            continue;
        // A copy is a fresh object of the same class with its properties copied, so nothing in the
        // fragment shares an object with the template.
        QObject* copy = createObject(QString::fromLatin1(c->metaObject()->className()), owner);
        if (!copy)
            continue;
        copyProperties(*c, *copy);
        any = true;
    }
    // An empty array means nothing could be copied; Paste rejects it.
    if (!any)
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    report::writeTemplate(clip, buffer);
    return bytes;
}

bool DesignerDocument::Paste(const QByteArray& fragment, TfrxComponent* container)
{
    // Views are pasted only onto a band and controls only onto a dialog page; any other target, or
    // an empty fragment, does nothing.
    auto* band = qobject_cast<TfrxBand*>(container);
    auto* dialogPage = qobject_cast<TfrxDialogPage*>(container);
    if ((!band && !dialogPage) || fragment.isEmpty())
        return false;
    TfrxReport clip;
    QByteArray bytes = fragment;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (!clip.LoadFromStream(buffer))
        return false;
    QList<TfrxComponent*> incoming;
    // The target decides what is taken: a band takes the views of every band in the fragment, a
    // dialog takes the controls of every dialog.
    if (band) {
        for (TfrxReportPage* clipPage : clip.Pages())
            for (auto* clipBand : clipPage->findChildren<TfrxBand*>(Qt::FindDirectChildrenOnly))
                incoming.append(bandViews(*clipBand));
    } else {
        for (TfrxDialogPage* clipDialog : dialogPages(clip))
            for (auto* c : clipDialog->Controls())
                incoming.append(c);
    }
    QList<TfrxComponent*> pasted;
    Edit(tr("Paste"), [&] {
        for (auto* view : incoming) {
            // Moving the object out of the throwaway report into the template keeps it alive after
            // the clip report is destroyed.
            view->setParent(container);
            view->SetLeft(view->Left() + kPasteOffset);
            view->SetTop(view->Top() + kPasteOffset);
            const QString name = view->objectName();
            // The object is already in the template, so its name is cleared first to keep
            // FindNamed from matching the object itself.
            view->setObjectName(QString());
            // A pasted name is kept when free; "Memo1" pasted beside an existing "Memo1" is
            // renamed to the next free "Memo" number.
            if (name.isEmpty() || FindNamed(name))
                view->setObjectName(UniqueName(nameBase(*view)));
            else
                view->setObjectName(name);
            pasted.append(view);
        }
    });
    Select(pasted);
    return !pasted.isEmpty();
}

bool DesignerDocument::SetProperty(const QString& path, const QVariant& value, QString* why)
{
    QList<QObject*> objects;
    for (auto* c : Selection())
        objects.append(c);
    // With nothing selected the inspected object takes the value: a data element or the current
    // page.
    if (objects.isEmpty() && InspectedObject())
        objects.append(InspectedObject());
    // Writing Restrictions is let through on locked views, so a view marked rfDontModify can still
    // be unlocked.
    const bool unlocking = path == QLatin1String("Restrictions");
    if (path == QLatin1String("Name")) {
        const QString name = value.toString();
        // A name goes to exactly one object; checked before the edit so a refusal leaves no undo
        // step.
        if (name.isEmpty() || objects.size() != 1) {
            if (why)
                *why = tr("A name is one object's and cannot be empty.");
            return false;
        }
        // Renaming an object to its own name, in any letter case, is allowed.
        if (auto* other = FindNamed(name); other && other != objects.front()) {
            if (why)
                *why = tr("The name %1 is taken.").arg(name);
            return false;
        }
    }
    bool wrote = false;
    bool failed = false;
    Edit(tr("Change %1").arg(path), [&] {
        for (QObject* object : objects) {
            auto* c = qobject_cast<TfrxComponent*>(object);
            // Locked views are passed over while the others still take the value.
            if (c && !unlocking && IsRestricted(*c, frx::rfDontModify))
                continue;
            // The path is resolved anew for every object, so a nested path such as "Font.Size"
            // works on each selected object's own font.
            auto [owner, property] = resolve(object, path);
            if (!owner || !property.isWritable())
                continue;
            try {
                if (property.write(owner, value))
                    wrote = true;
                else
                    failed = true;
            } catch (const std::exception& e) {
                // An encoder that cannot take the value (a PDF417 text too
                // long) says why; the object keeps what it could take.
                failed = true;
                if (why)
                    *why = QString::fromLocal8Bit(e.what());
            }
        }
    });
    // An exception's own message is kept; otherwise the reason tells a rejected value apart from a
    // property nothing selected has.
    if (!wrote && why && why->isEmpty())
        *why = failed ? tr("The value does not fit %1.").arg(path) : tr("No object selected can take %1.").arg(path);
    return wrote;
}

bool DesignerDocument::SetPropertyText(const QString& path, const QString& text, QString* why)
{
    QObject* first = InspectedObject();
    // The text is parsed against the first inspected object's property; the parsed value then goes
    // to every selected object through SetProperty.
    auto [owner, property] = resolve(first, path);
    if (!owner) {
        if (why)
            *why = tr("There is no property %1.").arg(path);
        return false;
    }
    QString reason;
    const std::optional<QVariant> value = frx::xml::textToValue(property, text, reason);
    if (!value) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(path, reason);
        return false;
    }
    return SetProperty(path, *value, why);
}

void DesignerDocument::ReplaceTemplate(const QString& text, const std::function<void(TfrxReport&)>& build)
{
    // The old objects are about to be destroyed, so the selection is emptied before the edit.
    selection_.clear();
    Edit(text, [&] {
        report_.Clear();
        build(report_);
        // A build that adds no report page still leaves one, and every object gets a name, inside
        // the same undo step.
        if (report_.Pages().empty())
            new TfrxReportPage(&report_);
        EnsureNames();
    });
    emit SelectionChanged();
}

bool DesignerDocument::Open(const QString& fileName, QString* error)
{
    const QByteArray before = Snapshot();
    const QString oldName = report_.FileName();
    selection_.clear();
    // On a failed load the report is restored from the snapshot and its former file name put back,
    // and the undo history is kept.
    if (!report_.LoadFromFile(fileName)) {
        if (error)
            *error = report_.Errors().join(u'\n');
        Restore(before);
        report_.SetFileName(oldName);
        return false;
    }
    if (error)
        *error = report_.Errors().join(u'\n');
    if (report_.Pages().empty())
        new TfrxReportPage(&report_);
    EnsureNames();
    SettleSizes();
    // A newly opened template has no history: undo cannot return to the previous file.
    undo_.clear();
    emit Changed();
    emit SelectionChanged();
    return true;
}

} // namespace report
