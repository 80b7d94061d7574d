/*
 * Owns a report's pages as Qt children, keeps a list of data sets, caches parsed expressions and
 * text templates, and collects error messages without duplicates. Loading empties the report first
 * and again after a failed read, then copies the reader's messages into the error list. Saving
 * goes through a save file.
 */
#include "report/frxReport.h"

#include "report/frxReportContext.h"
#include "report/frxXML.h"

#include <QFile>
#include <QSaveFile>

TfrxReport::TfrxReport(QObject* parent)
    : QObject(parent)
    , engineOptions_(new TfrxEngineOptions(this))
    , previewOptions_(new TfrxPreviewOptions(this))
    , printOptions_(new TfrxPrintOptions(this))
    , context_(std::make_unique<Context>(*this))
{
}

TfrxReport::~TfrxReport()
{
    // Pages go first: their views may still point at the data sets.
    for (TfrxReportPage* page : Pages())
        delete page;
}

void TfrxReport::Clear()
{
    prepared_.clear();
    for (TfrxReportPage* page : Pages())
        delete page;
    // The caches go with the pages, so the next Calc parses again.
    expressions_.clear();
    textTemplates_.clear();
    ClearErrors();
}

std::vector<TfrxReportPage*> TfrxReport::Pages() const
{
    std::vector<TfrxReportPage*> pages;
    for (QObject* child : children())
        if (auto* page = qobject_cast<TfrxReportPage*>(child))
            pages.push_back(page);
    return pages;
}

TfrxComponent* TfrxReport::FindObject(const QString& name) const
{
    // Unnamed objects all share the empty name, so it matches nothing.
    if (name.isEmpty())
        return nullptr;
    for (TfrxReportPage* page : Pages()) {
        if (page->objectName() == name)
            return page;
        // findChild searches the whole subtree; the first page in child order that holds the name
        // wins.
        if (auto* found = page->findChild<TfrxComponent*>(name))
            return found;
    }
    return nullptr;
}

bool TfrxReport::LoadFromFile(const QString& fileName)
{
    Clear();
    fileName_ = fileName;
    QFile file(fileName);
    // A missing file is no error: the report stays empty and keeps the name for a later save.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        AddError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
        return false;
    }
    return LoadFromStream(file);
}

bool TfrxReport::LoadFromStream(QIODevice& in)
{
    Clear();
    QStringList errors;
    const bool ok = frxReadTemplate(*this, in, errors);
    if (!ok) {
        // The reader may have built part of the template before failing; clearing again leaves no
        // half-loaded objects. The errors are added after this, because Clear would erase them.
        Clear();
    }
    for (const QString& e : errors)
        AddError(e);
    return ok;
}

bool TfrxReport::SaveToFile(const QString& fileName)
{
    // QSaveFile replaces the target only on commit, so a failure leaves an existing file, and
    // fileName_, unchanged.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        AddError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
        return false;
    }
    if (!frxWriteTemplate(*this, file) || !file.commit()) {
        AddError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
        return false;
    }
    fileName_ = fileName;
    return true;
}

bool TfrxReport::SaveToStream(QIODevice& out) { return frxWriteTemplate(*this, out); }

void TfrxReport::AddDataSet(TfrxDataSet* dataSet)
{
    // A null or already listed data set is ignored.
    if (dataSet && !dataSets_.contains(dataSet))
        dataSets_.append(dataSet);
}

void TfrxReport::RemoveDataSet(TfrxDataSet* dataSet) { dataSets_.removeAll(dataSet); }

TfrxDataSet* TfrxReport::FindDataSet(const QString& userName) const
{
    for (const auto& ds : dataSets_)
        if (ds && ds->UserName().compare(userName, Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

std::vector<TfrxDataSet*> TfrxReport::DataSets() const
{
    std::vector<TfrxDataSet*> result;
    for (const auto& ds : dataSets_)
        if (ds)
            result.push_back(ds);
    return result;
}

const frx::expr::Context& TfrxReport::ExpressionContext() const { return *context_; }

QVariant TfrxReport::Calc(const QString& expression) const
{
    // An installed evaluator takes over completely and bypasses the cache.
    if (evaluator_)
        return evaluator_(expression);
    // Each distinct expression text is parsed once and reused; inserting from a const method
    // relies on the cache being mutable.
    auto it = expressions_.constFind(expression);
    if (it == expressions_.constEnd())
        it = expressions_.insert(
            expression, std::make_shared<const frx::expr::Expression>(frx::expr::Expression::Parse(expression)));
    return (*it)->Evaluate(*context_);
}

std::shared_ptr<const frx::expr::TextTemplate> TfrxReport::TextTemplateFor(const QString& text) const
{
    auto it = textTemplates_.constFind(text);
    if (it == textTemplates_.constEnd())
        it = textTemplates_.insert(
            text, std::make_shared<const frx::expr::TextTemplate>(frx::expr::TextTemplate::Parse(text)));
    // Shared ownership lets a caller keep its template after Clear empties the cache.
    return *it;
}

void TfrxReport::AddError(const QString& message)
{
    // The set gives a quick duplicate test; the list keeps first-seen order.
    if (errorSet_.contains(message))
        return;
    errorSet_.insert(message);
    errors_.append(message);
}

void TfrxReport::ClearErrors()
{
    errors_.clear();
    errorSet_.clear();
}

void TfrxReportPage::SetOrientation(frx::TPrinterOrientation o)
{
    if (o == orientation_)
        return;
    // Swapping only on a real change keeps a repeated call from exchanging width and height back.
    orientation_ = o;
    std::swap(paperWidth_, paperHeight_);
}
