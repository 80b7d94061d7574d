// Data codewords of the segments: text compaction (four sub-modes with
// latches, shifts and byte shifts), byte compaction and numeric compaction
// of ISO/IEC 15438.
#include "barcode/matrix/pdf417/frxBarcodePDF417_internal.h"

#include <stdexcept>

namespace pdf417 {
namespace {

    // This uses the same message as the length check in Encode, so either limit reads alike to the
    // user.
    [[noreturn]] void TooBig() { throw std::runtime_error("The text is too big."); }

    // --- text compaction ---------------------------------------------------

    enum SubMode { kAlpha, kLower, kMixed, kPunct };

    constexpr int kLatchLower = 27; // Alpha, Mixed; in Lower: shift to Alpha
    constexpr int kLatchMixed = 28; // Alpha, Lower; in Mixed: latch to Alpha
    constexpr int kLatchPunct = 25; // from Mixed
    constexpr int kShiftPunct = 29; // Alpha, Lower, Mixed; in Punctuation: latch to Alpha; also the filler
    // This marks a byte that has no value in a sub-mode; real values are 0 to 29.
    constexpr std::int8_t kNone = -1;

    // Value of every byte in each sub-mode (ISO/IEC 15438 text compaction table),
    // kNone where it has none.
    struct TextValues {
        std::int8_t value[4][256];
    };

    // The tables are built at compile time. Values 0 to 24 in Mixed and 0 to 28 in Punctuation
    // come from the string positions; 25 and 27 to 29 stay free for the latches and shifts.
    constexpr TextValues MakeTextValues()
    {
        TextValues t {};
        for (auto& mode : t.value)
            for (auto& v : mode)
                v = kNone;
        for (int i = 0; i < 26; ++i) {
            t.value[kAlpha]['A' + i] = static_cast<std::int8_t>(i);
            t.value[kLower]['a' + i] = static_cast<std::int8_t>(i);
        }
        // Space has value 26 in Alpha, Lower and Mixed but none in Punctuation, so inside
        // Punctuation a space first latches back to Alpha.
        t.value[kAlpha][0x20] = t.value[kLower][0x20] = t.value[kMixed][0x20] = 26; // space
        constexpr char mixed[] = "0123456789&\r\t,:#-.$/+%*=^";
        for (int i = 0; i < 25; ++i)
            t.value[kMixed][static_cast<unsigned char>(mixed[i])] = static_cast<std::int8_t>(i);
        constexpr char punct[] = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";
        for (int i = 0; i < 29; ++i)
            t.value[kPunct][static_cast<unsigned char>(punct[i])] = static_cast<std::int8_t>(i);
        return t;
    }

    constexpr TextValues kText = MakeTextValues();

    [[nodiscard]] constexpr bool Has(int mode, std::uint8_t b) { return kText.value[mode][b] != kNone; }
    // A byte with no value in any sub-mode, such as a control byte outside the tables or any byte
    // from 0x80 up, leaves text compaction through a byte shift.
    [[nodiscard]] constexpr bool IsByteShift(std::uint8_t b)
    {
        return !Has(kAlpha, b) && !Has(kLower, b) && !Has(kMixed, b) && !Has(kPunct, b);
    }

    // Pairs half-codeword values into codewords as they come.
    class TextWriter {
    public:
        explicit TextWriter(CodewordBuffer& buffer)
            : buffer_(buffer)
        {
        }

        // Two half values make one codeword as 30 * first + second: values 1 then 2 emit 32.
        void Value(int v)
        {
            if (pending_ < 0) {
                pending_ = v;
            } else {
                Emit(30 * pending_ + v);
                pending_ = -1;
            }
        }
        [[nodiscard]] bool Odd() const { return pending_ >= 0; }
        void Emit(int codeword)
        {
            // Each codeword checks the limit as it is written, so an oversized text throws
            // partway, leaving a partly filled buffer that the caller discards.
            if (buffer_.count >= kMaxDataCodewords)
                TooBig();
            buffer_.cw[buffer_.count++] = codeword;
        }

    private:
        CodewordBuffer& buffer_;
        int pending_ = -1;
    };

