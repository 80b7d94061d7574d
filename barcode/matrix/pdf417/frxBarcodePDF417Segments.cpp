// Automatic split of the bytes into text, numeric and byte segments, then
// three merge passes that fold short segments into their neighbours, since
// every change of compaction costs a latch codeword.
#include "barcode/matrix/pdf417/frxBarcodePDF417_internal.h"

#include <algorithm>

namespace pdf417 {
namespace {

    constexpr int kMinNumericRun = 13; // shorter digit runs are cheaper in text compaction
    constexpr int kMinSingleNumeric = 8; // a text of only digits goes numeric from this length

    [[nodiscard]] constexpr bool IsDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }
    [[nodiscard]] constexpr bool IsTextByte(std::uint8_t b)
    {
        return (b >= 32 && b <= 126) || b == 13 || b == 10 || b == 9;
    }

    // Maximal runs of text bytes and of other bytes in [start, end).
    void Flush(std::span<const std::uint8_t> bytes, int start, int end, std::vector<Segment>& segments)
    {
        int runStart = start;
        while (runStart < end) {
            const bool text = IsTextByte(bytes[runStart]);
            int runEnd = runStart + 1;
            while (runEnd < end && IsTextByte(bytes[runEnd]) == text)
                ++runEnd;
            segments.push_back({ text ? u'T' : u'B', runStart, runEnd });
            runStart = runEnd;
        }
    }

    // A merge rule's answer for one segment and its neighbours (none past either end).
    struct Merge {
        char16_t type; // 0: no merge
        bool left;
        bool right;
    };

    // One merge pass. A pass is defined to restart from the first segment
    // after every merge; only the segments next to a merge see a change, so
    // going on from the segment before the merged one finds the same next
    // merge. The list is worked in place: [0, done) is settled, [next, size)
    // still to look at, so a pass is linear even over thousands of segments.
    template <typename Rule> void RunPass(std::vector<Segment>& s, Rule rule)
    {
        std::size_t done = 0;
        std::size_t next = 0;
        while (next < s.size()) {
            const Segment* left = done > 0 ? &s[done - 1] : nullptr;
            const Segment* right = next + 1 < s.size() ? &s[next + 1] : nullptr;
            const Merge m = rule(left, s[next], right);
            if (m.type == 0) {
                s[done++] = s[next++];
                continue;
            }
            const int start = m.left ? left->start : s[next].start;
            const int end = m.right ? right->end : s[next].end;
            if (m.right)
                ++next;
            if (m.left)
                --done;
            s[next] = { m.type, start, end };
            if (done > 0) // look at the segment before the merged one again
                s[--next] = s[--done];
        }
        s.resize(done);
    }

    [[nodiscard]] char16_t TypeOf(const Segment* s) { return s ? s->type : u'\0'; }
    [[nodiscard]] int LengthOf(const Segment* s) { return s ? s->length() : 0; }

    // A single non-text byte between text runs of 3 or more bytes together stays
    // in text compaction (as a byte shift).
    Merge MergeByteIntoText(const Segment* left, const Segment& s, const Segment* right)
    {
        if (s.type == u'B' && s.length() == 1 && TypeOf(left) == u'T' && TypeOf(right) == u'T'
            && LengthOf(left) + LengthOf(right) >= 3)
            return { u'T', true, true };
        return { 0, false, false };
    }

    // A text of 5 or more takes neighbouring text and single bytes.
    Merge GrowLongText(const Segment* left, const Segment& s, const Segment* right)
    {
        if (s.type != u'T' || s.length() < 5)
            return { 0, false, false };
        const auto absorbs
            = [](const Segment* n) { return TypeOf(n) == u'T' || (TypeOf(n) == u'B' && LengthOf(n) == 1); };
        const Merge m { u'T', absorbs(left), absorbs(right) };
        return m.left || m.right ? m : Merge { 0, false, false };
    }

    // Bytes take neighbouring bytes and texts shorter than 5.
    Merge GrowBytes(const Segment* left, const Segment& s, const Segment* right)
    {
        if (s.type != u'B')
            return { 0, false, false };
        const auto absorbs
            = [](const Segment* n) { return TypeOf(n) == u'B' || (TypeOf(n) == u'T' && LengthOf(n) < 5); };
        const Merge m { u'B', absorbs(left), absorbs(right) };
        return m.left || m.right ? m : Merge { 0, false, false };
    }

    void SplitAutomatically(std::span<const std::uint8_t> bytes, std::vector<Segment>& segments)
    {
        const int count = static_cast<int>(bytes.size());
        int pendingStart = 0;
        int digitRun = 0;
        for (int i = 0; i < count; ++i) {
            if (IsDigit(bytes[i])) {
                ++digitRun;
                continue;
            }
            if (digitRun >= kMinNumericRun) {
                Flush(bytes, pendingStart, i - digitRun, segments);
                segments.push_back({ u'N', i - digitRun, i });
                pendingStart = i;
            }
            digitRun = 0;
        }
        if (digitRun >= kMinNumericRun) {
            Flush(bytes, pendingStart, count - digitRun, segments);
            segments.push_back({ u'N', count - digitRun, count });
        } else {
            Flush(bytes, pendingStart, count, segments);
        }

        RunPass(segments, MergeByteIntoText);
        RunPass(segments, GrowLongText);
        RunPass(segments, GrowBytes);

        if (segments.size() == 1 && segments[0].type == u'T' && segments[0].length() >= kMinSingleNumeric
            && std::all_of(bytes.begin(), bytes.end(), IsDigit))
            segments[0].type = u'N';
    }

} // namespace

void BuildSegments(std::span<const std::uint8_t> bytes, PDF417CompactionMode mode, std::vector<Segment>& segments)
{
    segments.clear();
    const int count = static_cast<int>(bytes.size());
    switch (mode) {
    case PDF417CompactionMode::TextComp:
        segments.push_back({ u'T', 0, count });
        return;
    case PDF417CompactionMode::Numeric:
        segments.push_back({ u'N', 0, count });
        return;
    case PDF417CompactionMode::Binary:
        segments.push_back({ u'B', 0, count });
        return;
    case PDF417CompactionMode::AutoCompaction:
        break;
    }
    SplitAutomatically(bytes, segments);
}

} // namespace pdf417
