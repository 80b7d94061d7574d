#pragma once
// Messages quote what the item list and the templates hold, and those bytes
// come from outside: an escape sequence among them would reach the
// terminal, or a box, as a command instead of text. Every control character
// (C0, DEL and C1) but the line break and the tab, which separate lines and
// columns, shows as \xHH instead; the rest of the text stays as it is.
#include <QString>

namespace platform {

[[nodiscard]] inline QString printableText(const QString& text)
{
    const auto control = [](char16_t c) { return (c < 0x20 && c != u'\n' && c != u'\t') || (c >= 0x7f && c <= 0x9f); };
    qsizetype i = 0;
    while (i < text.size() && !control(text[i].unicode()))
        ++i;
    if (i == text.size())
        return text;
    QString out = text.left(i);
    out.reserve(text.size() + 8);
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (control(c))
            out += QStringLiteral("\\x%1").arg(static_cast<unsigned>(c), 2, 16, QLatin1Char('0'));
        else
            out += text[i];
    }
    return out;
}

} // namespace platform
