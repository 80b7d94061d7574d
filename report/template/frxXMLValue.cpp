/*
 * Converts the published properties of template objects to attribute text and back, and decides
 * which properties a template carries at all. kindOf sorts each property as a value, a nested
 * options object or a skipped reference, and nestedObject relies on it. valueToText and
 * textToValue check for an enumeration first, then switch on the metatype id, and fall back to
 * QVariant's string conversion. Enumerations pass through their int storage and QMetaEnum key
 * names. isXmlText checks that the resulting text is legal in XML 1.0.
 */
#include "report/template/frxXMLValue.h"

#include "report/data/frxDataSet.h"
#include "report/model/frxClass.h"

#include <QLocale>
#include <QMetaEnum>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace frx::xml {

namespace {

    // Data sets and other template objects are linked by name (DataSetName),
    // never stored through a pointer property.
    bool isReference(const QMetaObject* type)
    {
        // A null type, as for a pointer whose metatype has no meta-object, is not a reference.
        return type
            && (type->inherits(&TfrxDataSet::staticMetaObject) || type->inherits(&TfrxComponent::staticMetaObject));
    }

    QObject* objectIn(const QVariant& value)
    {
        // Only a variant holding a QObject-derived pointer yields an object; any other storage
        // gives null instead of being reinterpreted.
        if (!(value.metaType().flags() & QMetaType::PointerToQObject))
            return nullptr;
        // The variant stores the pointer itself, so its data is read as a QObject*.
        return *static_cast<QObject* const*>(value.constData());
    }

    // Enumerations and flags travel as their int-sized storage, so scoped
    // enumerations (enum class) need no conversion registered.
    std::optional<int> enumToInt(const QVariant& value)
    {
        // Int-sized metatypes are read as raw bits; any other size needs a registered int
        // conversion, and without one the result is nullopt.
        if (value.metaType().sizeOf() == sizeof(int)) {
            int raw = 0;
            std::memcpy(&raw, value.constData(), sizeof raw);
            return raw;
        }
        bool ok = false;
        const int raw = value.toInt(&ok);
        return ok ? std::optional<int>(raw) : std::nullopt;
    }

    std::optional<QVariant> intToEnum(QMetaType type, int raw)
    {
        // The raw int's bytes become a variant of the enum's own metatype, so 5 is held as that
        // type rather than as an int.
        if (type.sizeOf() == sizeof(int))
            return QVariant(type, &raw);
        QVariant value(raw);
        if (value.convert(type))
            return value;
        return std::nullopt;
    }

