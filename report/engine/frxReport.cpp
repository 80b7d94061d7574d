/*
 * Loads and saves templates, plain or encrypted through frx::crypt, looks up data sets and
 * variables, caches parsed expressions, and saves or adopts prepared pages. Template pages are
 * QObject children of the report, found by walking children() rather than kept in a list, so
 * Clear, the destructor and lookups all see whatever the reader parented. A template load clears
 * first and clears again on failure. Prepared pages are read into a separate report and adopted
 * only on success. AddError keeps each message once.
 */
#include "report/engine/frxReport.h"

#include "report/data/frxDBComponents.h"
#include "report/data/frxDialogControls.h"
#include "report/data/frxStoredDataSet.h"
#include "report/expressions/frxReportContext.h"
#include "report/prepared/frxPrepared.h"
#include "report/template/frxCrypt.h"
#include "report/template/frxXML.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <utility>

namespace {

// Every page of the template: report pages, the data page, dialog pages.
std::vector<TfrxPage*> allPages(const QObject& report)
{
    std::vector<TfrxPage*> pages;
    // Direct children only, in the order they were parented.
    for (QObject* child : report.children())
        if (auto* page = qobject_cast<TfrxPage*>(child))
            pages.push_back(page);
    return pages;
}

// Wipes a decrypted template or a passphrase when it goes.
struct Wiped {
    QByteArray bytes;
    // Zeroed on destruction on every exit path, exceptions included; an empty array is left alone.
    ~Wiped()
    {
        if (!bytes.isEmpty())
            frx::crypt::Wipe(bytes.data(), static_cast<std::size_t>(bytes.size()));
    }
};

// The read below asks for one byte more, so a longer file is told apart from one of exactly this
// size.
constexpr qint64 kMaxEncryptedBytes = 32 * 1024 * 1024 + 1024;

} // namespace

// The option objects take the report as parent, so QObject deletes them; the context holds a
// reference to this report.
TfrxReport::TfrxReport(QObject* parent)
    : QObject(parent)
    , engineOptions_(new TfrxEngineOptions(this))
    , previewOptions_(new TfrxPreviewOptions(this))
    , printOptions_(new TfrxPrintOptions(this))
    , context_(std::make_unique<Context>(*this))
{
}

// C++ destroys members such as storedDataSets_ after this body, and QObject deletes children only
// after that, so deleting pages here is what makes them go first. A deleted child leaves
// children(), so QObject does not delete it again.
TfrxReport::~TfrxReport()
{
    // Pages go first: their views may still point at the data sets.
    for (TfrxPage* page : allPages(*this))
        delete page;
}

void TfrxReport::SetVariable(const QString& name, const QString& expression)
{
    // Matched ignoring case; a replaced variable keeps its first spelling and its place, and a new
    // one goes to the end.
    for (Variable& v : variables_)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            v.expression = expression;
            return;
        }
    variables_.push_back({ name, expression });
}

const TfrxReport::Variable* TfrxReport::FindVariable(const QString& name) const
{
    for (const Variable& v : variables_)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

void TfrxReport::Clear()
{
    // The handed-over count is reset with the prepared pages, so PageCount drops to 0. The file
    // name, encryption flag, added data sets and callbacks are kept.
    prepared_.clear();
    handedOver_ = 0;
    variables_.clear();
    // Deleting a page removes it from children(), which is why the list is taken before the loop.
    for (TfrxPage* page : allPages(*this))
        delete page;
    storedDataSets_.clear();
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
    // findChild treats an empty name as matching any object, so an empty name is refused here.
    if (name.isEmpty())
        return nullptr;
    // Pages are tried in child order, each page's own name before its descendants (findChild
    // searches recursively); the first hit wins.
    for (TfrxPage* page : allPages(*this)) {
        if (page->objectName() == name)
            return page;
        if (auto* found = page->findChild<TfrxComponent*>(name))
            return found;
    }
    return nullptr;
}

bool TfrxReport::LoadFromFile(const QString& fileName)
{
    // Cleared and named first, so even a failed load leaves an empty report that remembers this
    // file name.
    Clear();
    fileName_ = fileName;
    QFile file(fileName);
    // A missing file counts as an empty new template, not an error.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        AddError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
        return false;
    }
    // peek does not consume the first 16 bytes, so the plain reader still starts at the beginning.
    if (!frx::crypt::IsEncrypted(file.peek(16))) {
        encrypted_ = false;
        return LoadFromStream(file);
    }
    Wiped plain;
    try {
        // Example: a file of exactly kMaxEncryptedBytes is read whole; a longer one returns
        // kMaxEncryptedBytes + 1 bytes and is refused.
        const QByteArray sealed = file.read(kMaxEncryptedBytes + 1);
        if (sealed.size() > kMaxEncryptedBytes)
            throw frx::crypt::CryptError("the encrypted template is too large");
        // The passphrase is asked for here and wiped when the try block ends; without a source an
        // empty one goes to Decrypt.
        const Wiped passphrase { passphrase_ ? passphrase_() : QByteArray() };
        plain.bytes = frx::crypt::Decrypt(sealed, passphrase.bytes);
    } catch (const std::exception& e) {
        AddError(QStringLiteral("Cannot read file \"%1\": %2").arg(fileName, QString::fromUtf8(e.what())));
        return false;
    }
    // The buffer reads the decrypted bytes in place; plain outlives it and is wiped when the
    // function returns.
    QBuffer buffer(&plain.bytes);
    buffer.open(QIODevice::ReadOnly);
    const bool ok = LoadFromStream(buffer);
    // Saving keeps it encrypted, so the designer never writes it in the clear.
    encrypted_ = true;
    return ok;
}

