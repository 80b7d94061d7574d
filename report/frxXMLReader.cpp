// Reads a template in two passes. The first checks that the bytes are a
// well-formed template within the reader's limits (no document type
// declaration, so no entity is ever expanded) and touches nothing; the
// second creates the objects and applies their attributes in the order
// they stand, listing and skipping what does not fit.
#include "report/frxClassFactory.h"
#include "report/frxDBComponents.h"
#include "report/frxDialogControls.h"
#include "report/frxReport.h"
#include "report/frxXML.h"
#include "report/frxXMLValue.h"

#include <QIODevice>
#include <QXmlStreamReader>
#include <exception>
#include <memory>
#include <vector>

namespace {

using frx::xml::PropertyKind;

// A label template is a few kilobytes; the limits only keep a hostile file
// from costing memory or time.
constexpr qint64 kMaxTemplateBytes = 32 * 1024 * 1024;
// Counted in elements from the root: report > page > band > view uses 4 of the 16 levels.
constexpr int kMaxDepth = 16;
// Counts every element, the root included.
constexpr int kMaxObjects = 100'000;
// Measured in UTF-16 code units of the attribute's value.
constexpr qsizetype kMaxAttributeLength = 8 * 1024 * 1024;
// Beyond this many problems a list is no help to anyone reading it.
constexpr int kMaxListedProblems = 200;
// Example: a 100-character name is shown as its first 60 characters followed by ..." inside the
// quotes.
constexpr qsizetype kMaxQuotedLength = 60;

// Both passes rely on this: the first rejects any other root, and the second applies the root's
// attributes to the existing report.
const QString kRootElement = QStringLiteral("TfrxReport");

QString atPosition(const QXmlStreamReader& xml, const QString& message)
{
    return QStringLiteral("line %1, column %2: %3").arg(xml.lineNumber()).arg(xml.columnNumber()).arg(message);
}

QString quoted(QStringView text)
{
    if (text.size() <= kMaxQuotedLength)
        return u'"' + text.toString() + u'"';
    return u'"' + text.left(kMaxQuotedLength).toString() + QStringLiteral("...\"");
}

// The whole template, or an error when it cannot be read or is too large.
std::optional<QByteArray> readAll(QIODevice& in, QStringList& errors)
{
    QByteArray bytes;
    // 64 KiB chunks on the stack; the whole template is kept in memory because both passes read
    // the same bytes.
    char chunk[64 * 1024];
    for (;;) {
        const qint64 n = in.read(chunk, sizeof chunk);
        if (n < 0) {
            errors.append(QStringLiteral("line 1, column 1: the template cannot be read: %1").arg(in.errorString()));
            return std::nullopt;
        }
        if (n == 0)
            return bytes;
        // Tested before appending, so the buffer never exceeds the limit; exactly 32 MiB is still
        // accepted.
        if (bytes.size() + n > kMaxTemplateBytes) {
            errors.append(QStringLiteral("line 1, column 1: the template is too large (maximum %1 bytes)")
                              .arg(kMaxTemplateBytes));
            return std::nullopt;
        }
        bytes.append(chunk, n);
    }
}

// First pass: well-formed, the right root, within the limits. The fatal
// error with its line and column, or an empty string.
QString checkStructure(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    int depth = 0;
    int objects = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // Refusing the declaration before anything inside it is used means no entity can be
            // declared or expanded.
            xml.raiseError(QStringLiteral("a document type declaration is not allowed in a template"));
            break;
        case QXmlStreamReader::StartElement:
            // objects is still zero only at the first start element, which is the root.
            if (objects == 0 && xml.qualifiedName() != kRootElement) {
                xml.raiseError(
                    QStringLiteral("the root element is %1, not %2").arg(quoted(xml.qualifiedName()), kRootElement));
                break;
            }
            // depth is counted up here and down at each end element, so it is always the nesting
            // level of the current element.
            if (++depth > kMaxDepth) {
                xml.raiseError(QStringLiteral("objects nested too deep (maximum %1 levels)").arg(kMaxDepth));
                break;
            }
            if (++objects > kMaxObjects) {
                xml.raiseError(QStringLiteral("too many objects (maximum %1)").arg(kMaxObjects));
                break;
            }
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.value().size() > kMaxAttributeLength) {
                    xml.raiseError(QStringLiteral("attribute %1 is too long (maximum %2 characters)")
                                       .arg(quoted(a.qualifiedName()))
                                       .arg(kMaxAttributeLength));
                    // This break leaves only the attribute loop; raiseError already makes atEnd
                    // true, so the outer loop stops too.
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
    // Malformed XML is reported by the reader itself through the same error, with the position
    // where reading stopped.
    return xml.hasError() ? atPosition(xml, xml.errorString()) : QString();
}

// Only pages under the report, bands under a page, views under a band;
// database elements on the data page, controls on a dialog page.
bool fitsIn(const QObject& parent, QObject& child)
{
    // The first parent kind that matches decides; any other parent, a view included, accepts no
    // children.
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

// Creates the objects in the second pass and collects their problems; the count of problems spans
// the whole template.
class TemplateBuilder {
public:
    TemplateBuilder(TfrxReport& report, QStringList& errors)
        : report_(report)
        , errors_(errors)
    {
    }

    // Second pass over bytes that passed the first.
    bool build(const QByteArray& bytes)
    {
        QXmlStreamReader xml(bytes);
        // The objects from the root down to the current element; null for
        // an element skipped with everything inside it.
        std::vector<QObject*> open;
        while (!xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                // An entry is pushed for every start element, even a skipped one, so each end
                // element pops exactly its own entry.
                open.push_back(startElement(xml, open.empty() ? nullptr : open.back(), open.empty()));
                break;
            case QXmlStreamReader::EndElement:
                if (!open.empty())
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
        // A child of a skipped element is dropped silently; only the outermost skipped element
        // gets a note.
        if (!parent)
            return nullptr;
        const QString className = xml.qualifiedName().toString();
        std::unique_ptr<QObject> object;
        try {
            // Created without a parent and held by unique_ptr, so an object refused below is
            // deleted; a factory that throws skips just this element.
            object.reset(frxCreateObject(className, nullptr));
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
        // Ownership passes to the Qt parent, which is why the pointer is released only after
        // setParent.
        object->setParent(parent);
        QObject* created = object.release();
        // Attributes are applied once the object is in the tree.
        applyAttributes(*created, xml.attributes(), line);
        return created;
    }

    void applyAttributes(QObject& object, const QXmlStreamAttributes& attributes, qint64 line)
    {
        for (const QXmlStreamAttribute& a : attributes)
            applyProperty(object, a.qualifiedName(), a.value().toString(), line);
    }

    void applyProperty(QObject& object, QStringView name, const QString& text, qint64 line)
    {
        const QString className = QLatin1String(object.metaObject()->className());
        const auto unknown
            = [&] { note(line, QStringLiteral("unknown property %1 of %2 skipped").arg(quoted(name), className)); };
        QObject* target = &object;
        // Example: Font.Name looks up Font on the object, takes the font object it holds, then
        // sets Name on it.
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
            // A middle name must lead to an object; a plain value such as Left.X ends here as
            // unknown.
            target = frx::xml::nestedObject(property, target);
            if (!target) {
                unknown();
                return;
            }
        }
        if (frx::xml::kindOf(property, target) != PropertyKind::Value) {
            note(line,
                QStringLiteral("property %1 of %2 cannot be set in a template; skipped").arg(quoted(name), className));
            return;
        }
        QString why;
        // A text that does not convert leaves the property unchanged; the reason comes back in
        // why.
        const std::optional<QVariant> value = frx::xml::textToValue(property, text, why);
        if (!value) {
            note(line, QStringLiteral("value %1 of %2.%3 skipped: %4").arg(quoted(text), className, name, why));
            return;
        }
        QString failure;
        // Refused writes and exceptions from setters become notes, so one bad value never stops
        // the load.
        try {
            if (!property.write(target, *value))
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
        // Example: the first 200 problems are listed, the 201st adds one closing line, and the
        // rest are only counted.
        if (problems_ <= kMaxListedProblems)
            errors_.append(QStringLiteral("line %1: %2").arg(line).arg(message));
        else if (problems_ == kMaxListedProblems + 1)
            errors_.append(QStringLiteral("line %1: further problems not listed").arg(line));
    }

    TfrxReport& report_;
    QStringList& errors_;
    int problems_ = 0;
};

} // namespace

bool frxReadTemplate(TfrxReport& report, QIODevice& in, QStringList& errors)
{
    // Registration comes first so frxCreateObject knows every class name the template may use.
    frxRegisterEngineClasses();
    const std::optional<QByteArray> bytes = readAll(in, errors);
    if (!bytes)
        return false;
    // A fatal error here is found before any object is created, so the report is untouched.
    if (const QString fatal = checkStructure(*bytes); !fatal.isEmpty()) {
        errors.append(fatal);
        return false;
    }
    // False only for an XML error in the second pass; noted problems still return true with the
    // objects that fitted.
    return TemplateBuilder(report, errors).build(*bytes);
}
