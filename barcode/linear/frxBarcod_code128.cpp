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

void AppendControl(std::string& out, char letter)
{
    out += '&';
    out += letter;
    out += ';';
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

Code128Token NextCode128Token(std::string_view text, std::size_t& pos, char currentSet)
{
    const std::size_t n = text.size();
    if (pos >= n)
        return {};
    if (text[pos] == '&' && pos + 2 < n && text[pos + 2] == ';') {
        const char u = UpperAscii(text[pos + 1]);
        if (u && std::strchr("ABCS1234", u)) {
            Code128Token token {text.substr(pos, 3), u};
            pos += 3;
            return token;
        }
    }
    const std::size_t length = currentSet == 'C' && pos + 1 < n ? 2 : 1;
    Code128Token token {text.substr(pos, length), 0};
    pos += length;
    return token;
}

void StripCode128Controls(std::string_view text, bool dropFunctionCodes, std::string& out)
{
    out.clear();
    std::size_t pos = 0;
    while (pos < text.size()) {
        const Code128Token token = NextCode128Token(text, pos, 0);
        if (token.control && (IsSetControl(token.control) || dropFunctionCodes))
            continue;
        out.append(token.chars);
    }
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
    out.clear();
    char current = 0;
    std::size_t p = 0;
    while (p < n) {
        if (classes[p] == kClassC) {
            std::size_t length = 0;
            while (p + length < n && IsDigit(stripped[p + length]))
                ++length;
            length &= ~std::size_t {1};
            AppendControl(out, 'C');
            out.append(stripped, p, length);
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
            AppendControl(out, 'S');
            out += stripped[p];
        } else {
            AppendControl(out, set);
            out.append(stripped, p, i);
            current = set;
        }
        p += i;
    }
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
    std::size_t pos = 0;
    const Code128Token start = NextCode128Token(t, pos, 0);
    if (start.control != 'A' && start.control != 'B' && start.control != 'C')
        Fail(kInvalid);
    char current = start.control;
    int value = current == 'A' ? tables::kCode128StartA
        : current == 'B'       ? tables::kCode128StartB
                               : tables::kCode128StartC;
    std::uint64_t sum = static_cast<std::uint64_t>(value);
    std::uint64_t weight = 0;
    auto emit = [&](int v) {
        AppendWidths(tables::kCode128[v].data);
        ++weight;
        sum = (sum + (weight % 103) * static_cast<std::uint64_t>(v)) % 103;
    };
    AppendWidths(tables::kCode128[value].data);

    while (pos < t.size()) {
        const Code128Token token = NextCode128Token(t, pos, current);
        switch (token.control) {
        case 'A':
        case 'B':
        case 'C':
            // A switch to the set already in use would be a symbol character
            // of its own there (FNC4, or the digits "99"): leave it out.
            if (token.control == current)
                break;
            emit(token.control == 'A' ? 101 : token.control == 'B' ? 100 : 99);
            current = token.control;
            break;
        case 'S': {
            // Shift exists in sets A and B only and applies to the next character.
            if (current == 'C' || pos >= t.size())
                Fail(kInvalid);
            const char shifted = current == 'A' ? 'B' : 'A';
            const Code128Token next = NextCode128Token(t, pos, shifted);
            const int v = next.control ? -1 : Code128Value(next.chars, shifted);
            if (v < 0)
                Fail(kInvalid);
            emit(98);
            emit(v);
            break;
        }
        case '1':
            emit(102);
            break;
        case '2':
        case '3':
        case '4':
            // In set C these values are digit pairs or a set switch, not
            // function codes.
            if (current == 'C')
                Fail(kInvalid);
            emit(token.control == '2' ? 97 : token.control == '3' ? 96 : (current == 'A' ? 101 : 100));
            break;
        default: {
            const int v = Code128Value(token.chars, current);
            if (v < 0)
                Fail(kInvalid);
            emit(v);
        }
        }
    }
    AppendWidths(tables::kCode128[sum % 103].data);
    AppendWidths(tables::kCode128Stop);
}
