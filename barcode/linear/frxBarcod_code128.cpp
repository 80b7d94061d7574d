// Code 128 and EAN-128 (GS1-128): control sequences, automatic choice of
// code sets, and the symbol itself.
#include "barcode/linear/frxBarcod.h"
#include "barcode/linear/frxBarcod_internal.h"
#include "barcode/linear/frxBarcod_tables.h"

#include <cstring>

using namespace frxbarcod_internal;
namespace tables = frxbarcod_tables;

namespace {

constexpr char kClassA = 1;
constexpr char kClassB = 2;
constexpr char kClassAB = 3;
constexpr char kClassC = 4;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsSetControl(char control) { return control == 'A' || control == 'B' || control == 'C' || control == 'S'; }

char* PutControl(char* out, char letter)
{
    out[0] = '&';
    out[1] = letter;
    out[2] = ';';
    return out + 3;
}

// "&FNC1;" is another way of writing "&1;".
void ReplaceFnc1(std::string_view text, std::string& out)
{
    out.clear();
    std::size_t pos = 0;
    for (;;) {
        const std::size_t hit = text.find("&FNC1;", pos);
        if (hit == std::string_view::npos) {
            out.append(text.substr(pos));
            return;
        }
        out.append(text.substr(pos, hit - pos));
        out += "&1;";
        pos = hit + 6;
    }
}

} // namespace

namespace {

// The control letter of a sequence "&x;" at `pos` (upper case), or 0.
inline char ControlAt(std::string_view text, std::size_t pos)
{
    if (text[pos] != '&' || pos + 2 >= text.size() || text[pos + 2] != ';')
        return 0;
    switch (const char u = UpperAscii(text[pos + 1])) {
    case 'A':
    case 'B':
    case 'C':
    case 'S':
    case '1':
    case '2':
    case '3':
    case '4':
        return u;
    default:
        return 0;
    }
}

// Length of the plain token at `pos`: two characters in code set C.
inline std::size_t PlainLength(std::size_t size, std::size_t pos, char currentSet)
{
    return currentSet == 'C' && pos + 1 < size ? 2 : 1;
}

} // namespace

Code128Token NextCode128Token(std::string_view text, std::size_t& pos, char currentSet)
{
    if (pos >= text.size())
        return {};
    if (const char control = ControlAt(text, pos)) {
        pos += 3;
        return { text.substr(pos - 3, 3), control };
    }
    const std::size_t length = PlainLength(text.size(), pos, currentSet);
    pos += length;
    return { text.substr(pos - length, length), 0 };
}

