// Round trips through an independent decoder: bcgen draws the symbol as a
// PNG, zbarimg reads it back, and the text must come back unchanged.
#include "barcode/matrix/qr/TEncoder.h"
#include "platform/system/CodePage.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The order matters: kindName indexes its names by this value, and the version test picks a kind
// as v % 5.
enum class Kind { Numeric, Alphanumeric, Latin1, Cyrillic, Kanji };

const char* kindName(Kind k)
{
    constexpr const char* names[] = { "numeric", "alphanumeric", "ISO-8859-1", "UTF-8 Cyrillic", "Kanji" };
    return names[static_cast<int>(k)];
}

// Text of kind k that fills the data capacity of the version at the level.
std::u16string fillText(Kind k, int versionNumber, const TErrorCorrectionLevel& level)
{
    const auto version = TVersion::GetVersionForNumber(versionNumber);
    const TMode mode = k == Kind::Numeric ? TMode::qmNumeric
        : k == Kind::Alphanumeric         ? TMode::qmAlphanumeric
        : k == Kind::Kanji                ? TMode::qmKanji
                                          : TMode::qmByte;
    // These are the data bits left after the 4-bit mode indicator and the count field. For
    // example, numeric version 1-L has 19 × 8 − 4 − 10 = 138 bits.
    const int bits = version->GetNumDataBytes(level) * 8 - 4 - CharacterCountBits(mode, versionNumber);
    std::u16string text;
    switch (k) {
    case Kind::Numeric: {
        // Numeric packs 3 digits in 10 bits, 2 digits in 7 and 1 in 4. So 138 bits give 13 × 3 + 2
        // = 41 digits.
        const int digits = bits / 10 * 3 + (bits % 10 >= 7 ? 2 : bits % 10 >= 4 ? 1 : 0);
        for (int i = 0; i < digits; ++i)
            text += static_cast<char16_t>(u'0' + (i * 7 + i / 10) % 10);
        break;
    }
    case Kind::Alphanumeric: {
        const std::u16string set = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
        // Alphanumeric packs 2 characters in 11 bits and a lone one in 6.
        const int chars = bits / 11 * 2 + (bits % 11 >= 6 ? 1 : 0);
        for (int i = 0; i < chars; ++i)
            text += set[static_cast<std::size_t>(i * 11 + i / 45) % set.size()];
        break;
    }
    case Kind::Latin1: {
        const std::u16string set
            = u"Gr\u00fc\u00dfe aus K\u00f6ln, \u00a1ol\u00e9! \u00c6\u00f8\u00e5 \u00a7 caf\u00e9 ";
        // Every character of the set is at most 0xFF, so each takes one byte and bits / 8
        // characters fill the symbol.
        for (int i = 0; i < bits / 8; ++i)
            text += set[static_cast<std::size_t>(i) % set.size()];
        break;
    }
    case Kind::Cyrillic: {
        const std::u16string set = u"\u0421\u044a\u0435\u0448\u044c \u0436\u0435 \u0435\u0449\u0451 \u044d\u0442\u0438"
                                   u"\u0445 \u043c\u044f\u0433\u043a\u0438\u0445 \u0431\u0443\u043b\u043e\u043a, 42! ";
        std::size_t bytes = 0;
        for (std::size_t i = 0;; ++i) {
            const char16_t c = set[i % set.size()];
            // The byte count follows UTF-8 as the code does: ASCII takes one byte and every other
            // character of the set takes two.
            const std::size_t n = c < 0x80 ? 1 : 2;
            // The loop stops before the character whose bytes would pass the capacity, so a
            // two-byte letter is never split.
            if (static_cast<int>((bytes + n) * 8) > bits)
                break;
            bytes += n;
            text += c;
        }
        break;
    }
    case Kind::Kanji: {
        // Shift JIS 0x8ABF.. and one from the 0xE040.. range (U+7199 is 0xEAA4).
        const std::u16string set = u"\u6f22\u5b57\u65e5\u672c\u8a9e\u6771\u4eac\u9b31\u8e5f\u7199\u70b9\u8317";
        // Each Kanji takes 13 bits.
        for (int i = 0; i < bits / 13; ++i)
            text += set[static_cast<std::size_t>(i * 5 + i / 12) % set.size()];
        break;
    }
    }
    return text;
}

struct Decoded {
    bool ok = false;
    std::string bytes;
    std::string diagnostics;
};

