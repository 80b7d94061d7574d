/*
 * Checks the code page conversions against fixed tables. Text is converted to the bytes of each
 * supported code page, and each character the page lacks, including each broken surrogate, becomes
 * one question mark. Conversions round-trip through UTF-8 and UTF-16, malformed input becomes
 * replacement characters, and unknown code pages are refused. Each case carries a note that is
 * printed when it fails. The ANSI test changes a setting that lives for the whole process, so it
 * ends by setting it back to 1252 and later tests see the default again.
 */
#include "platform/system/CodePage.h"
#include "platform/system/AnsiCodePage.h"

#include <gtest/gtest.h>

namespace {

// One conversion: the UTF-16 input, the code page number, the exact bytes expected, and a note
// printed only when the case fails.
struct ConvertCase {
    int codePage;
    std::u16string text;
    std::string bytes;
    const char* note;
};

TEST(CodePage, ConvertsToTheBytesOfTheCodePage)
{
    // Surrogates are pinned down here. A valid pair is one missing character, so it gives one
    // question mark. An unpaired half gives one question mark too, in the middle or at the end.
    const ConvertCase cases[] = {
        { 1252, u"Caf\u00e9 \u20ac", "Caf\xe9 \x80", "Western: e acute, euro sign" },
        { 1251, u"\u041f\u0440\u0438", "\xcf\xf0\xe8", "Cyrillic" },
        { 1250, u"\u0141\u00f3d\u017a", "\xa3\xf3\x64\x9f", "Central European" },
        { 1253, u"\u03a9", "\xd9", "Greek" },
        { 1254, u"\u011f", "\xf0", "Turkish" },
        { 1255, u"\u05d0", "\xe0", "Hebrew" },
        { 1256, u"\u0627", "\xc7", "Arabic" },
        { 1257, u"\u0101", "\xe2", "Baltic" },
        { 1258, u"\u0111", "\xf0", "Vietnamese" },
        { 437, u"\u00e9\u2591", "\x82\xb0", "OEM United States" },
        { 850, u"\u00e9\u00d8", "\x82\x9d", "OEM Multilingual" },
        { 932, u"\u6f22\u5b57", "\x8a\xbf\x8e\x9a", "Shift JIS: kanji" },
        { 932, u"\u2460", "\x87\x40", "Shift JIS: Windows extension (circled 1)" },
        { 1252, u"a\u4e2db", "a?b", "missing character becomes ?" },
        { 1252, u"\U0001F600x", "?x", "a surrogate pair is one missing character" },
        { 1252, std::u16string(u"a") + char16_t(0xD800) + u"b", "a?b", "unpaired high surrogate" },
        { 1252, std::u16string(u"a") + char16_t(0xDC00), "a?", "unpaired low surrogate at the end" },
        { 1252, std::u16string(u"a") + char16_t(0xD800), "a?", "unpaired high surrogate at the end" },
        { 1252, u"", "", "empty" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::toCodePage(c.text, c.codePage), c.bytes) << c.note;
}

TEST(CodePage, RoundTripsThroughUtf16AndUtf8)
{
    const std::u16string text = u"Stra\u00dfe \u041c\u043e\u0441\u043a\u0432\u0430 \u6f22 \U0001F600";
    EXPECT_EQ(platform::utf8ToUtf16(platform::utf16ToUtf8(text)), text);
    EXPECT_EQ(platform::fromCodePage(platform::toCodePage(u"\u00e9t\u00e9", 1252), 1252), u"\u00e9t\u00e9");
    EXPECT_EQ(platform::utf8ToCodePage("\xc3\xa9", 1252), "\xe9");
}

TEST(CodePage, MalformedInputBecomesReplacementCharacters)
{
    EXPECT_EQ(platform::utf8ToUtf16("a\xff"
                                    "b"),
        u"a\uFFFDb");
    // A sequence cut short gives one replacement character for each leftover byte, two for these
    // two bytes, not one for the whole sequence.
    EXPECT_EQ(platform::utf8ToUtf16("\xe2\x82"), u"\uFFFD\uFFFD");
    EXPECT_EQ(platform::utf8ToUtf16("\xed\xa0\x80"), u"\uFFFD"); // encoded surrogate
    EXPECT_EQ(platform::utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xef\xbf\xbd");
    EXPECT_EQ(platform::fromCodePage("\x81", 932), u"\uFFFD"); // lead byte without trail
}

TEST(CodePage, UnknownCodePagesAreRefused)
{
    EXPECT_FALSE(platform::isCodePageSupported(12345));
    // An unknown code page throws std::invalid_argument instead of returning empty or guessed
    // bytes.
    EXPECT_THROW((void)platform::toCodePage(u"x", 12345), std::invalid_argument);
    for (int cp : { 437, 850, 932, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 65001 })
        EXPECT_TRUE(platform::isCodePageSupported(cp)) << cp;
}

TEST(AnsiCodePage, IsASettingDefaulting1252)
{
    EXPECT_EQ(platform::systemAnsiCodePage(), 1252);
    EXPECT_EQ(platform::toAnsi(u"\u00e9"), "\xe9");
    // A supported page returns true and changes what toAnsi produces. The unsupported 4242 returns
    // false and keeps 1251, as the next two checks show.
    EXPECT_TRUE(platform::setSystemAnsiCodePage(1251));
    EXPECT_EQ(platform::toAnsi(u"\u0416"), "\xc6");
    EXPECT_FALSE(platform::setSystemAnsiCodePage(4242));
    EXPECT_EQ(platform::systemAnsiCodePage(), 1251);
    // Puts the default back, because the setting outlives this test.
    EXPECT_TRUE(platform::setSystemAnsiCodePage(1252));
}

} // namespace
