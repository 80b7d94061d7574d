#pragma once
// Published property values as template attribute text and back, shared by
// the template reader and writer so both agree on every type: enumerations
// by key name, flags as names joined by commas, bools True/False, doubles in
// the shortest form that reads back exactly, string lists one item a line,
// byte arrays as base64.
#include <QMetaProperty>
#include <QString>
#include <QVariant>
#include <optional>

class QObject;

namespace frx::xml {

// How a property takes part in a template.
enum class PropertyKind {
    Value, // written as one attribute
    Nested, // an options object (Font, Frame, BarProperties): its own properties are dotted
    Skipped, // a reference to another object, or not stored/writable
};

[[nodiscard]] PropertyKind kindOf(const QMetaProperty& property, const QObject* owner);
// A colour of the platform (0x00BBGGRR): an int property named "...Color".
[[nodiscard]] bool isColorProperty(const QMetaProperty& property);

// The options object behind a Nested property, or null.
[[nodiscard]] QObject* nestedObject(const QMetaProperty& property, const QObject* owner);

// Attribute text of the property's current value; nullopt when the value
// has no text form that reads back.
[[nodiscard]] std::optional<QString> valueToText(const QMetaProperty& property, const QVariant& value);

// Value for the property from attribute text; on failure nullopt and `why`
// says what the text should have been.
[[nodiscard]] std::optional<QVariant> textToValue(const QMetaProperty& property, const QString& text, QString& why);

// Text that XML 1.0 can carry: a character outside its range would be
// dropped or make the file unreadable.
[[nodiscard]] bool isXmlText(const QString& text);

} // namespace frx::xml