bool TfrxReport::LoadFromStream(QIODevice& in)
{
    // Cleared before reading and again on failure, so a half-read template never stays.
    Clear();
    QStringList errors;
    const bool ok = report::readTemplate(*this, in, errors);
    if (!ok) {
        Clear();
    }
    // Reader errors are added on success too, for the skipped classes and properties.
    for (const QString& e : errors)
        AddError(e);
    return ok;
}

bool TfrxReport::SaveToFile(const QString& fileName) { return SaveToFile(fileName, encrypted_); }

bool TfrxReport::SaveToFile(const QString& fileName, bool encrypted)
{
    // Declared outside the branch so the ciphertext lives until it is written and is then wiped.
    Wiped sealed;
    if (encrypted) {
        Wiped plain;
        // The template is written to memory first so it can be encrypted whole; plain is wiped
        // when this block ends.
        QBuffer buffer(&plain.bytes);
        buffer.open(QIODevice::WriteOnly);
        try {
            if (!report::writeTemplate(*this, buffer))
                throw std::runtime_error("the template cannot be written");
            const Wiped passphrase { passphrase_ ? passphrase_() : QByteArray() };
            sealed.bytes = frx::crypt::Encrypt(plain.bytes, passphrase.bytes);
        } catch (const std::exception& e) {
            AddError(QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, QString::fromUtf8(e.what())));
            return false;
        }
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit; any return
    // before commit discards it and leaves the old file.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        AddError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
        return false;
    }
    // The plain path streams the template straight to the file; the encrypted one checks that
    // every sealed byte was written.
    const bool written
        = encrypted ? file.write(sealed.bytes) == sealed.bytes.size() : report::writeTemplate(*this, file);
    if (!written || !file.commit()) {
        AddError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
        return false;
    }
    // The name and mode are recorded only after a successful commit.
    fileName_ = fileName;
    encrypted_ = encrypted;
    return true;
}

bool TfrxReport::SaveToStream(QIODevice& out) { return report::writeTemplate(*this, out); }

void TfrxReport::AddDataSet(TfrxDataSet* dataSet)
{
    // Null and repeated data sets are ignored. dataSets_ holds QPointers, so a data set deleted
    // elsewhere becomes null and the lookups skip it.
    if (dataSet && !dataSets_.contains(dataSet))
        dataSets_.append(dataSet);
}

void TfrxReport::RemoveDataSet(TfrxDataSet* dataSet) { dataSets_.removeAll(dataSet); }