    void CompactText(std::span<const std::uint8_t> text, CodewordBuffer& buffer)
    {
        TextWriter out(buffer);
        const int count = static_cast<int>(text.size());
        // A latch is chosen only when the next two bytes also belong to the target sub-mode;
        // otherwise a one-byte shift is used and the sub-mode stays.
        const auto nextTwoAre
            = [&](int i, int mode) { return i + 2 < count && Has(mode, text[i + 1]) && Has(mode, text[i + 2]); };
        int mode = kAlpha;
        for (int i = 0; i < count; ++i) {
            const std::uint8_t b = text[i];
            // The current sub-mode is tried first, so a byte present in several tables, such as a
            // carriage return in Mixed and Punctuation, costs no switch.
            if (Has(mode, b)) {
                out.Value(kText.value[mode][b]);
                continue;
            }
            if (IsByteShift(b)) {
                // A byte shift must start on a whole codeword, so a pending half is completed with
                // 29. In Punctuation that value latches back to Alpha, so the sub-mode follows.
                if (out.Odd()) {
                    out.Value(kShiftPunct);
                    if (mode == kPunct)
                        mode = kAlpha;
                }
                // The byte goes out as a whole codeword after the shift, and the sub-mode is
                // unchanged afterwards.
                out.Emit(kShiftByte);
                out.Emit(b);
                continue;
            }
            // valueMode differs from mode only after a one-byte shift, when the value comes from a
            // table the encoder does not stay in.
            int valueMode = mode; // where the byte's value is taken from
            switch (mode) {
            case kAlpha:
                if (Has(kLower, b)) {
                    out.Value(kLatchLower);
                    mode = valueMode = kLower;
                } else if (Has(kMixed, b)) {
                    out.Value(kLatchMixed);
                    mode = valueMode = kMixed;
                } else if (nextTwoAre(i, kPunct)) {
                    out.Value(kLatchMixed);
                    out.Value(kLatchPunct);
                    mode = valueMode = kPunct;
                } else {
                    out.Value(kShiftPunct);
                    valueMode = kPunct;
                }
                break;
            case kLower:
                if (Has(kAlpha, b)) {
                    // Lower has no latch to Alpha; 28 latches to Mixed, and 28 again in Mixed
                    // latches to Alpha. For a single capital, 27 shifts to Alpha instead.
                    if (nextTwoAre(i, kAlpha)) {
                        out.Value(kLatchMixed);
                        out.Value(kLatchMixed);
                        mode = kAlpha;
                    } else {
                        out.Value(kLatchLower); // shift to Alpha
                    }
                    valueMode = kAlpha;
                } else if (Has(kMixed, b)) {
                    out.Value(kLatchMixed);
                    mode = valueMode = kMixed;
                } else if (nextTwoAre(i, kPunct)) {
                    out.Value(kLatchMixed);
                    out.Value(kLatchPunct);
                    mode = valueMode = kPunct;
                } else {
                    out.Value(kShiftPunct);
                    valueMode = kPunct;
                }
                break;
            case kMixed:
                if (Has(kLower, b)) {
                    out.Value(kLatchLower);
                    mode = valueMode = kLower;
                } else if (Has(kAlpha, b)) {
                    out.Value(kLatchMixed); // latch to Alpha
                    mode = valueMode = kAlpha;
                } else if (nextTwoAre(i, kPunct)) {
                    out.Value(kLatchPunct);
                    mode = valueMode = kPunct;
                } else {
                    out.Value(kShiftPunct);
                    valueMode = kPunct;
                }
                break;
            // Every byte that reaches this point has no value in Punctuation. After the latch,
            // Alpha handles it on the retry, so the loop cannot repeat forever.
            default: // Punctuation: back to Alpha, then the byte again
                out.Value(kShiftPunct);
                mode = kAlpha;
                --i;
                continue;
            }
            out.Value(kText.value[valueMode][b]);
        }
        // A trailing half value is completed with the filler so the last codeword is whole.
        if (out.Odd())
            out.Value(kShiftPunct);
    }

    // --- byte compaction -----------------------------------------------------

    void CompactBytes(std::span<const std::uint8_t> data, CodewordBuffer& buffer)
    {
        // Six bytes become five codewords and leftover bytes one each: 14 bytes give 2 * 5 + 2 =
        // 12. The check runs before anything is written.
        const std::size_t groups = data.size() / 6;
        const std::size_t growth = 5 * groups + data.size() % 6;
        if (buffer.count + growth > static_cast<std::size_t>(kMaxDataCodewords))
            TooBig();
        int* out = buffer.cw.data() + buffer.count;
        std::size_t i = 0;
        for (; i + 6 <= data.size(); i += 6) {
            // Six bytes fit in 48 bits, and 900 to the fifth power exceeds 2 to the 48th, so five
            // base-900 digits always suffice.
            std::uint64_t v = 0;
            for (std::size_t k = 0; k < 6; ++k)
                v = (v << 8) | data[i + k];
            // Filling from out[4] down puts the most significant base-900 digit first.
            for (int k = 4; k >= 0; --k) {
                out[k] = static_cast<int>(v % 900);
                v /= 900;
            }
            out += 5;
        }
        for (; i < data.size(); ++i)
            *out++ = data[i];
        buffer.count += static_cast<int>(growth);
    }

