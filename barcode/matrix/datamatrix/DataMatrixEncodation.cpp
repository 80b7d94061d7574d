#include "barcode/matrix/datamatrix/DataMatrixEncodation.h"

#include <array>
#include <cstring>
#include <string_view>

namespace datamatrix {
namespace {

// Appends codewords up to a capacity; past it, it only remembers that the
// output did not fit.
class Writer {
public:
    Writer(std::uint8_t* out, int capacity)
        : out_(out)
        , capacity_(capacity)
    {
    }

    void put(std::uint8_t v)
    {
        if (count_ < capacity_)
            out_[count_++] = v;
        else
            overflow_ = true;
    }
    [[nodiscard]] bool failed() const { return overflow_; }
    [[nodiscard]] int count() const { return count_; }
    [[nodiscard]] int result() const { return overflow_ ? kEncodationFailed : count_; }

private:
    std::uint8_t* out_;
    int capacity_;
    int count_ = 0;
    bool overflow_ = false;
};

bool isDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }

// ASCII without digit pairs, as the X12 and EDIFACT encodations write the
// bytes they cannot hold.
void putAsciiSingle(Writer& w, std::uint8_t b)
{
    if (b >= 128) {
        w.put(kUpperShift);
        b = static_cast<std::uint8_t>(b - 128);
    }
    w.put(static_cast<std::uint8_t>(b + 1));
}

void putAscii(Writer& w, std::span<const std::uint8_t> bytes)
{
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n && !w.failed(); ++i) {
        const std::uint8_t b = bytes[i];
        if (isDigit(b) && i + 1 < n && isDigit(bytes[i + 1])) {
            w.put(static_cast<std::uint8_t>(130 + 10 * (b - '0') + (bytes[i + 1] - '0')));
            ++i;
        } else if (b >= 128) {
            w.put(kUpperShift);
            w.put(static_cast<std::uint8_t>(b - 127));
        } else {
            w.put(static_cast<std::uint8_t>(b + 1));
        }
    }
}

// C40 and Text character sets (ISO/IEC 16022): for each byte below
// 128 the set it lies in (0 basic, 1 to 3 the shift sets, written as the
// shift value set - 1 before the value) and its value in that set.
struct SetValue {
    std::uint8_t set;
    std::uint8_t value;
};
using CharacterSet = std::array<SetValue, 128>;

constexpr std::string_view kShift2Characters = "!\"#$%&'()*+,-./:;<=>?@[\\]^_";
constexpr std::uint8_t kUpperShiftValue = 30; // in Shift 2

constexpr CharacterSet makeCharacterSet(bool text)
{
    CharacterSet set {};
    const char basicLetter = text ? 'a' : 'A';
    const char shiftedLetter = text ? 'A' : 'a';
    for (int b = 0; b < 32; ++b)
        set[b] = { 1, static_cast<std::uint8_t>(b) };
    set[' '] = { 0, 3 };
    for (int d = 0; d < 10; ++d)
        set['0' + d] = { 0, static_cast<std::uint8_t>(4 + d) };
    for (int l = 0; l < 26; ++l) {
        set[basicLetter + l] = { 0, static_cast<std::uint8_t>(14 + l) };
        set[shiftedLetter + l] = { 3, static_cast<std::uint8_t>(1 + l) };
    }
    for (std::size_t i = 0; i < kShift2Characters.size(); ++i)
        set[static_cast<unsigned char>(kShift2Characters[i])] = { 2, static_cast<std::uint8_t>(i) };
    set['`'] = { 3, 0 };
    set['{'] = { 3, 27 };
    set['|'] = { 3, 28 };
    set['}'] = { 3, 29 };
    set['~'] = { 3, 30 };
    set[127] = { 3, 31 };
    return set;
}

constexpr CharacterSet kC40Set = makeCharacterSet(false);
constexpr CharacterSet kTextSet = makeCharacterSet(true);

// The values one byte becomes in a set: upper shift (1, 30) for bytes of 128
// and more, the shift value of a shift set, then the value; at most four.
struct ByteValues {
    std::uint8_t count;
    std::array<std::uint8_t, 4> values;
};
using ByteValueTable = std::array<ByteValues, 256>;

