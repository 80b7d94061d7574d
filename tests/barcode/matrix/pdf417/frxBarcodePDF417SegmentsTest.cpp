// Automatic segmentation: digit runs, text and byte runs, the merge passes
// and the single-segment numeric rule.
#include "barcode/matrix/pdf417/frxBarcodePDF417_internal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Segments as "T3 N13 T3".
std::string Describe(const std::string& text, PDF417CompactionMode mode = PDF417CompactionMode::AutoCompaction)
{
    // The characters are reinterpreted as bytes, which is what BuildSegments takes.
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    std::vector<pdf417::Segment> segments;
    pdf417::BuildSegments(bytes, mode, segments);
    std::string out;
    int expectedStart = 0;
    for (const auto& s : segments) {
        // Each segment must begin where the one before it ended, with no gaps or overlaps.
        EXPECT_EQ(s.start, expectedStart) << "segments must cover the text in order";
        expectedStart = s.end;
        // The segment type is a character code such as 'T', 'N' or 'B', printed together with its
        // length.
        out += (out.empty() ? "" : " ") + std::string(1, static_cast<char>(s.type)) + std::to_string(s.length());
    }
    // The last segment must end at the end of the text.
    EXPECT_EQ(expectedStart, static_cast<int>(text.size()));
    return out;
}

struct SegmentCase {
    const char* note;
    std::string text;
    const char* segments;
};

