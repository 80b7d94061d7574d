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

    // A neighbour past either end counts as a segment of no type and length 0.
    [[nodiscard]] char16_t TypeAt(const std::vector<Segment>& s, int i)
    {
        return i >= 0 && i < static_cast<int>(s.size()) ? s[i].type : u'\0';
    }
    [[nodiscard]] int LengthAt(const std::vector<Segment>& s, int i)
    {
        return i >= 0 && i < static_cast<int>(s.size()) ? s[i].length() : 0;
    }

    // Folds segments [first, last] into one of `type`; returns its index.
    int Fold(std::vector<Segment>& s, int first, int last, char16_t type)
    {
        s[first] = { type, s[first].start, s[last].end };
        s.erase(s.begin() + first + 1, s.begin() + last + 1);
        return first;
    }

    // Each pass restarts from the first segment after every merge. Only the
    // segments next to a merge see a change, so scanning on from just before the
    // merged segment finds the same next merge as a restart would.
    template <typename TryMerge> void RunPass(std::vector<Segment>& s, TryMerge tryMerge)
    {
        int i = 0;
        while (i < static_cast<int>(s.size())) {
            const int merged = tryMerge(s, i);
            i = merged < 0 ? i + 1 : std::max(0, merged - 1);
        }
    }

    // A single non-text byte between text runs of 3 or more bytes together stays
    // in text compaction (as a byte shift).
    int MergeByteIntoText(std::vector<Segment>& s, int i)
    {
        if (s[i].type == u'B' && s[i].length() == 1 && TypeAt(s, i - 1) == u'T' && TypeAt(s, i + 1) == u'T'
            && LengthAt(s, i - 1) + LengthAt(s, i + 1) >= 3)
            return Fold(s, i - 1, i + 1, u'T');
        return -1;
    }

    int GrowLongText(std::vector<Segment>& s, int i)
    {
        if (s[i].type != u'T' || s[i].length() < 5)
            return -1;
        const auto absorbs
            = [&](int j) { return TypeAt(s, j) == u'T' || (TypeAt(s, j) == u'B' && LengthAt(s, j) == 1); };
        const bool left = absorbs(i - 1);
        const bool right = absorbs(i + 1);
        if (!left && !right)
            return -1;
        return Fold(s, left ? i - 1 : i, right ? i + 1 : i, u'T');
    }

    int GrowBytes(std::vector<Segment>& s, int i)
    {
        if (s[i].type != u'B')
            return -1;
        const auto absorbs
            = [&](int j) { return TypeAt(s, j) == u'B' || (TypeAt(s, j) == u'T' && LengthAt(s, j) < 5); };
        const bool left = absorbs(i - 1);
        const bool right = absorbs(i + 1);
        if (!left && !right)
            return -1;
        return Fold(s, left ? i - 1 : i, right ? i + 1 : i, u'B');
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