constexpr ByteValueTable makeByteValues(const CharacterSet& set)
{
    ByteValueTable table {};
    for (int b = 0; b < 256; ++b) {
        ByteValues& bv = table[b];
        if (b >= 128) {
            bv.values[bv.count++] = 1;
            bv.values[bv.count++] = kUpperShiftValue;
        }
        const SetValue sv = set[b & 0x7F];
        if (sv.set != 0)
            bv.values[bv.count++] = static_cast<std::uint8_t>(sv.set - 1);
        bv.values[bv.count++] = sv.value;
    }
    return table;
}

constexpr ByteValueTable kC40Values = makeByteValues(kC40Set);
constexpr ByteValueTable kTextValues = makeByteValues(kTextSet);

// Packs values three at a time into two codewords.
class TripletPacker {
public:
    explicit TripletPacker(Writer& w)
        : w_(w)
    {
    }
    void push(int v)
    {
        values_[count_++] = v;
        if (count_ == 3) {
            const int n = 1600 * values_[0] + 40 * values_[1] + values_[2] + 1;
            w_.put(static_cast<std::uint8_t>(n >> 8));
            w_.put(static_cast<std::uint8_t>(n & 0xFF));
            count_ = 0;
        }
    }

private:
    Writer& w_;
    int values_[3] {};
    int count_ = 0;
};

int encodeC40OrText(std::span<const std::uint8_t> bytes, std::uint8_t* out, int capacity, const ByteValueTable& table,
    std::uint8_t latch)
{
    if (bytes.empty())
        return 0;
    // First pass: how many bytes end on the last triplet boundary.
    std::size_t boundaryByte = 0;
    int boundaryValues = 0;
    int values = 0;
    int partial = 0; // values % 3
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (partial == 0) {
            boundaryByte = i;
            boundaryValues = values;
        }
        const int n = table[bytes[i]].count;
        values += n;
        partial += n;
        partial -= partial >= 3 ? 3 : 0;
        partial -= partial >= 3 ? 3 : 0;
    }
    if (partial == 0) {
        boundaryByte = bytes.size();
        boundaryValues = values;
    }
    const int triplets = boundaryValues / 3;
    // A latch followed at once by the unlatch holds nothing, and libdmtx
    // reads the unlatch as the first half of a triplet: stay in ASCII.
    if (triplets == 0)
        return encodeAscii(bytes, out, capacity);
    if (2 * triplets > capacity - 2)
        return kEncodationFailed;

    // The latch, the triplets and the unlatch fit in the capacity, which
    // the working area bounds; so do the values up to the boundary here.
    std::array<std::uint8_t, 3 * (kWorkingAreaSize / 2) + 4> buffer;
    if (static_cast<std::size_t>(boundaryValues) + 4 > buffer.size())
        return kEncodationFailed;
    std::size_t count = 0;
    for (std::size_t i = 0; i < boundaryByte; ++i) {
        const ByteValues& bv = table[bytes[i]];
        std::memcpy(buffer.data() + count, bv.values.data(), 4);
        count += bv.count;
    }
    int written = 0;
    out[written++] = latch;
    for (int t = 0; t < triplets; ++t) {
        const int n = 1600 * buffer[3 * t] + 40 * buffer[3 * t + 1] + buffer[3 * t + 2] + 1;
        out[written++] = static_cast<std::uint8_t>(n >> 8);
        out[written++] = static_cast<std::uint8_t>(n & 0xFF);
    }
    out[written++] = kUnlatch;
    Writer w(out + written, capacity - written);
    putAscii(w, bytes.subspan(boundaryByte));
    return w.failed() ? kEncodationFailed : written + w.count();
}

// X12 values (ISO/IEC 16022), -1 outside the set.
constexpr std::array<std::int8_t, 256> makeX12Values()
{
    std::array<std::int8_t, 256> v {};
    for (auto& e : v)
        e = -1;
    v['\r'] = 0;
    v['*'] = 1;
    v['>'] = 2;
    v[' '] = 3;
    for (int d = 0; d < 10; ++d)
        v['0' + d] = static_cast<std::int8_t>(4 + d);
    for (int l = 0; l < 26; ++l)
        v['A' + l] = static_cast<std::int8_t>(14 + l);
    return v;
}

