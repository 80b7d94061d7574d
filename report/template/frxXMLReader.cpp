// Reads a template in two passes. The first checks that the bytes are a
// well-formed template within the reader's limits (no document type
// declaration, so no entity is ever expanded) and touches nothing; the
// second creates the objects and applies their attributes in the order
// they stand, listing and skipping what does not fit.
#include "platform/system/Color.h"
#include "report/data/frxDBComponents.h"
#include "report/data/frxDialogControls.h"
#include "report/engine/frxReport.h"
#include "report/template/Registration.h"
#include "report/template/frxClassFactory.h"
#include "report/template/frxTemplateCompat.h"
#include "report/template/frxXML.h"
#include "report/template/frxXMLValue.h"

#include <QIODevice>
#include <QXmlStreamReader>
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace {

using frx::xml::atPosition;
using frx::xml::PropertyKind;

// A label template is a few kilobytes; the limits only keep a hostile file
// from costing memory or time.
constexpr frx::xml::ReadLimits kTemplateLimits {
    .maxBytes = 32 * 1024 * 1024, .maxDepth = 16, .maxElements = 100'000, .maxAttributeLength = 8 * 1024 * 1024
};
// Beyond this many problems a list is no help to anyone reading it.
constexpr int kMaxListedProblems = 200;
constexpr qsizetype kMaxQuotedLength = 60;

const QString kRootElement = QStringLiteral("TfrxReport");

QString quoted(QStringView text)
{
    if (text.size() <= kMaxQuotedLength)
        return u'"' + text.toString() + u'"';
    return u'"' + text.left(kMaxQuotedLength).toString() + QStringLiteral("...\"");
}

} // namespace

QString frx::xml::atPosition(const QXmlStreamReader& xml, const QString& message)
{
    return QStringLiteral("line %1, column %2: %3").arg(xml.lineNumber()).arg(xml.columnNumber()).arg(message);
}

std::optional<QByteArray> frx::xml::readAllBounded(
    QIODevice& in, const ReadLimits& limits, const QString& what, QStringList& errors)
{
    QByteArray bytes;
    char chunk[64 * 1024];
    for (;;) {
        const qint64 n = in.read(chunk, sizeof chunk);
        if (n < 0) {
            errors.append(QStringLiteral("line 1, column 1: the %1 cannot be read: %2").arg(what, in.errorString()));
            return std::nullopt;
        }
        if (n == 0)
            return bytes;
        if (bytes.size() + n > limits.maxBytes) {
            errors.append(QStringLiteral("line 1, column 1: the %1 is too large (maximum %2 bytes)")
                              .arg(what)
                              .arg(limits.maxBytes));
            return std::nullopt;
        }
        bytes.append(chunk, n);
    }
}

QString frx::xml::checkStructure(
    const QByteArray& bytes, const QString& root, const QString& what, const ReadLimits& limits)
{
    QXmlStreamReader xml(bytes);
    int depth = 0;
    int objects = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            xml.raiseError(QStringLiteral("a document type declaration is not allowed in a %1").arg(what));
            break;
        case QXmlStreamReader::StartElement:
            if (objects == 0 && xml.qualifiedName() != root) {
                xml.raiseError(QStringLiteral("the root element is %1, not %2").arg(quoted(xml.qualifiedName()), root));
                break;
            }
            if (++depth > limits.maxDepth) {
                xml.raiseError(QStringLiteral("objects nested too deep (maximum %1 levels)").arg(limits.maxDepth));
                break;
            }
            if (++objects > limits.maxElements) {
                xml.raiseError(QStringLiteral("too many objects (maximum %1)").arg(limits.maxElements));
                break;
            }
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.value().size() > limits.maxAttributeLength) {
                    xml.raiseError(QStringLiteral("attribute %1 is too long (maximum %2 characters)")
                                       .arg(quoted(a.qualifiedName()))
                                       .arg(limits.maxAttributeLength));
                    break;
                }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return xml.hasError() ? atPosition(xml, xml.errorString()) : QString();
}