// Draws with bcgen and reads back with zbarimg; `binary` asks zbar for the
// raw bytes of byte-mode data instead of its guess at their character set.
Decoded roundTrip(const std::u16string& text, const std::vector<std::string>& options, bool binary)
{
    // The process id and a running counter give each PNG its own name, including when test
    // processes run side by side.
    static int counter = 0;
    const std::string png = (std::filesystem::temp_directory_path()
        / ("tp-qr-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".png"))
                                .string();
    std::vector<std::string> args = { testsupport::bcgenPath(), "--scale", "2", "-o", png };
    args.insert(args.end(), options.begin(), options.end());
    // "--" ends bcgen's options, so a text starting with '-' is still read as the text.
    args.insert(args.end(), { "--", "QRCode", platform::utf16ToUtf8(text) });
    const auto gen = testsupport::runProcess(args);
    Decoded d;
    // A bcgen failure returns ok as false with its standard error, and zbarimg is not run.
    if (gen.exitCode != 0) {
        d.diagnostics = "bcgen failed: " + gen.err;
        return d;
    }
    std::vector<std::string> zbar = { "zbarimg", "--nodbus", "-q", "--raw" };
    if (binary)
        zbar.push_back("-Sbinary");
    zbar.push_back(png);
    const auto read = testsupport::runProcess(zbar);
    // The PNG is removed after the read, whether or not zbarimg succeeded.
    std::remove(png.c_str());
    d.ok = read.exitCode == 0;
    d.bytes = read.out;
    // In text mode the trailing newline of zbarimg's output is dropped; binary output is kept byte
    // for byte.
    if (!binary && !d.bytes.empty() && d.bytes.back() == '\n')
        d.bytes.pop_back();
    d.diagnostics = read.err;
    return d;
}

class QRDecodeVersions : public ::testing::TestWithParam<int> { };

// Every version from 1 to 40, filled to capacity; the modes and levels turn
// so that every pair of mode and level appears.
TEST_P(QRDecodeVersions, FullSymbolReadsBack)
{
    const int v = GetParam();
    // 5 and 4 share no factor, so (v % 5, v % 4) repeats only every 20 versions. The 40 versions
    // therefore cover all 20 pairs twice.
    const auto kind = static_cast<Kind>(v % 5);
    const auto lv = static_cast<TQRErrorLevels>(v % 4);
    // The letter is indexed by the same v % 4 as lv, so "LMQH" and the enum must follow one order.
    const char levelLetter = "LMQH"[v % 4];
    const TErrorCorrectionLevel level(lv);
    const std::u16string text = fillText(kind, v, level);
    SCOPED_TRACE(std::string(kindName(kind)) + " version " + std::to_string(v) + "-" + levelLetter);

    const TQRCodeEncoding encoding = kind == Kind::Kanji ? qrShift_JIS : qrAuto;
    TEncoder encoder;
    TQRCode code;
    // Encoding in-process first checks that fillText really lands on version v and raises no flag,
    // before any external tool runs.
    encoder.Encode(text, encoding, code, level);
    ASSERT_EQ(code.Version(), v);
    EXPECT_FALSE(encoder.FEncoderError);

    std::vector<std::string> options = { "--qr-ecl", std::string(1, levelLetter) };
    if (kind == Kind::Kanji)
        options.insert(options.end(), { "--qr-encoding", "qrShift_JIS" });
    const bool latin1 = kind == Kind::Latin1;
    const Decoded d = roundTrip(text, options, latin1);
    ASSERT_TRUE(d.ok) << d.diagnostics;
    // Latin-1 text is read back raw, so it is compared with its code page 28591 bytes; the others
    // are compared as UTF-8.
    const std::string expected = latin1 ? platform::toCodePage(text, 28591) : platform::utf16ToUtf8(text);
    EXPECT_EQ(d.bytes, expected);
}

// Range excludes its end, so the versions are 1 to 40.
INSTANTIATE_TEST_SUITE_P(AllVersions, QRDecodeVersions, ::testing::Range(1, 41));

TEST(QRDecode, OptionsAndSmallTexts)
{
    struct Row {
        const char* note;
        std::u16string text;
        std::vector<std::string> options;
        bool binary;
        std::string expected; // empty: the text as UTF-8
    };
    const std::vector<Row> rows = {
        { "default text", u"12345678", {}, false, "" },
        { "alphanumeric at H", u"HELLO WORLD", { "--qr-ecl", "H" }, false, "" },
        { "Latin-1 bytes", u"Gr\u00fc\u00dfe", {}, true,
            "Gr\xfc\xdf"
            "e" },
        { "UTF-8 with BOM (zbar drops the mark)", u"\u041f\u0440\u0438\u0432\u0435\u0442",
            { "--qr-encoding", "UTF8BOM" }, false, "" },
        // zbar takes these few bytes for Shift JIS when it guesses: read them raw.
        { "forced UTF-8 for Latin-1 text", u"caf\u00e9", { "--qr-encoding", "qrUTF8NoBOM" }, true, "caf\xc3\xa9" },
        { "Kanji at Q", u"\u6f22\u5b57\u65e5\u672c\u8a9e", { "--qr-encoding", "qrShift_JIS", "--qr-ecl", "Q" }, false,
            "" },
        { "forced numeric drops the letters", u"A1B2C3", { "--qr-encoding", "qrNumeric" }, false, "123" },
        { "the symbol's own quiet zone, no margin", u"QUIET", { "--qr-quiet", "4", "--margin", "0" }, false, "" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.note);
        const Decoded d = roundTrip(r.text, r.options, r.binary);
        ASSERT_TRUE(d.ok) << d.diagnostics;
        EXPECT_EQ(d.bytes, r.expected.empty() ? platform::utf16ToUtf8(r.text) : r.expected);
    }
}

} // namespace