void StripCode128Controls(std::string_view text, bool dropFunctionCodes, std::string& out)
{
    // Written through a pointer: the result is never longer than the text.
    out.resize(text.size());
    char* o = out.data();
    for (std::size_t pos = 0; pos < text.size();) {
        const char control = ControlAt(text, pos);
        if (!control) {
            *o++ = text[pos++];
            continue;
        }
        if (!IsSetControl(control) && !dropFunctionCodes) {
            std::memcpy(o, text.data() + pos, 3);
            o += 3;
        }
        pos += 3;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
}

std::string StripCode128Controls(std::string_view text, bool dropFunctionCodes)
{
    std::string out;
    StripCode128Controls(text, dropFunctionCodes, out);
    return out;
}

namespace frxbarcod_internal {

int Code128Value(std::string_view token, char set)
{
    if (set == 'C') {
        if (token.size() != 2 || !IsDigit(token[0]) || !IsDigit(token[1]))
            return -1;
        return (token[0] - '0') * 10 + (token[1] - '0');
    }
    if (token.size() != 1)
        return -1;
    const auto c = static_cast<unsigned char>(token[0]);
    if (set == 'A')
        return c >= ' ' && c <= '_' ? c - ' ' : -1;
    if (set == 'B')
        return c >= ' ' && c <= '~' ? c - ' ' : -1;
    return -1;
}

void AutoSelectCode128Sets(std::string_view text, std::string& stripped, std::string& classes, std::string& out)
{
    StripCode128Controls(text, false, stripped);
    const std::size_t n = stripped.size();
    // Class of every position; a digit run qualifies for set C when it has
    // four digits and the text goes on after the fourth.
    classes.assign(n, kClassA);
    std::size_t run = 0;
    for (std::size_t i = n; i-- > 0;) {
        const auto c = static_cast<unsigned char>(stripped[i]);
        run = IsDigit(static_cast<char>(c)) ? run + 1 : 0;
        if (run >= 4 && n >= i + 5)
            classes[i] = kClassC;
        else if (c >= '`' && c <= '~')
            classes[i] = kClassB;
        else if (c >= ' ' && c <= '_')
            classes[i] = kClassAB;
    }
    // Every chunk adds one three-character sequence at most.
    out.resize(4 * n);
    char* o = out.data();
    const char* in = stripped.data();
    char current = 0;
    std::size_t p = 0;
    while (p < n) {
        if (classes[p] == kClassC) {
            std::size_t length = 0;
            while (p + length < n && IsDigit(in[p + length]))
                ++length;
            length &= ~std::size_t { 1 };
            o = PutControl(o, 'C');
            std::memcpy(o, in + p, length);
            o += length;
            current = 'C';
            p += length;
            continue;
        }
        char state = classes[p];
        std::size_t i = 1;
        while (p + i < n) {
            char b = classes[p + i];
            if (b != kClassC && b != state) {
                if (state == kClassAB)
                    state = b;
                else if (b == kClassAB)
                    b = state;
            }
            if (b != state)
                break;
            ++i;
        }
        const char set = state == kClassA ? 'A' : 'B';
        if (i == 1 && (current == 'A' || current == 'B') && current != set) {
            o = PutControl(o, 'S');
            *o++ = in[p];
        } else {
            o = PutControl(o, set);
            std::memcpy(o, in + p, i);
            o += i;
            current = set;
        }
        p += i;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
}

} // namespace frxbarcod_internal

void AutoSelectCode128Sets(std::string_view text, std::string& out)
{
    std::string stripped, classes;
    frxbarcod_internal::AutoSelectCode128Sets(text, stripped, classes, out);
}

std::string AutoSelectCode128Sets(std::string_view text)
{
    std::string out;
    AutoSelectCode128Sets(text, out);
    return out;
}

void TfrxBarcode::Code128Family()
{
    const bool ean = FTyp >= bcCodeEAN128;
    std::string& t = FWork;
    switch (FTyp) {
    case bcCode128A:
    case bcCodeEAN128A:
        t = "&A;";
        break;
    case bcCode128B:
    case bcCodeEAN128B:
        t = "&B;";
        break;
    case bcCode128C:
    case bcCodeEAN128C:
        t = "&C;";
        break;
    default:
        t.clear();
        break;
    }
    ReplaceFnc1(FText, FWork2);
    if (FTyp == bcCode128 || FTyp == bcCodeEAN128) {
        frxbarcod_internal::AutoSelectCode128Sets(FWork2, FWork3, FWork4, t);
    } else {
        t += FWork2;
    }
    if (ean) {
        // FNC1 right after the start character marks a GS1-128 symbol.
        t.insert(t.size() < 3 ? t.size() : 3, "&1;");
        // The optional data check digit follows the data as a plain digit.
        if (FCheckSum && FCheckSumMethod == csmModulo10) {
            StripCode128Controls(t, true, FWork2);
            t += static_cast<char>('0' + Modulo10CheckDigit(FWork2));
        }
    }

    static const std::string kInvalid = "Invalid Barcode";
    const std::string_view text = t;
    const std::size_t n = text.size();
    const char first = n ? ControlAt(text, 0) : 0;
    if (first != 'A' && first != 'B' && first != 'C')
        Fail(kInvalid);
    std::size_t pos = 3;
    char current = first;
    const int start = current == 'A' ? tables::kCode128StartA
        : current == 'B'             ? tables::kCode128StartB
                                     : tables::kCode128StartC;
    std::uint64_t sum = static_cast<std::uint64_t>(start);
    std::uint64_t weight = 0;
    // At most one symbol character per character of t, plus start, check
    // and stop: written through a pointer, cut to size at the end.
    FModuleString.resize(6 * (n + 2) + 7);
    char* out = FModuleString.data();
    auto emit = [&](int v) {
        std::memcpy(out, tables::kCode128Modules[v].m, 6);
        out += 6;
        // Weights count modulo 103 too; the sum is cut down now and then.
        if (++weight == 103)
            weight = 0;
        sum += weight * static_cast<std::uint64_t>(v);
        if (sum >= (std::uint64_t { 1 } << 40))
            sum %= 103;
    };
    std::memcpy(out, tables::kCode128Modules[start].m, 6);
    out += 6;

    while (pos < n) {
        const char control = ControlAt(text, pos);
        if (!control) {
            const std::size_t length = PlainLength(n, pos, current);
            const int v = Code128Value(text.substr(pos, length), current);
            if (v < 0)
                Fail(kInvalid);
            emit(v);
            pos += length;
            continue;
        }
        pos += 3;
        switch (control) {
        case 'A':
        case 'B':
        case 'C':
            // A switch to the set already in use would be a symbol character
            // of its own there (FNC4, or the digits "99"): leave it out.
            if (control == current)
                break;
            emit(control == 'A' ? 101 : control == 'B' ? 100 : 99);
            current = control;
            break;
        case 'S': {
            // Shift exists in sets A and B only and applies to the next character.
            if (current == 'C' || pos >= n || ControlAt(text, pos))
                Fail(kInvalid);
            const char shifted = current == 'A' ? 'B' : 'A';
            const int v = Code128Value(text.substr(pos, 1), shifted);
            if (v < 0)
                Fail(kInvalid);
            emit(98);
            emit(v);
            ++pos;
            break;
        }
        case '1':
            emit(102);
            break;
        default:
            // FNC2-4. In set C these values are digit pairs or a set switch,
            // not function codes.
            if (current == 'C')
                Fail(kInvalid);
            emit(control == '2' ? 97 : control == '3' ? 96 : (current == 'A' ? 101 : 100));
            break;
        }
    }
    std::memcpy(out, tables::kCode128Modules[sum % 103].m, 6);
    out += 6;
    std::memcpy(out, tables::kCode128StopModules, 7);
    out += 7;
    FModuleString.resize(static_cast<std::size_t>(out - FModuleString.data()));
}