namespace {

// Only pages under the report, bands under a page, views under a band;
// database elements on the data page, controls on a dialog page.
bool fitsIn(const QObject& parent, QObject& child)
{
    if (qobject_cast<const TfrxReport*>(&parent))
        return qobject_cast<TfrxPage*>(&child);
    if (qobject_cast<const TfrxDataPage*>(&parent))
        return qobject_cast<TfrxFDDatabase*>(&child) || qobject_cast<TfrxFDDataSet*>(&child);
    if (qobject_cast<const TfrxDialogPage*>(&parent))
        return qobject_cast<TfrxDialogControl*>(&child);
    if (qobject_cast<const TfrxReportPage*>(&parent))
        return qobject_cast<TfrxBand*>(&child);
    if (qobject_cast<const TfrxBand*>(&parent))
        return qobject_cast<TfrxView*>(&child);
    return false;
}

class TemplateBuilder {
public:
    TemplateBuilder(TfrxReport& report, QStringList& errors)
        : report_(report)
        , errors_(errors)
    {
    }

    // Reads from the report element at which `xml` stands to its end. The
    // caller's first pass has bounded the whole document; the count here
    // bounds the objects of a template inside a larger file.
    bool build(QXmlStreamReader& xml)
    {
        // The objects from the root down to the current element; null for
        // an element skipped with everything inside it.
        std::vector<QObject*> open;
        open.push_back(startElement(xml, nullptr, true));
        int objects = 1;
        while (!open.empty() && !xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                if (++objects > kTemplateLimits.maxElements)
                    xml.raiseError(QStringLiteral("too many objects (maximum %1)").arg(kTemplateLimits.maxElements));
                else
                    open.push_back(startElement(xml, open.back(), false));
                break;
            case QXmlStreamReader::EndElement:
                open.pop_back();
                break;
            default:
                break;
            }
        }
        if (xml.hasError()) {
            errors_.append(atPosition(xml, xml.errorString()));
            return false;
        }
        return true;
    }

private:
    QObject* startElement(const QXmlStreamReader& xml, QObject* parent, bool isRoot)
    {
        const qint64 line = xml.lineNumber();
        if (isRoot) {
            applyAttributes(report_, xml.attributes(), line);
            return &report_;
        }
        if (!parent)
            return nullptr;
        const QString className = xml.qualifiedName().toString();
        if (frx::compat::isForeignElement(className))
            if (const std::optional<QObject*> handled = foreignElement(xml, parent, className))
                return *handled;
        std::unique_ptr<QObject> object;
        try {
            object.reset(report::createObject(className, nullptr));
        } catch (const std::exception& e) {
            note(line, QStringLiteral("%1 could not be created: %2").arg(className, QString::fromUtf8(e.what())));
            return nullptr;
        }
        if (!object) {
            note(line, QStringLiteral("unknown class %1 skipped").arg(quoted(className)));
            return nullptr;
        }
        if (!fitsIn(*parent, *object)) {
            note(line,
                QStringLiteral("%1 cannot stand in %2; skipped")
                    .arg(className, QLatin1String(parent->metaObject()->className())));
            return nullptr;
        }
        object->setParent(parent);
        QObject* created = object.release();
        applyAttributes(*created, xml.attributes(), line);
        return created;
    }

    // The Windows program's lists under the report: the data sets it uses
    // (known here by name anyway), its variables, its styles. Nothing when
    // the element is no such list, or stands elsewhere.
    std::optional<QObject*> foreignElement(const QXmlStreamReader& xml, QObject* parent, const QString& name)
    {
        if (parent == &report_ && name != u"item") {
            auto list = std::make_unique<QObject>();
            list->setObjectName(name);
            lists_.push_back(std::move(list));
            return lists_.back().get();
        }
        const bool inList = std::any_of(lists_.begin(), lists_.end(), [&](const auto& l) { return l.get() == parent; });
        if (name != u"item" || !inList)
            return std::nullopt;
        if (parent->objectName() == u"Variables") {
            // A name with a leading blank is a category of the designer's
            // list, no variable.
            const QString variable = xml.attributes().value(QStringLiteral("Name")).toString();
            if (!variable.isEmpty() && !variable.startsWith(u' '))
                report_.SetVariable(variable, xml.attributes().value(QStringLiteral("Value")).toString());
        }
        return nullptr;
    }

