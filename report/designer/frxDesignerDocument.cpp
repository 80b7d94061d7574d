#include "report/designer/frxDesignerDocument.h"

#include "report/frxClassFactory.h"
#include "report/frxMemoView.h"
#include "report/frxReport.h"
#include "report/frxXML.h"
#include "report/frxXMLValue.h"

#include <QBuffer>
#include <QSet>
#include <QUndoCommand>
#include <algorithm>
#include <exception>

namespace {

// One step of the history: the template before and after the edit. The
// edit itself has already happened when the step is pushed.
class SnapshotCommand : public QUndoCommand {
public:
    SnapshotCommand(TfrxDesignerDocument& document, const QString& text, QByteArray before, QByteArray after)
        : QUndoCommand(text)
        , document_(document)
        , before_(std::move(before))
        , after_(std::move(after))
    {
    }
    void undo() override { document_.Restore(before_); }
    void redo() override
    {
        if (pushed_)
            document_.Restore(after_);
        pushed_ = true;
    }

private:
    TfrxDesignerDocument& document_;
    QByteArray before_;
    QByteArray after_;
    bool pushed_ = false;
};

constexpr int kDefaultBandHeight = 40;
constexpr double kPasteOffset = 8;

// The object at the end of a dotted path and its property, or nothing.
std::pair<QObject*, QMetaProperty> resolve(QObject* object, const QString& path)
{
    const QStringList parts = path.split(u'.');
    for (int i = 0; object && i < parts.size(); ++i) {
        const QMetaObject* type = object->metaObject();
        const int index = type->indexOfProperty(parts[i].toLatin1().constData());
        if (index < QObject::staticMetaObject.propertyCount())
            return {};
        const QMetaProperty property = type->property(index);
        if (i + 1 == parts.size())
            return { object, property };
        object = frx::xml::nestedObject(property, object);
    }
    return {};
}

QList<TfrxComponent*> bandViews(const TfrxBand& band)
{
    QList<TfrxComponent*> views;
    for (auto* v : band.findChildren<TfrxView*>(Qt::FindDirectChildrenOnly))
        views.append(v);
    return views;
}

} // namespace

QList<TfrxComponent*> frxPageComponents(const TfrxReportPage& page)
{
    QList<TfrxComponent*> all;
    for (auto* band : page.findChildren<TfrxBand*>(Qt::FindDirectChildrenOnly)) {
        all.append(band);
        all.append(bandViews(*band));
    }
    return all;
}

QString frxNameBase(const QObject& object)
{
    QString base = QString::fromLatin1(object.metaObject()->className());
    if (base.startsWith(QLatin1String("Tfrx")))
        base.remove(0, 4);
    if (base.endsWith(QLatin1String("View")) && base.size() > 4)
        base.chop(4);
    return base;
}

void frxCopyProperties(const QObject& from, QObject& to)
{
    const QMetaObject* type = from.metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < type->propertyCount(); ++i) {
        const QMetaProperty property = type->property(i);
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
            if (a && b && a != &from)
                frxCopyProperties(*a, *b);
            break;
        }
        case frx::xml::PropertyKind::Skipped:
            break;
        }
    }
}

TfrxDesignerDocument::TfrxDesignerDocument(TfrxReport& report, QObject* parent)
    : QObject(parent)
    , report_(report)
{
    if (report_.Pages().empty()) {
        auto* page = new TfrxReportPage(&report_);
        page->setObjectName(QStringLiteral("Page1"));
    }
    EnsureNames();
    undo_.setClean();
}

TfrxReportPage* TfrxDesignerDocument::Page() const
{
    const auto pages = report_.Pages();
    if (pages.empty())
        return nullptr;
    // Undo or a new sheet may leave fewer pages than were chosen from.
    return pages[static_cast<std::size_t>(std::clamp(pageIndex_, 0, static_cast<int>(pages.size()) - 1))];
}

void TfrxDesignerDocument::SetPageIndex(int index)
{
    const int count = static_cast<int>(report_.Pages().size());
    const int wanted = std::clamp(index, 0, std::max(0, count - 1));
    if (wanted == pageIndex_)
        return;
    pageIndex_ = wanted;
    Select({});
    emit Changed();
}

