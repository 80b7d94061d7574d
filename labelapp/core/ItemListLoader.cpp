#include "labelapp/core/ItemListLoader.h"

#include "labelapp/core/ItemList.h"
#include "labelapp/core/LabelError.h"
#include "labelapp/core/NumberText.h"
#include "platform/system/AnsiCodePage.h"
#include "platform/system/CodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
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
    // adds no empty line. Lines are read one at a time: a list of them all
    // would cost as much as the rows.
    template <class Char> class LineReader {
    public:
        explicit LineReader(std::basic_string_view<Char> text)
            : text_(text)
        {
        }

        bool next(std::basic_string_view<Char>& line)
        {
            if (pos_ >= text_.size())
                return false;
            std::size_t i = pos_;
            while (i < text_.size() && text_[i] != Char('\r') && text_[i] != Char('\n'))
                ++i;
            line = text_.substr(pos_, i - pos_);
            if (i < text_.size())
                i += (text_[i] == Char('\r') && i + 1 < text_.size() && text_[i + 1] == Char('\n')) ? 2 : 1;
            pos_ = i;
            return true;
        }

    private:
        std::basic_string_view<Char> text_;
        std::size_t pos_ = 0;
    };

    template <class Char> std::size_t lineCount(std::basic_string_view<Char> text)
    {
        LineReader<Char> reader(text);
        std::basic_string_view<Char> line;
        std::size_t count = 0;
        while (reader.next(line))
            ++count;
        return count;
    }

    // A NUL ends the text. Said when it cuts lines off: the number of the
    // line it stands on, or 0 when nothing but NULs and breaks follows it.
    template <class Char> std::size_t lineCutByNul(std::basic_string_view<Char> text)
    {
        const std::size_t nul = text.find(Char(0));
        if (nul == text.npos)
            return 0;
        const auto rest = text.substr(nul);
        if (std::all_of(
                rest.begin(), rest.end(), [](Char c) { return c == Char(0) || c == Char('\r') || c == Char('\n'); }))
            return 0;
        const auto before = text.substr(0, nul);
        const bool atLineStart = before.empty() || before.back() == Char('\r') || before.back() == Char('\n');
        return lineCount(before) + (atLineStart ? 1 : 0);
    }

    void warnOfNulLine(std::size_t line, QStringList* warnings)
    {
        if (warnings && line != 0)
            *warnings << QStringLiteral("line %1 of the item list holds a NUL character: the list ends there, the "
                                        "lines after it are not read")
                             .arg(line);
    }

    template <class Char> void warnOfNul(std::basic_string_view<Char> text, QStringList* warnings)
    {
        if (warnings)
            warnOfNulLine(lineCutByNul(text), warnings);
    }

    // Values at the tabs; nothing after a final tab is no value, and an
    // empty line has no values at all.
    template <class Char>
    void splitValues(std::basic_string_view<Char> line, std::vector<std::basic_string_view<Char>>& values)
    {
        values.clear();
        if (line.empty())
            return;
        std::size_t start = 0;
        for (std::size_t tab = line.find(Char('\t')); tab != line.npos; tab = line.find(Char('\t'), start)) {
            values.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        if (start < line.size())
            values.push_back(line.substr(start));
    }

    // --- values in the two kinds of text

    // ANSI text is what it is; Unicode text may hold characters the code
    // page does not have, which become its default character.
    std::string_view ansiBytes(std::string_view ansi, bool* replaced)
    {
        *replaced = false;
        return ansi;
    }
    std::string ansiBytes(std::u16string_view text, bool* replaced) { return platform::toAnsi(text, replaced); }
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

    // Bytes the ANSI form of a line's values may take at most.
    std::size_t ansiBound(std::string_view line) { return line.size(); }
    std::size_t ansiBound(std::u16string_view line) { return 2 * line.size(); }

    template <class Char>
    void fillRow(ItemRow& row, const std::vector<std::basic_string_view<Char>>& values,
        const std::vector<std::optional<ItemField>>& columns, char16_t decimalSeparator)
    {
        for (std::size_t n = 0; n < values.size(); ++n) {
            if (n >= columns.size())
                throw LabelError("List index out of bounds (" + std::to_string(n) + ")");
            if (!columns[n] || values[n].empty())
                continue;
            const ItemField field = *columns[n];
            if (isTextField(field)) {
                bool replaced = false;
                row.setText(field, ansiBytes(values[n], &replaced));
                if (field == ItemField::barcode)
                    row.setBarcodeLostCharacters(replaced);
                continue;
            }
            const std::u16string number = utf16(values[n]);
            const std::optional<double> value = parseDecimalNumber(number, decimalSeparator);
            if (!value)
                throw LabelError("'" + platform::utf16ToUtf8(number)
                    + "' is not a valid floating point value for field '" + std::string(itemFieldName(field)) + "'");
            row.setNumber(field, *value);
        }
    }

    // The header and the rows from any source of lines; `reserve` hears the
    // header line's length before the first row.
    template <class Char, class Lines, class Target, class Reserve>
    void loadLines(Target& list, Lines& lines, char16_t decimalSeparator, const Reserve& reserve)
    {
        std::basic_string_view<Char> line;
        if (!lines.next(line))
            return;
        list.clear();
        std::vector<std::basic_string_view<Char>> values;
        std::vector<std::optional<ItemField>> columns;
        splitValues(line, values);
        for (const auto& name : values)
            columns.push_back(matchField(name));
        reserve(line.size());
        while (lines.next(line)) {
            splitValues(line, values);
            ItemRow row;
            try {
                fillRow(row, values, columns, decimalSeparator);
            } catch (const LabelError&) {
                // The values to the left of the failing one stay, unsaved.
                list.appendPendingRow(row);
                throw;
            }
            list.appendRow(row);
        }
    }

    template <class Char, class Target>
    void load(Target& list, std::basic_string_view<Char> text, char16_t decimalSeparator)
    {
        text = untilNul(text);
        LineReader<Char> lines(text);
        loadLines<Char>(list, lines, decimalSeparator, [&](std::size_t header) {
            if constexpr (std::is_same_v<Target, ItemList>) {
                const std::size_t rows = lineCount(text) - 1;
                list.reserve(static_cast<int>(std::min<std::size_t>(rows, std::numeric_limits<int>::max())),
                    ansiBound(text.substr(std::min(header, text.size()))));
            }
        });
    }

    template <class Target>
    void loadBytes(Target& list, std::string_view bytes, QStringList* warnings, char16_t decimalSeparator)
    {
        const auto startsWith = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
        if (startsWith("\xEF\xBB\xBF")) {
            warnOfNul(bytes.substr(3), warnings);
            const std::string_view utf8 = untilNul(bytes.substr(3));
            const std::u16string text = platform::utf8ToUtf16(utf8);
            load(list, std::u16string_view(text), decimalSeparator);
        } else if (startsWith("\xFF\xFE") || startsWith("\xFE\xFF")) {
            const std::u16string text = decodeUtf16(bytes.substr(2), bytes[0] == '\xFE');
            warnOfNul(std::u16string_view(text), warnings);
            load(list, std::u16string_view(text), decimalSeparator);
        } else {
            warnOfNul(bytes, warnings);
            load(list, bytes, decimalSeparator);
        }
    }

    [[noreturn]] void cannotOpen(const QString& fileName, const QFile& file)
    {
        throw LabelError(QStringLiteral("Cannot open file \"%1\". %2")
                             .arg(QFileInfo(fileName).absoluteFilePath(), file.errorString())
                             .toStdString());
    }

    bool hasByteOrderMark(std::string_view start)
    {
        return start.substr(0, 3) == "\xEF\xBB\xBF" || start.substr(0, 2) == "\xFF\xFE"
            || start.substr(0, 2) == "\xFE\xFF";
    }

    // The lines of an ANSI file read a block at a time, as LineReader gives
    // them from the whole text cut at its first NUL. Past the NUL it goes on
    // reading only to tell whether anything but NULs and breaks follows.
    class FileLines {
    public:
        FileLines(QFile& file, const QString& fileName)
            : file_(file)
            , fileName_(fileName)
        {
        }

        bool next(std::string_view& line)
        {
            if (ended_)
                return false;
            for (;;) {
                std::size_t i = pos_;
                while (i < buffer_.size() && buffer_[i] != '\r' && buffer_[i] != '\n' && buffer_[i] != '\0')
                    ++i;
                if (i < buffer_.size() && buffer_[i] == '\0') {
                    ended_ = true;
                    nulLine_ = lines_ + 1;
                    afterNul_ = i;
                    if (i == pos_)
                        return false;
                    return take(line, i, i);
                }
                // A CR at the end of what is read may be half of a CR LF.
                const bool complete = i + 1 < buffer_.size() || (i < buffer_.size() && buffer_[i] == '\n');
                if (complete || (i < buffer_.size() && eof_)) {
                    const bool crlf = buffer_[i] == '\r' && i + 1 < buffer_.size() && buffer_[i + 1] == '\n';
                    return take(line, i, i + (crlf ? 2 : 1));
                }
                if (eof_) {
                    ended_ = true;
                    if (pos_ == buffer_.size())
                        return false;
                    return take(line, buffer_.size(), buffer_.size());
                }
                readMore();
            }
        }

        // The line a NUL cut the text at, when anything but NULs and line
        // breaks follows it; else 0. Reads the rest of the file.
        std::size_t lineCutByNul()
        {
            while (next(line_)) { }
            if (nulLine_ == 0)
                return 0;
            for (std::size_t from = afterNul_;; from = 0) {
                if (buffer_.find_first_not_of(std::string_view("\0\r\n", 3), from) != std::string::npos)
                    return nulLine_;
                if (eof_)
                    return 0;
                buffer_.clear();
                pos_ = 0;
                readMore();
            }
        }

    private:
        bool take(std::string_view& line, std::size_t end, std::size_t next)
        {
            line = std::string_view(buffer_).substr(pos_, end - pos_);
            pos_ = next;
            ++lines_;
            return true;
        }

        void readMore()
        {
            // What was handed out is no longer looked at.
            buffer_.erase(0, pos_);
            afterNul_ -= std::min(afterNul_, pos_);
            pos_ = 0;
            const std::size_t had = buffer_.size();
            buffer_.resize(had + kBlock);
            const qint64 n = file_.read(buffer_.data() + had, kBlock);
            if (n < 0)
                cannotOpen(fileName_, file_);
            buffer_.resize(had + static_cast<std::size_t>(n));
            eof_ = n == 0;
        }

        static constexpr qint64 kBlock = 1 << 20;
        QFile& file_;
        const QString& fileName_;
        std::string buffer_;
        std::size_t pos_ = 0;
        std::size_t lines_ = 0;
        std::size_t nulLine_ = 0;
        std::size_t afterNul_ = 0;
        bool eof_ = false;
        bool ended_ = false;
        std::string_view line_;
    };

} // namespace