TEST(PDF417Segments, AutomaticSplitAndMerges)
{
    // A digit run becomes numeric inside a text only at 13 digits or more. A text made only of
    // digits goes numeric from 8 digits on, through the final single-segment rule.
    const SegmentCase cases[] = {
        { "13-digit run inside text leaves text", "ABC1234567890123DEF", "T3 N13 T3" },
        { "12-digit run inside text stays text", "A123456789012B", "T14" },
        { "final 13-digit run", "AB1234567890123", "T2 N13" },
        { "leading 13-digit run", "1234567890123AB", "N13 T2" },
        { "a text of only 8 digits goes numeric", "12345678", "N8" },
        { "a text of 7 digits stays text", "1234567", "T7" },
        { "12 digits alone go numeric by the final rule", "123456789012", "N12" },
        { "pass 1: one byte between text runs of 2 + 1",
            "ab\x80"
            "c",
            "T4" },
        { "pass 1 needs 3 text bytes around; pass 3 then takes both short texts",
            "a\x80"
            "c",
            "B3" },
        { "pass 1: 5 + 1 + 5", "Hello\x80World", "T11" },
        { "two bytes between long texts stay bytes", "Hello\x80\x81World", "T5 B2 T5" },
        { "pass 2: a long text takes one trailing byte", "abcdef\x80", "T7" },
        { "pass 3: bytes take a short text",
            "\x80\x81\x82"
            "abcd",
            "B7" },
        { "pass 3 leaves a text of 5",
            "\x80\x81\x82"
            "abcde",
            "B3 T5" },
        { "a numeric segment is never merged", "1234567890123\x80", "N13 B1" },
        { "control bytes other than CR LF HT are bytes", "\x01\x02", "B2" },
        { "CR LF HT are text", "a\r\n\tb", "T5" },
        { "a long run of digits between bytes",
            "\xff"
            "12345678901234567890\xfe",
            "B1 N20 B1" },
        { "8 digits and a letter are not all digits", "12345678A", "T9" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        // Each case is reported under its note through SCOPED_TRACE.
        EXPECT_EQ(Describe(c.text), c.segments);
    }
}

TEST(PDF417Segments, FixedModesTakeTheWholeText)
{
    // A fixed compaction mode makes the whole text one segment of that type, whatever bytes it
    // contains.
    EXPECT_EQ(Describe("ab\x80"
                       "1234567890123",
                  PDF417CompactionMode::TextComp),
        "T16");
    EXPECT_EQ(Describe("ab\x80"
                       "1234567890123",
                  PDF417CompactionMode::Numeric),
        "N16");
    EXPECT_EQ(Describe("ab\x80"
                       "1234567890123",
                  PDF417CompactionMode::Binary),
        "B16");
}

TEST(PDF417Segments, ManyAlternatingRunsFinish)
{
    // Thousands of tiny segments: the merge passes must not blow up.
    std::string text;
    // This gives 600 repeats of "a" followed by two 0x80 bytes, which split into 1200 alternating
    // segments of T1 and B2.
    for (int i = 0; i < 1800; ++i)
        text += i % 3 ? "\x80" : "a";
    EXPECT_FALSE(Describe(text).empty());
}

// The segmentation as described, step by step: split, then each merge pass
// restarting from the first segment after every merge. The encoder resumes
// next to the merge instead; both must agree.
std::string Reference(const std::string& text)
{
    // A segment reduced to its type and length; positions follow from the order.
    struct Seg {
        char type;
        int length;
    };
    std::vector<Seg> s;
    // Text bytes are printable ASCII plus CR, LF and HT. Every other byte, including 0x7F and
    // above, is a byte-compaction byte.
    const auto isText = [](unsigned char b) { return (b >= 32 && b <= 126) || b == 13 || b == 10 || b == 9; };
    // Splits [from, to) into runs of text and byte. The i > from test makes the first byte of the
    // range open a new segment, so s.back() is never read on an empty vector.
    const auto flush = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const char type = isText(static_cast<unsigned char>(text[i])) ? 'T' : 'B';
            if (i > from && s.back().type == type)
                ++s.back().length;
            else
                s.push_back({ type, 1 });
        }
    };
    const int n = static_cast<int>(text.size());
    int pending = 0, run = 0;
    // Digit runs shorter than 13 stay in the pending range and are flushed later as text, since
    // digits are text bytes.
    for (int i = 0; i < n; ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            ++run;
            continue;
        }
        // The run just ended at the non-digit i and began at i - run. Setting pending to i puts
        // that non-digit into the next flush.
        if (run >= 13) {
            flush(pending, i - run);
            s.push_back({ 'N', run });
            pending = i;
        }
        run = 0;
    }
    // A digit run that reaches the end of the text gets the same 13-digit test.
    if (run >= 13) {
        flush(pending, n - run);
        s.push_back({ 'N', run });
    } else {
        flush(pending, n);
    }
    // Indices outside the vector give '\0' and length 0, so the first and last segments never see
    // a neighbour.
    const auto type = [&](int i) { return i >= 0 && i < static_cast<int>(s.size()) ? s[i].type : '\0'; };
    const auto len = [&](int i) { return i >= 0 && i < static_cast<int>(s.size()) ? s[i].length : 0; };
    // Replaces segments first..last with one segment of type t that has their total length.
    const auto fold = [&](int first, int last, char t) {
        int total = 0;
        for (int i = first; i <= last; ++i)
            total += s[i].length;
        s[first] = { t, total };
        s.erase(s.begin() + first + 1, s.begin() + last + 1);
    };
    // Pass 1 turns a single byte between two texts into text when the two texts together hold at
    // least 3 bytes. For example, T2 B1 T1 has 2 + 1 = 3 and becomes T4.
    for (bool merged = true; merged;) {
        merged = false;
        for (int i = 0; i < static_cast<int>(s.size()) && !merged; ++i)
            if (s[i].type == 'B' && s[i].length == 1 && type(i - 1) == 'T' && type(i + 1) == 'T'
                && len(i - 1) + len(i + 1) >= 3) {
                fold(i - 1, i + 1, 'T');
                merged = true;
            }
    }
    // Pass 2 lets a text of 5 or more take in neighbours that are text or a single byte. For
    // example, T6 B1 becomes T7.
    for (bool merged = true; merged;) {
        merged = false;
        for (int i = 0; i < static_cast<int>(s.size()) && !merged; ++i) {
            if (s[i].type != 'T' || s[i].length < 5)
                continue;
            const bool l = type(i - 1) == 'T' || (type(i - 1) == 'B' && len(i - 1) == 1);
            const bool r = type(i + 1) == 'T' || (type(i + 1) == 'B' && len(i + 1) == 1);
            if (l || r) {
                fold(l ? i - 1 : i, r ? i + 1 : i, 'T');
                merged = true;
            }
        }
    }
    // Pass 3 lets a byte segment take in neighbouring bytes and texts shorter than 5. For example,
    // B3 T4 becomes B7, while B3 T5 stays as it is.
    for (bool merged = true; merged;) {
        merged = false;
        for (int i = 0; i < static_cast<int>(s.size()) && !merged; ++i) {
            if (s[i].type != 'B')
                continue;
            const bool l = type(i - 1) == 'B' || (type(i - 1) == 'T' && len(i - 1) < 5);
            const bool r = type(i + 1) == 'B' || (type(i + 1) == 'T' && len(i + 1) < 5);
            if (l || r) {
                fold(l ? i - 1 : i, r ? i + 1 : i, 'B');
                merged = true;
            }
        }
    }
    // The final rule applies only when the whole text is digits and forms one text segment of at
    // least 8. So "12345678" becomes N8, while "1234567" stays T7.
    if (s.size() == 1 && s[0].type == 'T' && s[0].length >= 8
        && text.find_first_not_of("0123456789") == std::string::npos)
        s[0].type = 'N';
    std::string out;
    for (const auto& g : s)
        out += (out.empty() ? "" : " ") + std::string(1, g.type) + std::to_string(g.length);
    return out;
}

TEST(PDF417Segments, ResumingNextToAMergeEqualsRestarting)
{
    // The fixed seed keeps every run identical.
    std::mt19937 random(417);
    const char alphabet[] = { 'a', 'b', '1', '\x80', '\x01', ' ' };
    for (int round = 0; round < 20000; ++round) {
        // Text lengths range from 1 to 40.
        std::string text(1 + random() % 40, ' ');
        const int digitBias = random() % 3; // long digit runs now and then
        for (auto& c : text)
            c = digitBias == 0 && random() % 4 ? '7' : alphabet[random() % sizeof alphabet];
        // The test stops at the first disagreement and reports its round.
        ASSERT_EQ(Describe(text), Reference(text)) << "round " << round;
    }
}

} // namespace