QList<TfrxComponent*> TfrxDesignerDocument::Selection() const
{
    QList<TfrxComponent*> result;
    for (const auto& c : selection_)
        if (c)
            result.append(c);
    return result;
}

bool TfrxDesignerDocument::IsSelected(const TfrxComponent* c) const
{
    return std::any_of(selection_.begin(), selection_.end(), [c](const auto& s) { return s == c; });
}

void TfrxDesignerDocument::Select(const QList<TfrxComponent*>& components)
{
    selection_.clear();
    for (auto* c : components)
        if (c && !IsSelected(c))
            selection_.append(c);
    emit SelectionChanged();
}

void TfrxDesignerDocument::ToggleSelected(TfrxComponent* c)
{
    if (IsSelected(c))
        selection_.removeIf([c](const auto& s) { return s == c; });
    else
        selection_.append(c);
    emit SelectionChanged();
}

bool TfrxDesignerDocument::IsRestricted(const TfrxComponent& c, frx::TfrxRestriction what)
{
    const auto* view = qobject_cast<const TfrxView*>(&c);
    return view && (view->Restrictions.testFlag(frx::rfDontModify) || view->Restrictions.testFlag(what));
}

QList<TfrxComponent*> TfrxDesignerDocument::selectedViews(frx::TfrxRestriction unless) const
{
    QList<TfrxComponent*> result;
    for (auto* c : Selection())
        if (!IsRestricted(*c, unless))
            result.append(c);
    return result;
}

QByteArray TfrxDesignerDocument::Snapshot() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    frxWriteTemplate(report_, buffer);
    return bytes;
}

void TfrxDesignerDocument::Restore(const QByteArray& snapshot)
{
    QStringList names;
    for (auto* c : Selection())
        names << c->objectName();
    QByteArray bytes = snapshot;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    report_.LoadFromStream(buffer);
    selection_.clear();
    for (const QString& name : names)
        if (auto* c = report_.FindObject(name))
            selection_.append(c);
    emit Changed();
    emit SelectionChanged();
}

void TfrxDesignerDocument::Edit(const QString& text, const std::function<void()>& change)
{
    // Inside a drag or another edit this is part of that step.
    if (InInteractive() || editDepth_ > 0) {
        change();
        emit Changed();
        return;
    }
    QByteArray before = Snapshot();
    ++editDepth_;
    try {
        change();
    } catch (...) {
        // A half-made edit is undone at once: the template stays as it was.
        --editDepth_;
        Restore(before);
        throw;
    }
    --editDepth_;
    QByteArray after = Snapshot();
    if (before != after)
        undo_.push(new SnapshotCommand(*this, text, std::move(before), std::move(after)));
    emit Changed();
}

void TfrxDesignerDocument::BeginInteractive() { interactiveBefore_ = Snapshot(); }

void TfrxDesignerDocument::EndInteractive(const QString& text)
{
    QByteArray before = std::move(interactiveBefore_);
    interactiveBefore_.clear();
    QByteArray after = Snapshot();
    if (!before.isEmpty() && before != after)
        undo_.push(new SnapshotCommand(*this, text, std::move(before), std::move(after)));
    emit Changed();
}

TfrxBand* TfrxDesignerDocument::FirstBand() const
{
    TfrxReportPage* page = Page();
    return page ? page->findChild<TfrxBand*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QString TfrxDesignerDocument::UniqueName(const QString& base) const
{
    QSet<QString> taken;
    for (TfrxReportPage* page : report_.Pages()) {
        taken.insert(page->objectName());
        for (auto* c : frxPageComponents(*page))
            taken.insert(c->objectName());
    }
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        if (!taken.contains(name))
            return name;
    }
}

void TfrxDesignerDocument::EnsureNames()
{
    for (TfrxReportPage* page : report_.Pages()) {
        if (page->objectName().isEmpty())
            page->setObjectName(UniqueName(QStringLiteral("Page")));
        for (auto* c : frxPageComponents(*page))
            if (c->objectName().isEmpty())
                c->setObjectName(UniqueName(frxNameBase(*c)));
    }
}