void ItemListLoader::loadRows(ItemRowSink& sink, const QString& fileName, QStringList* warnings) const
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        cannotOpen(fileName, file);
    const QByteArray start = file.peek(3);
    if (hasByteOrderMark(std::string_view(start.constData(), static_cast<std::size_t>(start.size())))) {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            cannotOpen(fileName, file);
        loadBytes(sink, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), warnings,
            decimalSeparator_);
        return;
    }
    FileLines lines(file, fileName);
    // The NUL's warning comes before a failing row's error, as with the
    // whole text, which is looked at before any row.
    const auto warn = [&] { warnOfNulLine(lines.lineCutByNul(), warnings); };
    try {
        loadLines<char>(sink, lines, decimalSeparator_, [](std::size_t) {});
    } catch (const LabelError&) {
        warn();
        throw;
    }
    warn();
}

void ItemListLoader::loadFromBytes(ItemList& list, std::string_view bytes, QStringList* warnings) const
{
    loadBytes(list, bytes, warnings, decimalSeparator_);
}

void ItemListLoader::loadFromFile(ItemList& list, const QString& fileName, QStringList* warnings) const
{
    QFile file(fileName);
    QByteArray bytes;
    bool ok = file.open(QIODevice::ReadOnly);
    if (ok) {
        bytes = file.readAll();
        ok = file.error() == QFileDevice::NoError;
    }
    if (!ok)
        cannotOpen(fileName, file);
    loadFromBytes(list, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), warnings);
}

} // namespace labelapp
