// Writes a template: the report, its pages, their bands and the bands'
// views, each with every stored property in the meta-object's declaration
// order (base class first), which is the order the reader applies them in.
#include "report/data/frxDBComponents.h"
#include "report/data/frxDialogControls.h"
#include "report/engine/frxReport.h"
#include "report/template/frxXML.h"
#include "report/template/frxXMLValue.h"

#include <QIODevice>
#include <QXmlStreamWriter>

namespace {

using frx::xml::PropertyKind;

// Options objects inside options objects are rare; the bound only keeps a
// cycle of objects from recursing forever.
constexpr int kMaxNestedDepth = 4;

class TemplateWriter {
public:
    explicit TemplateWriter(QXmlStreamWriter& xml)
        : xml_(xml)
    {
    }

    bool write(const TfrxReport& report)
    {
        xml_.writeStartElement(QStringLiteral("TfrxReport"));
        writeProperties(report, QString(), 0);
        if (!report.Variables().empty()) {
            xml_.writeStartElement(QStringLiteral("Variables"));
            for (const TfrxReport::Variable& v : report.Variables()) {
                xml_.writeStartElement(QStringLiteral("item"));
                xml_.writeAttribute(QStringLiteral("Name"), v.name);
                xml_.writeAttribute(QStringLiteral("Value"), v.expression);
                xml_.writeEndElement();
            }
            xml_.writeEndElement();
        }
        // The data page and dialogs first: the reader has them before the
        // report pages that use them.
        for (const QObject* child : report.children()) {
            const bool data = qobject_cast<const TfrxDataPage*>(child);
            if (!data && !qobject_cast<const TfrxDialogPage*>(child))
                continue;
            startObject(*child);
            for (const QObject* element : child->children())
                if (qobject_cast<const TfrxFDDatabase*>(element) || qobject_cast<const TfrxFDDataSet*>(element)
                    || qobject_cast<const TfrxDialogControl*>(element)) {
                    startObject(*element);
                    xml_.writeEndElement();
                }
            xml_.writeEndElement();
        }
        for (const TfrxReportPage* page : report.Pages()) {
            startObject(*page);
            for (const auto* band : page->findChildren<TfrxBand*>(Qt::FindDirectChildrenOnly)) {
                startObject(*band);
                for (const auto* view : band->findChildren<TfrxView*>(Qt::FindDirectChildrenOnly)) {
                    startObject(*view);
                    xml_.writeEndElement();
                }
                xml_.writeEndElement();
            }
            xml_.writeEndElement();
        }
        xml_.writeEndElement();
        return ok_ && !xml_.hasError();
    }

private:
    void startObject(const QObject& object)
    {
        xml_.writeStartElement(QString::fromLatin1(object.metaObject()->className()));
        writeProperties(object, QString(), 0);
    }

    void writeProperties(const QObject& object, const QString& prefix, int depth)
    {
        const QMetaObject* type = object.metaObject();
        // QObject's own objectName is published as Name where it belongs.
        for (int i = QObject::staticMetaObject.propertyCount(); i < type->propertyCount(); ++i) {
            const QMetaProperty property = type->property(i);
            const QString name = prefix + QString::fromLatin1(property.name());
            switch (frx::xml::kindOf(property, &object)) {
            case PropertyKind::Value:
                writeValue(property, object, name);
                break;
            case PropertyKind::Nested:
                if (const QObject* nested = frx::xml::nestedObject(property, &object);
                    nested && depth < kMaxNestedDepth)
                    writeProperties(*nested, name + u'.', depth + 1);
                break;
            case PropertyKind::Skipped:
                break;
            }
        }
    }

    void writeValue(const QMetaProperty& property, const QObject& object, const QString& name)
    {
        const std::optional<QString> text = frx::xml::valueToText(property, property.read(&object));
        if (!text)
            return; // no form that reads back (an enumeration value without a name)
        // The stream writer would silently drop a control character; a file
        // that loads back differently is worse than one that is not written.
        if (!frx::xml::isXmlText(*text))
            ok_ = false;
        xml_.writeAttribute(name, *text);
    }

    QXmlStreamWriter& xml_;
    bool ok_ = true;
};

} // namespace

namespace report {

bool writeTemplateElement(const TfrxReport& report, QXmlStreamWriter& xml) { return TemplateWriter(xml).write(report); }

bool writeTemplate(const TfrxReport& report, QIODevice& out)
{
    QByteArray body;
    {
        QXmlStreamWriter xml(&body);
        xml.setAutoFormatting(true);
        xml.setAutoFormattingIndent(2);
        if (!writeTemplateElement(report, xml))
            return false;
        xml.writeEndDocument();
    }
    // The stream writer's own declaration says "UTF-8"; ours is the house form.
    if (body.startsWith('\n'))
        body.remove(0, 1);
    const QByteArray bytes = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") + body;
    return out.write(bytes) == bytes.size();
}

} // namespace report