    bool isIdentifier(QStringView text)
    {
        // Only ASCII letters, digits and underscore pass, so separators, spaces, scoped names and
        // characters that toLatin1 would turn into '?' never reach keyToValue.
        if (text.isEmpty())
            return false;
        for (QChar c : text)
            if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'_')
                return false;
        return true;
    }

    std::optional<int> keyValue(const QMetaEnum& e, QStringView key)
    {
        if (!isIdentifier(key))
            return std::nullopt;
        bool ok = false;
        const int raw = e.keyToValue(key.toLatin1().constData(), &ok);
        return ok ? std::optional<int>(raw) : std::nullopt;
    }

    std::optional<QString> enumToText(const QMetaProperty& property, const QVariant& value)
    {
        const std::optional<int> raw = enumToInt(value);
        if (!raw)
            return std::nullopt;
        const QMetaEnum e = property.enumerator();
        if (!e.isFlag()) {
            const char* key = e.valueToKey(*raw);
            return key ? std::optional<QString>(QString::fromLatin1(key)) : std::nullopt;
        }
        // valueToKeys joins names with '|'; the template uses commas, so "A|B" becomes "A,B".
        QString keys = QString::fromLatin1(e.valueToKeys(*raw));
        keys.replace(u'|', u',');
        // Bits without a name would be lost on the way back.
        int back = 0;
        // The names are turned back into bits. With keys 1 and 2 only, raw 5 gives "A", back is 1,
        // not 5, so nullopt and the attribute is omitted.
        for (QStringView key : QStringView(keys).split(u',', Qt::SkipEmptyParts))
            back |= keyValue(e, key).value_or(0);
        if (back != *raw)
            return std::nullopt;
        return keys;
    }

    std::optional<QVariant> textToEnum(const QMetaProperty& property, const QString& text, QString& why)
    {
        const QMetaEnum e = property.enumerator();
        int raw = 0;
        if (e.isFlag()) {
            // Files of the Windows program's designer store a set as its number, or
            // as names in brackets.
            bool numeric = false;
            // A plain number such as "13" takes the numeric path; negative or non-numeric text
            // falls through to names.
            const uint bits = text.trimmed().toUInt(&numeric);
            if (numeric) {
                // Unnamed bits are dropped: with keys 1, 2 and 4, text "13" stores 13 & 7 = 5.
                int known = 0;
                for (int k = 0; k < e.keyCount(); ++k)
                    known |= e.value(k);
                return intToEnum(property.metaType(), static_cast<int>(bits) & known);
            }
            QStringView names = QStringView(text).trimmed();
            // "[A, B]" becomes "A, B", and each name is trimmed after splitting; "[]" or empty
            // text gives 0.
            if (names.startsWith(u'[') && names.endsWith(u']'))
                names = names.mid(1, names.size() - 2);
            for (QStringView key : names.split(u',', Qt::SkipEmptyParts)) {
                const std::optional<int> bit = keyValue(e, key.trimmed());
                if (!bit) {
                    why = QStringLiteral("not a name of %1").arg(QLatin1String(e.enumName()));
                    return std::nullopt;
                }
                raw |= *bit;
            }
        } else {
            // A plain enumeration takes the text as it stands, untrimmed, so " Left" is refused.
            const std::optional<int> v = keyValue(e, text);
            if (!v) {
                why = QStringLiteral("not a name of %1").arg(QLatin1String(e.enumName()));
                return std::nullopt;
            }
            raw = *v;
        }
        return intToEnum(property.metaType(), raw);
    }

    // Shortest digits that parse back to the same double, e.g. 0.1 gives "0.1".
    QString doubleToText(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

    // Shortest as a float: through double it would carry the float's binary
    // tail ("0.10000000149011612").
    QString floatToText(float v)
    {
        // to_chars without a precision writes the shortest float round-trip form, so 0.1f gives
        // "0.1".
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
        return QString::fromLatin1(buffer, result.ptr - buffer);
    }

} // namespace

PropertyKind kindOf(const QMetaProperty& property, const QObject* owner)
{
    // A property that is not stored is skipped even if writable.
    if (!property.isStored())
        return PropertyKind::Skipped;
    // Pointer properties are references when the declared type is one, or when the object
    // currently held is one; with no owner only the declared type decides, and a null pointer
    // still counts as Nested.
    if (property.metaType().flags() & QMetaType::PointerToQObject) {
        if (isReference(property.metaType().metaObject()))
            return PropertyKind::Skipped;
        const QObject* object = owner ? objectIn(property.read(owner)) : nullptr;
        return object && isReference(object->metaObject()) ? PropertyKind::Skipped : PropertyKind::Nested;
    }
    // Plain values need a setter, since the reader must assign them back.
    return property.isWritable() ? PropertyKind::Value : PropertyKind::Skipped;
}

bool isColorProperty(const QMetaProperty& property)
{
    // Both conditions are required: an int "FillColor" qualifies, a uint or a "Colour" name does
    // not.
    return property.metaType().id() == QMetaType::Int && QByteArray(property.name()).endsWith("Color");
}

QObject* nestedObject(const QMetaProperty& property, const QObject* owner)
{
    // Going through kindOf means a property holding a data set or component returns null even
    // though it holds an object.
    if (kindOf(property, owner) != PropertyKind::Nested)
        return nullptr;
    return objectIn(property.read(owner));
}