TfrxComponent* TfrxDesignerDocument::Insert(const TfrxObjectItem& item, TfrxBand* band, QPointF position)
{
    TfrxReportPage* page = Page();
    if (!page || !item.create)
        return nullptr;
    TfrxComponent* created = nullptr;
    Edit(tr("Insert %1").arg(item.caption), [&] {
        created = item.create(nullptr, item.flags);
        if (!created)
            return;
        if (auto* newBand = qobject_cast<TfrxBand*>(created)) {
            double bottom = 0;
            for (auto* b : page->findChildren<TfrxBand*>(Qt::FindDirectChildrenOnly))
                bottom = std::max(bottom, b->Top() + b->Height() + 16);
            newBand->setParent(page);
            newBand->SetTop(bottom);
            newBand->SetWidth(frxMmToPixels(page->PaperWidth() - page->LeftMargin - page->RightMargin));
            newBand->SetHeight(kDefaultBandHeight);
        } else if (band) {
            created->setParent(band);
            created->SetLeft(position.x());
            created->SetTop(position.y());
            if (created->Width() <= 0)
                created->SetWidth(96);
            if (created->Height() <= 0)
                created->SetHeight(qobject_cast<TfrxMemoView*>(created) ? 20 : 64);
        } else {
            delete created;
            created = nullptr;
            return;
        }
        created->setObjectName(UniqueName(frxNameBase(*created)));
    });
    if (created)
        Select({ created });
    return created;
}

TfrxComponent* TfrxDesignerDocument::InsertField(
    const TfrxObjectItem* item, TfrxBand* band, QPointF position, const QString& dataSet, const QString& field)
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
            memo->SetText(QStringLiteral("[<%1.%2>]").arg(dataSet, field));
            memo->SetWidth(120);
            memo->SetHeight(20);
        } else {
            if (created->Width() <= 0)
                created->SetWidth(96);
            if (created->Height() <= 0)
                created->SetHeight(64);
        }
        created->setProperty("DataSetName", dataSet);
        created->setProperty("DataField", field);
        created->setObjectName(UniqueName(frxNameBase(*created)));
    });
    if (created)
        Select({ created });
    return created;
}

void TfrxDesignerDocument::DeleteSelection()
{
    const QList<TfrxComponent*> doomed = selectedViews(frx::rfDontDelete);
    if (doomed.isEmpty())
        return;
    Edit(tr("Delete"), [&] {
        for (auto* c : doomed)
            delete c;
    });
    Select(Selection());
}

void TfrxDesignerDocument::MoveSelection(double dx, double dy)
{
    const QList<TfrxComponent*> moving = selectedViews(frx::rfDontMove);
    if (moving.isEmpty())
        return;
    Edit(tr("Move"), [&] {
        for (auto* c : moving) {
            c->SetLeft(c->Left() + dx);
            c->SetTop(c->Top() + dy);
        }
    });
}

void TfrxDesignerDocument::ResizeSelection(double dw, double dh)
{
    const QList<TfrxComponent*> sizing = selectedViews(frx::rfDontSize);
    if (sizing.isEmpty())
        return;
    Edit(tr("Size"), [&] {
        for (auto* c : sizing) {
            c->SetWidth(std::max(1.0, c->Width() + dw));
            c->SetHeight(std::max(1.0, c->Height() + dh));
        }
    });
}

void TfrxDesignerDocument::AlignSelection(TfrxAlign align)
{
    const QList<TfrxComponent*> all = Selection();
    if (all.size() < 2)
        return;
    // The first object chosen is the one the others line up with.
    const TfrxComponent& ref = *all.front();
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
            case TfrxAlign::Left:
                dx = left - c->AbsLeft();
                break;
            case TfrxAlign::Right:
                dx = right - (c->AbsLeft() + c->Width());
                break;
            case TfrxAlign::HCenter:
                dx = (left + right) / 2 - (c->AbsLeft() + c->Width() / 2);
                break;
            case TfrxAlign::Top:
                dy = top - c->AbsTop();
                break;
            case TfrxAlign::Bottom:
                dy = bottom - (c->AbsTop() + c->Height());
                break;
            case TfrxAlign::VCenter:
                dy = (top + bottom) / 2 - (c->AbsTop() + c->Height() / 2);
                break;
            }
            c->SetLeft(c->Left() + dx);
            c->SetTop(c->Top() + dy);
        }
    });
}

