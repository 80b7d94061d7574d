// Writes a prepared report file: the template, the records of the data sets
// and the placements of the prepared pages (see frxPrepared.h).
#include "report/engine/frxReport.h"
#include "report/model/frxPage.h"
#include "report/prepared/frxPrepared.h"
#include "report/template/frxXML.h"
#include "report/template/frxXMLValue.h"

#include <QHash>
#include <QIODevice>
#include <QXmlStreamWriter>
#include <charconv>

namespace {

// Placement coordinates are floats; their shortest text reads back exactly.
void appendNumber(QByteArray& out, float v)
{
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, ec == std::errc() ? end - buf : 0);
}

// Band and record indexes; -1 is written as -1, which the reader's parseNumber accepts.
void appendNumber(QByteArray& out, int v)
{
    char buf[16];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, ec == std::errc() ? end - buf : 0);
}

// Writes in the order readDocument expects: the root with Version 1, the template, the data sets,
// then one Pages element with a Page for each prepared page.
class PreparedWriter {
public:
    PreparedWriter(TfrxReport& report, QIODevice& out)
        : report_(report)
        , xml_(&out)
    {
        xml_.setAutoFormatting(true);
        xml_.setAutoFormattingIndent(1);
    }

    // Template and page faults return their own messages at once; only stream or device errors are
    // looked for at the end.
    bool write(QString& error)
    {
        xml_.writeStartDocument();
        xml_.writeStartElement(QStringLiteral("TfrxPreparedReport"));
        xml_.writeAttribute(QStringLiteral("Version"), QStringLiteral("1"));
        if (!report::writeTemplateElement(report_, xml_)) {
            error = QStringLiteral("The template holds a text that the file cannot carry.");
            return false;
        }
        for (TfrxDataSet* ds : report_.DataSets())
            writeDataSet(*ds);
        if (!writePages(error))
            return false;
        xml_.writeEndElement();
        xml_.writeEndDocument();
        if (xml_.hasError()) {
            error = xml_.device()->errorString();
            return false;
        }
        return true;
    }

private:
    // Consecutive records whose value texts all match are folded into one Record with Repeat:
    // values A, A, A, B give Record A with Repeat 3, then Record B.
    void writeDataSet(TfrxDataSet& ds)
    {
        // A name that XML cannot carry would make the whole file unreadable.
        if (!frx::xml::isXmlText(ds.UserName()))
            return;
        const QStringList fields = ds.FieldNames();
        xml_.writeStartElement(QStringLiteral("DataSet"));
        xml_.writeAttribute(QStringLiteral("Name"), ds.UserName());
        for (const QString& field : fields) {
            xml_.writeStartElement(QStringLiteral("Field"));
            // A field name XML cannot carry is written empty, so the field keeps its position and
            // the V indexes still line up.
            xml_.writeAttribute(QStringLiteral("Name"), frx::xml::isXmlText(field) ? field : QString());
            xml_.writeEndElement();
        }
        // Reading moves the data set's current record, and the one it had is put back after the
        // loop.
        const int kept = ds.RecNo();
        const int count = ds.RecordCount();
        QStringList run;
        int repeat = 0;
        for (int rec = 0; rec < count; ++rec) {
            ds.SetRecNo(rec);
            QStringList values;
            values.reserve(fields.size());
            for (int f = 0; f < fields.size(); ++f)
                values.append(frx::prepared::valueToText(ds.ValueAt(f)));
            // repeat 0 means no run has started yet, so the first record always opens one, even if
            // its texts are all empty.
            if (repeat > 0 && values == run) {
                ++repeat;
                continue;
            }
            // On the first record repeat is 0 and writeRecord writes nothing.
            writeRecord(run, repeat);
            run = std::move(values);
            repeat = 1;
        }
        // Flushes the last run; with no records repeat is still 0 and no Record is written.
        writeRecord(run, repeat);
        ds.SetRecNo(kept);
        xml_.writeEndElement();
    }

    // Empty texts, from invalid or null values, are left out, and the reader leaves those fields
    // invalid. Repeat is written only above 1.
    void writeRecord(const QStringList& values, int repeat)
    {
        if (repeat == 0)
            return;
        xml_.writeStartElement(QStringLiteral("Record"));
        for (int f = 0; f < values.size(); ++f)
            if (!values[f].isEmpty())
                xml_.writeAttribute(QStringLiteral("V%1").arg(f), values[f]);
        if (repeat > 1)
            xml_.writeAttribute(QStringLiteral("Repeat"), QString::number(repeat));
        xml_.writeEndElement();
    }

    // Numbers template pages and their direct child bands just as readPages does; a prepared page
    // or band missing from those maps stops the write with a message.
    bool writePages(QString& error)
    {
        const std::vector<TfrxReportPage*> pages = report_.Pages();
        QHash<const TfrxReportPage*, int> pageIndex;
        QHash<const TfrxBand*, int> bandIndex;
        for (int p = 0; p < static_cast<int>(pages.size()); ++p) {
            pageIndex.insert(pages[p], p);
            int b = 0;
            for (const auto* band : pages[p]->findChildren<TfrxBand*>(Qt::FindDirectChildrenOnly))
                bandIndex.insert(band, b++);
        }
        xml_.writeStartElement(QStringLiteral("Pages"));
        QByteArray bands;
        for (int i = 0; i < report_.PageCount(); ++i) {
            const report::PreparedPage& prepared = report_.PreparedPage(i);
            const auto page = pageIndex.constFind(prepared.page);
            if (page == pageIndex.constEnd()) {
                error = QStringLiteral("Page %1 stands on no page of the template.").arg(i + 1);
                return false;
            }
            bands.clear();
            for (const report::PlacedBand& placed : prepared.bands) {
                const auto band = bandIndex.constFind(placed.band);
                if (band == bandIndex.constEnd()) {
                    error = QStringLiteral("Page %1 shows a band that the template no longer has.").arg(i + 1);
                    return false;
                }
                // Each placement adds band, record, left and top, and placements are joined by
                // single spaces into one Bands attribute.
                if (!bands.isEmpty())
                    bands.append(' ');
                appendNumber(bands, *band);
                bands.append(' ');
                appendNumber(bands, placed.recNo);
                bands.append(' ');
                appendNumber(bands, placed.left);
                bands.append(' ');
                appendNumber(bands, placed.top);
            }
            xml_.writeStartElement(QStringLiteral("Page"));
            xml_.writeAttribute(QStringLiteral("Template"), QString::number(*page));
            xml_.writeAttribute(QStringLiteral("Bands"), QString::fromLatin1(bands));
            xml_.writeEndElement();
        }
        xml_.writeEndElement();
        return true;
    }

    TfrxReport& report_;
    QXmlStreamWriter xml_;
};

} // namespace

namespace report {

bool writePreparedPages(TfrxReport& report, QIODevice& out, QString& error)
{
    return PreparedWriter(report, out).write(error);
}

} // namespace report