std::optional<QString> valueToText(const QMetaProperty& property, const QVariant& value)
{
    // Enumeration metatypes have ids outside the switch below, so they must be caught first.
    if (property.isEnumType())
        return enumToText(property, value);
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        // Written capitalised; textToValue accepts any case and also 1 or 0.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
        return doubleToText(value.toDouble());
    case QMetaType::Float:
        return floatToText(value.toFloat());
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QStringList:
        return value.toStringList().join(u'\n');
    case QMetaType::QByteArray:
        // Base64 output is ASCII, so the Latin-1 conversion keeps it intact.
        return QString::fromLatin1(value.toByteArray().toBase64());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Integers are written as plain decimal text.
        return value.toString();
    default:
        break;
    }
    // Only types convertible both ways are written, so textToValue's default branch can read the
    // text back.
    if (QMetaType::canConvert(value.metaType(), QMetaType::fromType<QString>())
        && QMetaType::canConvert(QMetaType::fromType<QString>(), value.metaType()))
        return value.toString();
    return std::nullopt;
}

std::optional<QVariant> textToValue(const QMetaProperty& property, const QString& text, QString& why)
{
    if (property.isEnumType())
        return textToEnum(property, text, why);
    bool ok = false;
    switch (property.metaType().id()) {
    case QMetaType::Bool:
        // Compared whole and untrimmed: " true" is refused.
        if (text.compare(u"true", Qt::CaseInsensitive) == 0 || text == u"1")
            return QVariant(true);
        if (text.compare(u"false", Qt::CaseInsensitive) == 0 || text == u"0")
            return QVariant(false);
        why = QStringLiteral("not True or False");
        return std::nullopt;
    case QMetaType::Int: {
        // Text that is not an integer, or is out of the type's range, sets ok false and breaks to
        // the shared message at the end.
        const int v = text.toInt(&ok);
        if (ok)
            return QVariant(v);
        break;
    }
    case QMetaType::UInt: {
        const uint v = text.toUInt(&ok);
        if (ok)
            return QVariant(v);
        break;
    }
    case QMetaType::LongLong: {
        const qlonglong v = text.toLongLong(&ok);
        if (ok)
            return QVariant(v);
        break;
    }
    case QMetaType::ULongLong: {
        const qulonglong v = text.toULongLong(&ok);
        if (ok)
            return QVariant(v);
        break;
    }
    case QMetaType::Double: {
        // Infinities and NaN would reach the layout's arithmetic; no
        // template needs them.
        const double v = text.toDouble(&ok);
        if (ok && std::isfinite(v))
            return QVariant(v);
        break;
    }
    case QMetaType::Float: {
        const double v = text.toDouble(&ok);
        // The range check comes before the narrowing cast, so only values a float can hold are
        // cast; 1e39 is refused.
        if (ok && std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max())
            return QVariant(static_cast<float>(v));
        break;
    }
    case QMetaType::QString:
        return QVariant(text);
    case QMetaType::QStringList:
        // Empty text maps to an empty list, not split's single empty item.
        return QVariant(text.isEmpty() ? QStringList() : text.split(u'\n'));
    case QMetaType::QByteArray: {
        auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded) // a character beyond Latin-1 turns into '?', which is no base64
            return QVariant(*decoded);
        why = QStringLiteral("not base64");
        return std::nullopt;
    }
    default: {
        // Other types go through QVariant's conversion from QString, which fails when none is
        // registered.
        QVariant v(text);
        if (v.convert(property.metaType()))
            return v;
        why = QStringLiteral("not a %1").arg(QLatin1String(property.typeName()));
        return std::nullopt;
    }
    }
    // Reached only through the numeric cases' breaks.
    why = QStringLiteral("not a number of type %1").arg(QLatin1String(property.typeName()));
    return std::nullopt;
}

bool isXmlText(const QString& text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // A high surrogate must be followed by a low one, and the pair is consumed as one
        // character; a lone surrogate of either kind is refused.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
                ++i;
                continue;
            }
            return false;
        }
        if (QChar::isLowSurrogate(c))
            return false;
        // Controls below 0x20 other than tab, LF and CR, and U+FFFE and U+FFFF, are outside XML
        // 1.0, e.g. "a\x01" returns false.
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
    }
    return true;
}

} // namespace frx::xml