constexpr std::array<std::int8_t, 256> kX12Values = makeX12Values();

// EDIFACT values are six bits in groups of four, three codewords a group.
class EdifactGroup {
public:
    EdifactGroup(Writer& w, int capacity)
        : w_(w)
        , capacity_(capacity)
    {
    }
    void push(std::uint8_t value)
    {
        bits_ |= static_cast<std::uint32_t>(value & 0x3F) << (18 - 6 * count_);
        if (++count_ == 4)
            flush(3);
    }
    // Ends the group with the unlatch value and writes the codewords that
    // hold values; the bits after them are 0.
    void unlatch()
    {
        // A reader that meets a group with one or two codewords left in the
        // symbol takes them as ASCII (the end-of-data rule of EDIFACT): an
        // unlatch there would be read as data. With at most one value
        // pending, write that value in ASCII and no unlatch.
        if (count_ <= 1 && capacity_ - w_.count() <= 2) {
            if (count_ == 1) {
                const auto value = static_cast<std::uint8_t>(bits_ >> 18);
                w_.put(static_cast<std::uint8_t>((value >= 32 ? value : value + 64) + 1));
            }
            bits_ = 0;
            count_ = 0;
            return;
        }
        push(31);
        if (count_ != 0)
            flush(count_);
    }

private:
    void flush(int codewords)
    {
        for (int i = 0; i < codewords; ++i)
            w_.put(static_cast<std::uint8_t>(bits_ >> (16 - 8 * i)));
        bits_ = 0;
        count_ = 0;
    }

    Writer& w_;
    int capacity_;
    std::uint32_t bits_ = 0;
    int count_ = 0;
};

} // namespace

int encodeAscii(std::span<const std::uint8_t> bytes, std::uint8_t* out, int capacity)
{
    Writer w(out, capacity);
    putAscii(w, bytes);
    return w.result();
}

int encodeC40(std::span<const std::uint8_t> bytes, std::uint8_t* out, int capacity)
{
    return encodeC40OrText(bytes, out, capacity, kC40Values, kLatchC40);
}

int encodeText(std::span<const std::uint8_t> bytes, std::uint8_t* out, int capacity)
{
    return encodeC40OrText(bytes, out, capacity, kTextValues, kLatchText);
}

int encodeX12(std::span<const std::uint8_t> bytes, std::uint8_t* out, int capacity)
{
    Writer w(out, capacity);
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n && !w.failed()) {
        if (kX12Values[bytes[i]] < 0) {
            putAsciiSingle(w, bytes[i++]);
            continue;
        }
        std::size_t end = i;
        while (end < n && kX12Values[bytes[end]] >= 0)
            ++end;
        // Short runs stay ASCII; a long run keeps whole triplets in X12 and
        // its last one or two bytes go to ASCII.
        const std::size_t run = end - i;
        const std::size_t kept = run >= 6 ? run - run % 3 : 0;
        if (kept > 0) {
            w.put(kLatchX12);
            TripletPacker packer(w);
            for (std::size_t k = 0; k < kept; ++k)
                packer.push(kX12Values[bytes[i + k]]);
            w.put(kUnlatch);
        }
        for (std::size_t k = i + kept; k < end; ++k)
            putAsciiSingle(w, bytes[k]);
        i = end;
    }
    return w.result();
}

int encodeEdifact(std::span<const std::uint8_t> bytes, std::uint8_t* out, int capacity)
{
    Writer w(out, capacity);
    EdifactGroup group(w, capacity);
    bool inEdifact = false;
    for (std::size_t i = 0; i < bytes.size() && !w.failed(); ++i) {
        const std::uint8_t b = bytes[i];
        if (b >= 32 && b <= 94) {
            if (!inEdifact) {
                w.put(kLatchEdifact);
                inEdifact = true;
            }
            group.push(b);
        } else {
            if (inEdifact) {
                group.unlatch();
                inEdifact = false;
            }
            putAsciiSingle(w, b);
        }
    }
    if (inEdifact)
        group.unlatch();
    return w.result();
}

