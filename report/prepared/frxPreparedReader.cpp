// Reads a prepared report file (see frxPrepared.h) in two passes, like a
// template: the first checks that the bytes are well-formed XML within the
// limits (no document type declaration, so no entity is expanded), the
// second builds the template, the stored data sets and the pages, and
// checks that every placement names a band, a record and a position that
// exist. Any fault ends the read; the caller throws the report away.
#include "report/data/frxStoredDataSet.h"
#include "report/engine/frxReport.h"
#include "report/model/frxPage.h"
#include "report/prepared/frxPrepared.h"
#include "report/template/frxXML.h"

#include <QIODevice>
#include <QSet>
#include <QXmlStreamReader>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

using frx::xml::atPosition;

// Ten thousand labels make a file of a few megabytes; the limits only keep
// a hostile file from costing memory or time.
constexpr frx::xml::ReadLimits kPreparedLimits {
    .maxBytes = 256 * 1024 * 1024, .maxDepth = 20, .maxElements = 5'000'000, .maxAttributeLength = 64 * 1024 * 1024
};
// Memory the records and placements may take, whatever the bytes say.
constexpr qsizetype kMaxStoredValues = 5'000'000;
constexpr qsizetype kMaxPlacements = 5'000'000;
// Report pixels: far beyond the largest paper (200 inches) and yet finite.
constexpr float kMaxCoordinate = 1e6F;
// The largest Repeat a Record may give: one Record element with Repeat 1000000 stands for that
// many equal records.
constexpr int kMaxRepeat = 1'000'000;

const QString kRoot = QStringLiteral("TfrxPreparedReport");

// Thrown from any step of the building pass and caught only in read, which adds the reader's
// position, so the message itself carries none.
class Failure {
public:
    explicit Failure(QString message)
        : message(std::move(message))
    {
    }
    QString message;
};

// Succeeds only when from_chars reads the whole text into T: "12" gives 12, but "12x", " 12", an
// empty text or a value outside T's range fail. For float, from_chars also takes "inf" and "nan",
// which readPage refuses on its own.
template <class T> bool parseNumber(QByteArrayView text, T& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

} // namespace

namespace report {

// State of one read: problems_ holds the template's non-fatal problems until the pages are read,
// and storedValues_ and placements_ add up over all data sets and pages, so each limit holds for
// the whole file.
class PreparedReader {
public:
    PreparedReader(TfrxReport& report, QStringList& errors)
        : report_(report)
        , errors_(errors)
    {
    }

