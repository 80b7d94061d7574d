// Values of stored records as attribute text, typed, so that a display
// format sees the same number, date or text after the file is read back.
#include "report/prepared/frxPrepared.h"
#include "report/template/frxXMLValue.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

// Text that XML can carry goes as s: and the text. Anything else goes as u: and the base64 of its
// UTF-16 code units in host byte order, which textToValue's u branch turns back. "ab" becomes
// s:ab.
QString textValue(const QString& s)
{
    if (frx::xml::isXmlText(s))
        return QStringLiteral("s:") + s;
    // Raw UTF-16, so even a lone surrogate comes back as it was.
    const QByteArray raw(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    return QStringLiteral("u:") + QString::fromLatin1(raw.toBase64());
}

} // namespace

// The prefix before the colon keeps the type, so textToValue gives back a bool, integer, double,
// date, time or date-time. An invalid or null value gives empty text, which the writer leaves out.
QString frx::prepared::valueToText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("b:1") : QStringLiteral("b:0");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
        return QStringLiteral("i:") + QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
        // Unsigned values above the largest qlonglong would not survive toLongLong, so they go as
        // f: doubles, which are exact only up to 2^53.
        if (value.toULongLong() <= static_cast<qulonglong>(std::numeric_limits<qlonglong>::max()))
            return QStringLiteral("i:") + QString::number(value.toLongLong());
        return QStringLiteral("f:") + QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Double:
    case QMetaType::Float:
        return QStringLiteral("f:") + QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return QStringLiteral("d:") + value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return QStringLiteral("t:") + value.toTime().toString(Qt::ISODateWithMs);
    case QMetaType::QDateTime:
        return QStringLiteral("dt:") + value.toDateTime().toString(Qt::ISODateWithMs);
    default:
        // Every other type, QString included, is stored as its toString text, so it reads back as
        // a string.
        return textValue(value.toString());
    }
}

// Splits at the first colon; no colon, an unknown prefix or an unreadable body gives nullopt. i:
// values that fit an int come back as int and the rest as qlonglong: i:5 is int 5, and
// i:5000000000 is a qlonglong.
std::optional<QVariant> frx::prepared::textToValue(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const QStringView type = text.left(colon);
    const QStringView body = text.mid(colon + 1);
    bool ok = false;
    if (type == u"s")
        return QVariant(body.toString());
    if (type == u"u") {
        // Stray characters abort the decoding, and an odd byte count cannot hold whole UTF-16
        // units.
        const auto decoded = QByteArray::fromBase64Encoding(body.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.size() % 2 != 0)
            return std::nullopt;
        return QVariant(
            QString(reinterpret_cast<const QChar*>(decoded.decoded.constData()), decoded.decoded.size() / 2));
    }
    if (type == u"i") {
        const qlonglong v = body.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return QVariant(static_cast<int>(v));
        return QVariant(v);
    }
    if (type == u"f") {
        const double v = body.toDouble(&ok);
        return ok ? std::optional<QVariant>(QVariant(v)) : std::nullopt;
    }
    if (type == u"b") {
        // Only 1 and 0 are read as bools, so "true" fails.
        if (body == u"1" || body == u"0")
            return QVariant(body == u"1");
        return std::nullopt;
    }
    if (type == u"d") {
        const QDate d = QDate::fromString(body.toString(), Qt::ISODate);
        return d.isValid() ? std::optional<QVariant>(QVariant(d)) : std::nullopt;
    }
    if (type == u"t") {
        const QTime t = QTime::fromString(body.toString(), Qt::ISODateWithMs);
        return t.isValid() ? std::optional<QVariant>(QVariant(t)) : std::nullopt;
    }
    if (type == u"dt") {
        const QDateTime dt = QDateTime::fromString(body.toString(), Qt::ISODateWithMs);
        return dt.isValid() ? std::optional<QVariant>(QVariant(dt)) : std::nullopt;
    }
    return std::nullopt;
}