int encodeBase256(std::span<const std::uint8_t> bytes, std::uint8_t* out, int capacity, int position)
{
    const std::size_t n = bytes.size();
    if (n == 0)
        return 0;
    // A long field's length takes two codewords, the first at most 255.
    const std::size_t needed = n < 250 ? n + 2 : n + 3;
    if (needed > static_cast<std::size_t>(capacity) || n / 250 + 249 > 255)
        return kEncodationFailed;
    int count = 0;
    out[count++] = kLatchBase256;
    if (n < 250) {
        out[count++] = static_cast<std::uint8_t>(n);
    } else {
        out[count++] = static_cast<std::uint8_t>(n / 250 + 249);
        out[count++] = static_cast<std::uint8_t>(n % 250);
    }
    for (const std::uint8_t b : bytes)
        out[count++] = b;
    // The 255-state randomisation of everything after the latch.
    for (int i = 1; i < count; ++i) {
        const int p = position + i;
        const int v = out[i] + (149 * p) % 255 + 1;
        out[i] = static_cast<std::uint8_t>(v > 255 ? v - 256 : v);
    }
    return count;
}

namespace {

int encodeOne(
    DatamatrixEncoding encoding, std::span<const std::uint8_t> bytes, std::uint8_t* out, int capacity, int start)
{
    switch (encoding) {
    case DatamatrixEncoding::Ascii:
        return encodeAscii(bytes, out, capacity);
    case DatamatrixEncoding::C40:
        return encodeC40(bytes, out, capacity);
    case DatamatrixEncoding::Txt:
        return encodeText(bytes, out, capacity);
    case DatamatrixEncoding::Base256:
        return encodeBase256(bytes, out, capacity, start + 1);
    case DatamatrixEncoding::X12:
        return encodeX12(bytes, out, capacity);
    case DatamatrixEncoding::Edifact:
        return encodeEdifact(bytes, out, capacity);
    case DatamatrixEncoding::Auto:
        break;
    }
    return kEncodationFailed;
}

constexpr DatamatrixEncoding kAutoOrder[] = { DatamatrixEncoding::Ascii, DatamatrixEncoding::Txt,
    DatamatrixEncoding::C40, DatamatrixEncoding::Base256, DatamatrixEncoding::X12, DatamatrixEncoding::Edifact };

} // namespace

int encode(DatamatrixEncoding encoding, std::span<const std::uint8_t> bytes, std::span<std::uint8_t> area, int start,
    int capacity, DatamatrixEncoding* chosen)
{
    if (start < 0 || capacity < 0 || static_cast<std::size_t>(start) + static_cast<std::size_t>(capacity) > area.size())
        return kEncodationFailed;
    std::uint8_t* out = area.data() + start;
    if (encoding != DatamatrixEncoding::Auto) {
        if (chosen)
            *chosen = encoding;
        return encodeOne(encoding, bytes, out, capacity, start);
    }
    DatamatrixEncoding best = DatamatrixEncoding::Auto;
    int bestCount = kEncodationFailed;
    for (const DatamatrixEncoding e : kAutoOrder) {
        const int count = encodeOne(e, bytes, out, capacity, start);
        if (count != kEncodationFailed && (bestCount == kEncodationFailed || count < bestCount)) {
            best = e;
            bestCount = count;
        }
    }
    if (chosen)
        *chosen = best;
    if (bestCount == kEncodationFailed)
        return kEncodationFailed;
    // The area holds the output of the last encodation run; unless that one
    // won, the winner writes again.
    if (best == kAutoOrder[std::size(kAutoOrder) - 1])
        return bestCount;
    return encodeOne(best, bytes, out, capacity, start);
}

void pad(std::span<std::uint8_t> area, int used, int capacity)
{
    for (int i = used; i < capacity; ++i)
        area[i] = i == used ? kPad : randomisedPad(i + 1);
}

} // namespace datamatrix