void TfrxDesignerDocument::DistributeSelection(Qt::Orientation orientation)
{
    QList<TfrxComponent*> all = Selection();
    if (all.size() < 3)
        return;
    const bool horizontal = orientation == Qt::Horizontal;
    auto start = [horizontal](const TfrxComponent* c) { return horizontal ? c->AbsLeft() : c->AbsTop(); };
    auto extent = [horizontal](const TfrxComponent* c) { return horizontal ? c->Width() : c->Height(); };
    std::sort(all.begin(), all.end(), [&](auto* a, auto* b) { return start(a) < start(b); });
    double used = 0;
    for (auto* c : all)
        used += extent(c);
    const double span = start(all.back()) + extent(all.back()) - start(all.front());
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
            at = start(c) + extent(c) + gap;
        }
    });
}

QByteArray TfrxDesignerDocument::CopySelection() const
{
    TfrxReport clip;
    auto* page = new TfrxReportPage(&clip);
    auto* band = new TfrxMasterData(page);
    bool any = false;
    for (auto* c : Selection()) {
        if (!qobject_cast<TfrxView*>(c))
            continue;
        QObject* copy = frxCreateObject(QString::fromLatin1(c->metaObject()->className()), band);
        if (!copy)
            continue;
        frxCopyProperties(*c, *copy);
        any = true;
    }
    if (!any)
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    frxWriteTemplate(clip, buffer);
    return bytes;
}

bool TfrxDesignerDocument::Paste(const QByteArray& fragment, TfrxBand* band)
{
    if (!band || fragment.isEmpty())
        return false;
    TfrxReport clip;
    QByteArray bytes = fragment;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (!clip.LoadFromStream(buffer) || clip.Pages().empty())
        return false;
    QList<TfrxComponent*> pasted;
    Edit(tr("Paste"), [&] {
        for (auto* clipBand : clip.Pages().front()->findChildren<TfrxBand*>(Qt::FindDirectChildrenOnly)) {
            for (auto* view : bandViews(*clipBand)) {
                view->setParent(band);
                view->SetLeft(view->Left() + kPasteOffset);
                view->SetTop(view->Top() + kPasteOffset);
                const QString name = view->objectName();
                view->setObjectName(QString());
                if (name.isEmpty() || report_.FindObject(name))
                    view->setObjectName(UniqueName(frxNameBase(*view)));
                else
                    view->setObjectName(name);
                pasted.append(view);
            }
        }
    });
    Select(pasted);
    return !pasted.isEmpty();
}

bool TfrxDesignerDocument::SetProperty(const QString& path, const QVariant& value, QString* why)
{
    QList<TfrxComponent*> targets = Selection();
    QList<QObject*> objects;
    for (auto* c : targets)
        objects.append(c);
    if (objects.isEmpty() && Page())
        objects.append(Page());
    const bool unlocking = path == QLatin1String("Restrictions");
    if (path == QLatin1String("Name")) {
        const QString name = value.toString();
        if (name.isEmpty() || objects.size() != 1) {
            if (why)
                *why = tr("A name is one object's and cannot be empty.");
            return false;
        }
        if (auto* other = report_.FindObject(name); other && other != objects.front()) {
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
            if (c && !unlocking && IsRestricted(*c, frx::rfDontModify))
                continue;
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
    if (!wrote && why && why->isEmpty())
        *why = failed ? tr("The value does not fit %1.").arg(path) : tr("No object selected can take %1.").arg(path);
    return wrote;
}

bool TfrxDesignerDocument::SetPropertyText(const QString& path, const QString& text, QString* why)
{
    QObject* first = Selection().isEmpty() ? static_cast<QObject*>(Page()) : Selection().front();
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

void TfrxDesignerDocument::ReplaceTemplate(const QString& text, const std::function<void(TfrxReport&)>& build)
{
    selection_.clear();
    Edit(text, [&] {
        report_.Clear();
        build(report_);
        if (report_.Pages().empty())
            new TfrxReportPage(&report_);
        EnsureNames();
    });
    emit SelectionChanged();
}

bool TfrxDesignerDocument::Open(const QString& fileName, QString* error)
{
    const QByteArray before = Snapshot();
    const QString oldName = report_.FileName();
    selection_.clear();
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
    undo_.clear();
    emit Changed();
    emit SelectionChanged();
    return true;
}
