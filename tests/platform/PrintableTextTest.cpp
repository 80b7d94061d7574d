// Messages quote outside bytes; what reaches a terminal must be text.
#include "platform/qtcore/PrintableText.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintableText, ControlCharactersShowEscapedAndTheRestStays)
{
    // Escape, bell, carriage return, backspace, NUL, DEL and the C1 characters U+009B and U+0085
    // come out as a backslash, x and two lower-case hex digits. Tab, newline, non-ASCII letters
    // and backslashes pass through unchanged.
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        { QStringLiteral("plain 'x1' \u00e9\u20ac C:\\labels"), QStringLiteral("plain 'x1' \u00e9\u20ac C:\\labels") },
        { QStringLiteral("'\x1b[31mred\x1b[0m'"), QStringLiteral("'\\x1b[31mred\\x1b[0m'") },
        { QStringLiteral("title\x1b]0;owned\x07!"), QStringLiteral("title\\x1b]0;owned\\x07!") },
        { QStringLiteral("over\rwrite\bback"), QStringLiteral("over\\x0dwrite\\x08back") },
        { QString(QChar(0)) + QStringLiteral("nul\x7f del"), QStringLiteral("\\x00nul\\x7f del") },
        { QStringLiteral("csi \u009b2J, nel \u0085"), QStringLiteral("csi \\x9b2J, nel \\x85") },
        { QStringLiteral("row\tcolumn\nnext line"), QStringLiteral("row\tcolumn\nnext line") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::printableText(c.in), c.out) << c.in.toStdString();
}

} // namespace