    // A stream error can end readDocument's loops without a throw, so it is checked after the try
    // as well; both kinds of message get the position where reading stopped.
    bool read(const QByteArray& bytes)
    {
        QXmlStreamReader xml(bytes);
        try {
            readDocument(xml);
        } catch (const Failure& f) {
            errors_.append(atPosition(xml, f.message));
            return false;
        }
        if (xml.hasError()) {
            errors_.append(atPosition(xml, xml.errorString()));
            return false;
        }
        return true;
    }

private:
    void readDocument(QXmlStreamReader& xml)
    {
        if (!xml.readNextStartElement())
            throw Failure(QStringLiteral("the file is empty"));
        // Only the exact text 1 passes, so "1.0" or a missing Version is refused too.
        if (xml.attributes().value(QStringLiteral("Version")) != u"1")
            throw Failure(QStringLiteral("version %1 of prepared reports is not known (this program reads 1)")
                              .arg(xml.attributes().value(QStringLiteral("Version"))));
        if (!xml.readNextStartElement() || xml.name() != u"TfrxReport")
            throw Failure(QStringLiteral("the template (TfrxReport) must come first"));
        QStringList templateErrors;
        // Errors that make the template unusable go to errors_ at once. The rest wait in problems_
        // and are added only after the pages are read, so a file that fails later reports just its
        // failure.
        if (!readTemplateElement(report_, xml, templateErrors)) {
            errors_.append(templateErrors);
            throw Failure(QStringLiteral("the template cannot be read"));
        }
        problems_ = templateErrors;
        // Once Pages has been read, any further element, a DataSet or a second Pages, ends the
        // read as unexpected.
        bool pages = false;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"DataSet" && !pages)
                readDataSet(xml);
            else if (xml.name() == u"Pages" && !pages) {
                readPages(xml);
                pages = true;
            } else
                throw Failure(QStringLiteral("unexpected element %1").arg(xml.name()));
        }
        // A malformed stream stops the loop; read reports that error, so no second message about
        // missing pages is added here.
        if (xml.hasError())
            return;
        if (!pages)
            throw Failure(QStringLiteral("the file has no pages"));
        errors_.append(problems_);
    }

    void readDataSet(QXmlStreamReader& xml)
    {
        const QString name = xml.attributes().value(QStringLiteral("Name")).toString();
        if (name.isEmpty())
            throw Failure(QStringLiteral("a data set without a name"));
        if (report_.FindDataSet(name))
            throw Failure(QStringLiteral("data set \"%1\" comes twice").arg(name));
        QStringList fields;
        std::vector<std::pair<QVariantList, int>> records;
        while (xml.readNextStartElement()) {
            // Every Field must come before the first Record; a Field after a Record falls to the
            // unexpected-element branch.
            if (xml.name() == u"Field" && records.empty()) {
                fields.append(xml.attributes().value(QStringLiteral("Name")).toString());
                xml.skipCurrentElement();
            } else if (xml.name() == u"Record") {
                // Each record costs at least one unit even without fields, and the limit is
                // checked before the record is parsed: 3 fields and 2 Records add 6.
                storedValues_ += std::max<qsizetype>(1, fields.size());
                if (storedValues_ > kMaxStoredValues)
                    throw Failure(QStringLiteral("too many stored values (maximum %1)").arg(kMaxStoredValues));
                records.push_back(readRecord(xml, static_cast<int>(fields.size())));
            } else
                throw Failure(QStringLiteral("unexpected element %1 in data set \"%2\"").arg(xml.name(), name));
        }
        // The set is built and added to the report only after all its records are read, and a
        // false from AppendRecords ends the read.
        auto ds = std::make_unique<StoredDataSet>(name, fields);
        for (auto& [values, repeat] : records)
            if (!ds->AppendRecords(std::move(values), repeat))
                throw Failure(QStringLiteral("data set \"%1\" has too many records").arg(name));
        report_.storedDataSets_.push_back(std::move(ds));
    }

    // Attributes are V followed by a field index, plus an optional Repeat, and fields not named
    // stay invalid QVariants. With 3 fields, V0 to V2 pass, while V3 or V-1 fail.
    std::pair<QVariantList, int> readRecord(QXmlStreamReader& xml, int fieldCount)
    {
        QVariantList values(fieldCount);
        int repeat = 1;
        for (const QXmlStreamAttribute& a : xml.attributes()) {
            const QStringView name = a.name();
            if (name == u"Repeat") {
                if (!parseNumber(a.value().toLatin1(), repeat) || repeat < 1 || repeat > kMaxRepeat)
                    throw Failure(QStringLiteral("Repeat must be a number from 1 to %1").arg(kMaxRepeat));
                continue;
            }
            int field = -1;
            if (!name.startsWith(u'V') || !parseNumber(name.mid(1).toLatin1(), field) || field < 0
                || field >= fieldCount)
                throw Failure(QStringLiteral("a record has no field %1").arg(name));
            const std::optional<QVariant> value = frx::prepared::textToValue(a.value());
            if (!value)
                throw Failure(QStringLiteral("value of %1 cannot be read").arg(name));
            values[field] = *value;
        }
        xml.skipCurrentElement();
        return { std::move(values), repeat };
    }

    // Numbers the template's pages in Pages() order and each page's direct child bands in
    // findChildren order, once. The writer numbers them the same way, so an index in the file
    // names the same object on both sides.
    void readPages(QXmlStreamReader& xml)
    {
        templatePages_ = report_.Pages();
        for (TfrxReportPage* page : templatePages_)
            bandsOf_.push_back(page->findChildren<TfrxBand*>(Qt::FindDirectChildrenOnly));
        while (xml.readNextStartElement()) {
            if (xml.name() != u"Page")
                throw Failure(QStringLiteral("unexpected element %1 in the pages").arg(xml.name()));
            readPage(xml);
        }
    }

    // Bands is one attribute of space-separated numbers, four per placement: band index on the
    // template page, record, left and top. "0 -1 10 20 1 3 10 60" places band 0 with no record at
    // 10,20 and band 1 showing record 3 at 10,60. A double or trailing space makes an empty part,
    // which fails.
    void readPage(QXmlStreamReader& xml)
    {
        const int number = report_.PageCount() + 1;
        int index = -1;
        if (!parseNumber(xml.attributes().value(QStringLiteral("Template")).toLatin1(), index) || index < 0
            || index >= static_cast<int>(templatePages_.size()))
            throw Failure(QStringLiteral("page %1 names no page of the template").arg(number));
        report::PreparedPage page { templatePages_[index], {} };
        const QList<TfrxBand*>& bands = bandsOf_[index];
        const QByteArray text = xml.attributes().value(QStringLiteral("Bands")).toLatin1();
        // Empty text means no placements; splitting it would give one empty part and fail the
        // group-of-four check.
        const QList<QByteArray> parts = text.isEmpty() ? QList<QByteArray>() : text.split(' ');
        if (parts.size() % 4 != 0)
            throw Failure(QStringLiteral("page %1: the placements are not groups of four numbers").arg(number));
        placements_ += parts.size() / 4;
        if (placements_ > kMaxPlacements)
            throw Failure(QStringLiteral("too many placements (maximum %1)").arg(kMaxPlacements));
        page.bands.reserve(static_cast<std::size_t>(parts.size() / 4));
        for (qsizetype i = 0; i < parts.size(); i += 4) {
            int band = -1;
            int rec = -2;
            float left = 0;
            float top = 0;
            if (!parseNumber(parts[i], band) || !parseNumber(parts[i + 1], rec) || !parseNumber(parts[i + 2], left)
                || !parseNumber(parts[i + 3], top))
                throw Failure(QStringLiteral("page %1: placement %2 is not four numbers").arg(number).arg(i / 4 + 1));
            if (band < 0 || band >= static_cast<int>(bands.size()))
                throw Failure(
                    QStringLiteral("page %1: placement %2 names no band of the template").arg(number).arg(i / 4 + 1));
            // The record is checked before the coordinates, so a placement wrong in both reports
            // the record.
            checkRecord(*bands[band], rec, number);
            // Coordinates must be finite and within plus or minus 1e6; isfinite also catches the
            // inf and nan that parseNumber lets through.
            if (!std::isfinite(left) || !std::isfinite(top) || std::fabs(left) > kMaxCoordinate
                || std::fabs(top) > kMaxCoordinate)
                throw Failure(
                    QStringLiteral("page %1: placement %2 lies outside any paper").arg(number).arg(i / 4 + 1));
            page.bands.push_back({ bands[band], rec, left, top });
        }
        xml.skipCurrentElement();
        report_.prepared_.push_back(std::move(page));
    }

    // A master band over a data set shows one of its records; other bands
    // show none (-1) or the count of a band that repeats without data.
    void checkRecord(TfrxBand& band, int rec, int number)
    {
        auto* master = qobject_cast<TfrxMasterData*>(&band);
        if (master && !master->DataSetName.isEmpty()) {
            // FindDataSet must find the set by the time this page is read, which the order
            // readDocument keeps, DataSet before Pages, allows.
            TfrxDataSet* ds = report_.FindDataSet(master->DataSetName);
            if (!ds)
                throw Failure(QStringLiteral("page %1: band %2 shows data set \"%3\", which the file does not hold")
                                  .arg(number)
                                  .arg(band.objectName(), master->DataSetName));
            // A master band over a data set needs a record index from 0 to RecordCount()-1: with 5
            // records, both 5 and -1 fail.
            if (rec < 0 || rec >= ds->RecordCount())
                throw Failure(QStringLiteral("page %1: band %2 shows record %3 of data set \"%4\", which has %5")
                                  .arg(number)
                                  .arg(band.objectName())
                                  .arg(rec)
                                  .arg(master->DataSetName)
                                  .arg(ds->RecordCount()));
        } else if (rec < -1) {
            // Any other band accepts -1 or any value from 0 up, and only -2 and below fail.
            throw Failure(
                QStringLiteral("page %1: band %2 shows record %3").arg(number).arg(band.objectName()).arg(rec));
        }
    }

    TfrxReport& report_;
    QStringList& errors_;
    QStringList problems_;
    qsizetype storedValues_ = 0;
    qsizetype placements_ = 0;
    std::vector<TfrxReportPage*> templatePages_;
    std::vector<QList<TfrxBand*>> bandsOf_;
};

// The bytes are read within kPreparedLimits and checked for structure and root before
// PreparedReader touches the report; either earlier stage that fails returns false and reports
// through errors.
bool readPreparedPages(TfrxReport& fresh, QIODevice& in, QStringList& errors)
{
    const QString what = QStringLiteral("prepared report");
    const std::optional<QByteArray> bytes = frx::xml::readAllBounded(in, kPreparedLimits, what, errors);
    if (!bytes)
        return false;
    if (const QString fatal = frx::xml::checkStructure(*bytes, kRoot, what, kPreparedLimits); !fatal.isEmpty()) {
        errors.append(fatal);
        return false;
    }
    return PreparedReader(fresh, errors).read(*bytes);
}

} // namespace report