    void applyAttributes(QObject& object, const QXmlStreamAttributes& attributes, qint64 line)
    {
        for (const QXmlStreamAttribute& a : attributes)
            applyProperty(object, a.qualifiedName(), a.value().toString(), line);
    }

    void applyProperty(QObject& object, QStringView name, const QString& text, qint64 line)
    {
        const QString className = QLatin1String(object.metaObject()->className());
        // What this engine does not take as it stands may be a property of
        // the Windows program's designer's files.
        const auto foreign = [&] {
            QString message;
            const frx::compat::Foreign f = frx::compat::applyForeignProperty(object, name, text, message);
            if (!message.isEmpty())
                note(line, message);
            return f != frx::compat::Foreign::No;
        };
        const auto unknown = [&] {
            if (!foreign())
                note(line, QStringLiteral("unknown property %1 of %2 skipped").arg(quoted(name), className));
        };
        QObject* target = &object;
        const QList<QStringView> path = name.split(u'.');
        QMetaProperty property;
        for (qsizetype i = 0; i < path.size(); ++i) {
            const int index = target->metaObject()->indexOfProperty(path[i].toLatin1().constData());
            // QObject's own objectName is published as Name where it belongs.
            if (index < QObject::staticMetaObject.propertyCount()) {
                unknown();
                return;
            }
            property = target->metaObject()->property(index);
            if (i + 1 == path.size())
                break;
            target = frx::xml::nestedObject(property, target);
            if (!target) {
                unknown();
                return;
            }
        }
        if (frx::xml::kindOf(property, target) != PropertyKind::Value) {
            if (foreign())
                return;
            note(line,
                QStringLiteral("property %1 of %2 cannot be set in a template; skipped").arg(quoted(name), className));
            return;
        }
        QString why;
        const std::optional<QVariant> value = frx::xml::textToValue(property, text, why);
        if (!value) {
            note(line, QStringLiteral("value %1 of %2.%3 skipped: %4").arg(quoted(text), className, name, why));
            return;
        }
        // A Windows system colour is its default colour.
        const std::optional<QVariant> written = frx::xml::isColorProperty(property) && value->toInt() < 0
            ? std::optional<QVariant>(QVariant(platform::fromSystemColor(value->toInt())))
            : value;
        QString failure;
        try {
            if (!property.write(target, *written))
                failure = QStringLiteral("the value was refused");
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        } catch (...) {
            failure = QStringLiteral("unknown error");
        }
        if (!failure.isEmpty())
            note(line, QStringLiteral("%1.%2 could not be set to %3: %4").arg(className, name, quoted(text), failure));
    }

    void note(qint64 line, const QString& message)
    {
        ++problems_;
        if (problems_ <= kMaxListedProblems)
            errors_.append(QStringLiteral("line %1: %2").arg(line).arg(message));
        else if (problems_ == kMaxListedProblems + 1)
            errors_.append(QStringLiteral("line %1: further problems not listed").arg(line));
    }

    TfrxReport& report_;
    QStringList& errors_;
    int problems_ = 0;
    std::vector<std::unique_ptr<QObject>> lists_; // the foreign lists being read
};

} // namespace

namespace report {

bool readTemplateElement(TfrxReport& report, QXmlStreamReader& xml, QStringList& errors)
{
    report::registerTemplateClasses();
    return TemplateBuilder(report, errors).build(xml);
}

bool readTemplate(TfrxReport& report, QIODevice& in, QStringList& errors)
{
    const QString what = QStringLiteral("template");
    const std::optional<QByteArray> bytes = frx::xml::readAllBounded(in, kTemplateLimits, what, errors);
    if (!bytes)
        return false;
    if (const QString fatal = frx::xml::checkStructure(*bytes, kRootElement, what, kTemplateLimits); !fatal.isEmpty()) {
        errors.append(fatal);
        return false;
    }
    QXmlStreamReader xml(*bytes);
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) { }
    if (!readTemplateElement(report, xml, errors))
        return false;
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError()) {
        errors.append(atPosition(xml, xml.errorString()));
        return false;
    }
    return true;
}

} // namespace report
