#include "labelapp/core/ItemListLoader.h"

#include "labelapp/core/ItemList.h"
#include "labelapp/core/LabelError.h"
#include "labelapp/core/NumberText.h"
#include "platform/AnsiCodePage.h"
#include "platform/CodePage.h"

#include <QFile>
#include <QFileInfo>
#include <optional>
#include <string>
#include <vector>

namespace labelapp {

namespace {

    // --- the text and its lines

    std::u16string decodeUtf16(std::string_view bytes, bool bigEndian)
    {
        std::u16string text;
        text.reserve(bytes.size() / 2 + 1);
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
            const auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
            text += static_cast<char16_t>(hi << 8 | lo);
        }
        if (bytes.size() % 2 != 0)
            text += u'\uFFFD'; // half a character at the end
        return text;
    }

    template <class Char> std::basic_string_view<Char> untilNul(std::basic_string_view<Char> text)
    {
        return text.substr(0, text.find(Char(0)));
    }

    // CR LF, a lone LF and a lone CR end a line; a break at the very end
    // adds no empty line.
    template <class Char> std::vector<std::basic_string_view<Char>> splitLines(std::basic_string_view<Char> text)
    {
        std::vector<std::basic_string_view<Char>> lines;
        std::size_t start = 0;
        std::size_t i = 0;
        while (i < text.size()) {
            const Char c = text[i];
            if (c != Char('\r') && c != Char('\n')) {
                ++i;
                continue;
            }
            lines.push_back(text.substr(start, i - start));
            i += (c == Char('\r') && i + 1 < text.size() && text[i + 1] == Char('\n')) ? 2 : 1;
            start = i;
        }
        if (start < text.size())
            lines.push_back(text.substr(start));
        return lines;
    }

    // Values at the tabs; nothing after a final tab is no value, and an
    // empty line has no values at all.
    template <class Char> std::vector<std::basic_string_view<Char>> splitValues(std::basic_string_view<Char> line)
    {
        std::vector<std::basic_string_view<Char>> values;
        if (line.empty())
            return values;
        std::size_t start = 0;
        for (std::size_t tab = line.find(Char('\t')); tab != line.npos; tab = line.find(Char('\t'), start)) {
            values.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        if (start < line.size())
            values.push_back(line.substr(start));
        return values;
    }

    // --- values in the two kinds of text

    std::string ansiBytes(std::string_view ansi) { return std::string(ansi); }
    std::string ansiBytes(std::u16string_view text) { return platform::toAnsi(text); }
    std::u16string utf16(std::string_view ansi) { return platform::fromAnsi(ansi); }
    std::u16string utf16(std::u16string_view text) { return std::u16string(text); }

    template <class Char> std::optional<ItemField> matchField(std::basic_string_view<Char> name)
    {
        for (int f = 0; f < kItemFieldCount; ++f) {
            const std::string_view field = itemFieldName(static_cast<ItemField>(f));
            if (name.size() != field.size())
                continue;
            bool same = true;
            for (std::size_t i = 0; i < name.size() && same; ++i) {
                Char c = name[i];
                if (c >= Char('A') && c <= Char('Z'))
                    c = static_cast<Char>(c - Char('A') + Char('a'));
                same = c == static_cast<Char>(field[i]);
            }
            if (same)
                return static_cast<ItemField>(f);
        }
        return std::nullopt;
    }

    template <class Char> void load(ItemList& list, std::basic_string_view<Char> text, char16_t decimalSeparator)
    {
        const auto lines = splitLines(untilNul(text));
        if (lines.empty())
            return;
        list.clear();
        std::vector<std::optional<ItemField>> columns;
        for (const auto& name : splitValues(lines[0]))
            columns.push_back(matchField(name));
        for (std::size_t l = 1; l < lines.size(); ++l) {
            const auto values = splitValues(lines[l]);
            list.appendPendingRow();
            for (std::size_t n = 0; n < values.size(); ++n) {
                if (n >= columns.size())
                    throw LabelError("List index out of bounds (" + std::to_string(n) + ")");
                if (!columns[n] || values[n].empty())
                    continue;
                const ItemField field = *columns[n];
                if (isTextField(field)) {
                    list.setPendingValue(field, ansiBytes(values[n]));
                    continue;
                }
                const std::u16string number = utf16(values[n]);
                const std::optional<double> value = parseDecimalNumber(number, decimalSeparator);
                if (!value)
                    throw LabelError("'" + platform::utf16ToUtf8(number)
                        + "' is not a valid floating point value for field '" + std::string(itemFieldName(field))
                        + "'");
                list.setPendingValue(field, *value);
            }
            list.savePending();
        }
    }

} // namespace

void ItemListLoader::loadFromBytes(ItemList& list, std::string_view bytes) const
{
    const auto startsWith = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    if (startsWith("\xEF\xBB\xBF")) {
        const std::string_view utf8 = untilNul(bytes.substr(3));
        const std::u16string text = platform::utf8ToUtf16(utf8);
        load(list, std::u16string_view(text), decimalSeparator_);
    } else if (startsWith("\xFF\xFE") || startsWith("\xFE\xFF")) {
        const std::u16string text = decodeUtf16(bytes.substr(2), bytes[0] == '\xFE');
        load(list, std::u16string_view(text), decimalSeparator_);
    } else {
        load(list, bytes, decimalSeparator_);
    }
}

void ItemListLoader::loadFromFile(ItemList& list, const QString& fileName) const
{
    QFile file(fileName);
    QByteArray bytes;
    bool ok = file.open(QIODevice::ReadOnly);
    if (ok) {
        bytes = file.readAll();
        ok = file.error() == QFileDevice::NoError;
    }
    if (!ok)
        throw LabelError(QStringLiteral("Cannot open file \"%1\". %2")
                             .arg(QFileInfo(fileName).absoluteFilePath(), file.errorString())
                             .toStdString());
    loadFromBytes(list, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace labelapp