TfrxDataSet* TfrxReport::FindDataSet(const QString& userName) const
{
    // Equal names, ignoring case, are decided by order: stored data sets, then added ones, then
    // the data page's queries, then dialog pages by page name.
    for (const auto& ds : storedDataSets_)
        if (ds->UserName().compare(userName, Qt::CaseInsensitive) == 0)
            return ds.get();
    for (const auto& ds : dataSets_)
        if (ds && ds->UserName().compare(userName, Qt::CaseInsensitive) == 0)
            return ds;
    // Then the template's own: its queries and its dialogs' values.
    for (TfrxPage* page : allPages(*this)) {
        if (qobject_cast<TfrxDataPage*>(page)) {
            for (auto* ds : page->findChildren<TfrxFDDataSet*>(Qt::FindDirectChildrenOnly))
                if (ds->UserName().compare(userName, Qt::CaseInsensitive) == 0)
                    return ds;
        } else if (auto* dialog = qobject_cast<TfrxDialogPage*>(page);
                   dialog && dialog->objectName().compare(userName, Qt::CaseInsensitive) == 0) {
            // A dialog page answers under its own page name with its values data set.
            return dialog->Values();
        }
    }
    return nullptr;
}

std::vector<TfrxDataSet*> TfrxReport::DataSets() const
{
    std::vector<TfrxDataSet*> result;
    for (const auto& ds : storedDataSets_)
        result.push_back(ds.get());
    // An added data set is listed only when a lookup by its name finds it, so one hidden by a
    // stored set or an earlier added set of the same name is left out. Template data sets are not
    // listed.
    for (const auto& ds : dataSets_)
        if (ds && FindDataSet(ds->UserName()) == ds)
            result.push_back(ds);
    return result;
}

bool TfrxReport::SavePreparedPages(const QString& fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        AddError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
        return false;
    }
    QString error;
    if (!report::writePreparedPages(*this, file, error)) {
        // After cancelWriting the temporary file is discarded on destruction, so the old file
        // stays.
        file.cancelWriting();
        AddError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, error));
        return false;
    }
    // Errors of the final write and rename show up only at commit.
    if (!file.commit()) {
        AddError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
        return false;
    }
    return true;
}

bool TfrxReport::SavePreparedPagesToStream(QIODevice& out)
{
    QString error;
    if (report::writePreparedPages(*this, out, error))
        return true;
    AddError(error);
    return false;
}

bool TfrxReport::LoadPreparedPages(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // Earlier errors are cleared before this one, as the stream path clears them after
        // reading.
        ClearErrors();
        AddError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
        return false;
    }
    return LoadPreparedPagesFromStream(file);
}

bool TfrxReport::LoadPreparedPagesFromStream(QIODevice& in)
{
    // A separate report takes the file, so a damaged file leaves this one untouched apart from its
    // errors; whatever is not adopted is deleted with loaded.
    TfrxReport loaded;
    QStringList errors;
    const bool ok = report::readPreparedPages(loaded, in, errors);
    ClearErrors();
    if (ok)
        adoptPrepared(loaded);
    for (const QString& e : errors)
        AddError(e);
    return ok;
}

void TfrxReport::adoptPrepared(TfrxReport& loaded)
{
    Clear();
    // Reparenting moves each report page into this report's children, so it survives loaded's
    // destruction; other page kinds stay with loaded.
    for (TfrxReportPage* page : loaded.Pages())
        page->setParent(this);
    storedDataSets_ = std::move(loaded.storedDataSets_);
    prepared_ = std::move(loaded.prepared_);
    // The handed-over count moves too, so PageCount matches the adopted list, and loaded is left
    // with 0.
    handedOver_ = std::exchange(loaded.handedOver_, 0);
    // A moved-from vector is valid but not surely empty; clearing it leaves loaded with no
    // placements.
    loaded.prepared_.clear();
    // Of the options, only this one is carried over.
    engineOptions_->IgnoreDevByZero = loaded.engineOptions_->IgnoreDevByZero;
    // The expression context's total page count is set from the adopted pages.
    context_->totalPages = PageCount();
}

const frx::expr::Context& TfrxReport::ExpressionContext() const { return *context_; }

QVariant TfrxReport::Calc(const QString& expression) const
{
    // A set evaluator replaces the parser and the cache entirely.
    if (evaluator_)
        return evaluator_(expression);
    // Cached by exact text; the hash is mutable so this const method can fill it. If Parse throws,
    // nothing is inserted and the next call parses again.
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
    // The caller's shared pointer stays valid after Clear empties the cache.
    return *it;
}

void TfrxReport::AddError(const QString& message)
{
    // errorSet_ answers the duplicate test while errors_ keeps the order of first arrival.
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
    // The same orientation is a no-op, so a repeated call does not swap the sides back. Example:
    // 210 x 297 becomes 297 x 210 on a change.
    if (o == orientation_)
        return;
    orientation_ = o;
    std::swap(paperWidth_, paperHeight_);
}