    // --- numeric compaction --------------------------------------------------

    constexpr int kNumericGroup = 44;

    // A byte that is not a digit (a fixed Numeric mode over any text) counts as
    // the digit of its value mod 10, so every codeword stays within 0..928.
    [[nodiscard]] constexpr int DigitOf(std::uint8_t b) { return b >= '0' && b <= '9' ? b - '0' : b % 10; }

    void CompactNumeric(std::span<const std::uint8_t> digits, CodewordBuffer& buffer)
    {
        const std::size_t full = digits.size() / kNumericGroup;
        const std::size_t rest = digits.size() % kNumericGroup;
        // Each full group of 44 digits yields 15 codewords and a rest of r digits yields r / 3 +
        // 1: 50 digits give 15 + 3 = 18.
        const std::size_t growth = 15 * full + (rest ? rest / 3 + 1 : 0);
        if (buffer.count + growth > static_cast<std::size_t>(kMaxDataCodewords))
            TooBig();
        for (std::size_t start = 0; start < digits.size(); start += kNumericGroup) {
            const std::size_t n = std::min<std::size_t>(kNumericGroup, digits.size() - start);
            // "1" followed by the group's digits, as base-900 limbs, least significant first.
            int limbs[16] = { 1 };
            // This counts the limbs in use; the leading 1 guarantees at least one.
            int used = 1;
            std::size_t i = 0;
            while (i < n) {
                // Up to 6 digits at a time: 900 * 10^6 + carry stays in 64 bits.
                std::uint64_t scale = 1;
                std::uint64_t chunk = 0;
                for (int k = 0; k < 6 && i < n; ++k, ++i) {
                    chunk = chunk * 10 + static_cast<std::uint64_t>(DigitOf(digits[start + i]));
                    scale *= 10;
                }
                std::uint64_t carry = chunk;
                for (int l = 0; l < used; ++l) {
                    // Each pass multiplies the whole number by 10 to the power of the chunk's
                    // digit count and adds the chunk, limb by limb, with the carry.
                    const std::uint64_t v = static_cast<std::uint64_t>(limbs[l]) * scale + carry;
                    limbs[l] = static_cast<int>(v % 900);
                    carry = v / 900;
                }
                while (carry) {
                    limbs[used++] = static_cast<int>(carry % 900);
                    carry /= 900;
                }
            }
            // Missing high limbs come out as zeros, and the limbs are emitted most significant
            // first.
            const int want = static_cast<int>(n / 3 + 1);
            // 10^n <= value < 2 * 10^n fills exactly n/3 + 1 base-900 digits.
            for (int l = want - 1; l >= 0; --l)
                buffer.cw[buffer.count++] = l < used ? limbs[l] : 0;
        }
    }

    void Latch(CodewordBuffer& buffer, int codeword)
    {
        // The latch is checked against the same limit as the data codewords.
        if (buffer.count >= kMaxDataCodewords)
            TooBig();
        buffer.cw[buffer.count++] = codeword;
    }

} // namespace

void AssembleDataCodewords(
    std::span<const std::uint8_t> bytes, const std::vector<Segment>& segments, CodewordBuffer& buffer)
{
    // Segments are appended to the buffer in order. A text segment at the start needs no latch,
    // while numeric and byte segments always latch. A byte segment whose length is a multiple of
    // six takes kLatchByte6, and any other takes kLatchByte.
    for (std::size_t s = 0; s < segments.size(); ++s) {
        const Segment& seg = segments[s];
        const auto part = bytes.subspan(static_cast<std::size_t>(seg.start), static_cast<std::size_t>(seg.length()));
        switch (seg.type) {
        case u'T':
            if (s != 0)
                Latch(buffer, kLatchText);
            CompactText(part, buffer);
            break;
        case u'N':
            Latch(buffer, kLatchNumeric);
            CompactNumeric(part, buffer);
            break;
        default:
            Latch(buffer, part.size() % 6 == 0 ? kLatchByte6 : kLatchByte);
            CompactBytes(part, buffer);
            break;
        }
    }
}

} // namespace pdf417
