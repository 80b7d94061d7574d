// The linear encoder: common steps, width classes and the builders of every
// symbology but the Code 128 family (frxBarcod_code128.cpp).
#include "barcode/linear/frxBarcod.h"
#include "barcode/linear/frxBarcod_internal.h"
#include "barcode/linear/frxBarcod_tables.h"

#include "platform/system/Rounding.h"

#include <cmath>
#include <limits>

using namespace frxbarcod_internal;
namespace tables = frxbarcod_tables;

// Indexed by TfrxBarcodeType, so entries follow the enum's order; a true flag makes EncodeModules
// trim the text and reject non-digits before the builder runs.
const TBCdata BCdata[kBarcodeTypeCount] = {
    { "2_5_interleaved", true },
    { "2_5_industrial", true },
    { "2_5_matrix", true },
    { "Code39", false },
    { "Code39 Extended", false },
    { "Code128", false },
    { "Code128A", false },
    { "Code128B", false },
    { "Code128C", true },
    { "Code93", false },
    { "Code93 Extended", false },
    { "MSI", true },
    { "PostNet", true },
    { "Codebar", false },
    { "EAN8", true },
    { "EAN13", true },
    { "UPC_A", true },
    { "UPC_E0", true },
    { "UPC_E1", true },
    { "UPC Supp2", true },
    { "UPC Supp5", true },
    { "EAN128", false },
    { "EAN128A", false },
    { "EAN128B", false },
    { "EAN128C", true },
};

namespace {

constexpr const char* kTypeNames[kBarcodeTypeCount]
    = { "bcCode_2_5_interleaved", "bcCode_2_5_industrial", "bcCode_2_5_matrix", "bcCode39", "bcCode39Extended",
          "bcCode128", "bcCode128A", "bcCode128B", "bcCode128C", "bcCode93", "bcCode93Extended", "bcCodeMSI",
          "bcCodePostNet", "bcCodeCodabar", "bcCodeEAN8", "bcCodeEAN13", "bcCodeUPC_A", "bcCodeUPC_E0", "bcCodeUPC_E1",
          "bcCodeUPC_Supp2", "bcCodeUPC_Supp5", "bcCodeEAN128", "bcCodeEAN128A", "bcCodeEAN128B", "bcCodeEAN128C" };

// Limits of the wide-to-narrow ratio; min 0 means the symbology has none.
struct RatioLimits {
    double min;
    double max;
};

// In enum order; ComputeWidthClasses clamps Ratio into [min, max] only where min is above 0, and
// leaves Ratio as set for the zero rows.
constexpr RatioLimits kRatioLimits[kBarcodeTypeCount]
    = { { 2.0, 3.0 }, { 2.0, 3.0 }, { 2.25, 3.0 }, { 2.0, 3.0 }, { 2.0, 3.0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 },
          { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 2.0, 3.0 }, { 2.0, 3.0 }, { 2.0, 3.0 }, { 2.0, 3.0 }, { 2.0, 3.0 },
          { 2.0, 3.0 }, { 2.0, 3.0 }, { 2.0, 3.0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 } };

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int DigitOf(char c) { return c - '0'; }

bool IsKnownType(TfrxBarcodeType typ) { return typ >= 0 && typ < kBarcodeTypeCount; }

// The symbologies whose builders set the encoded text themselves.
bool HasOwnEncodedText(TfrxBarcodeType typ)
{
    // EncodeModules copies Text into EncodedText after the builder for every type not listed here,
    // so each listed builder must set EncodedText itself or it stays empty.
    switch (typ) {
    case bcCode_2_5_interleaved:
    case bcCodeEAN8:
    case bcCodeEAN13:
    case bcCodeUPC_A:
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
    case bcCodeUPC_Supp2:
    case bcCodeUPC_Supp5:
        return true;
    default:
        return false;
    }
}

} // namespace

const char* BarcodeTypeName(TfrxBarcodeType typ) { return IsKnownType(typ) ? kTypeNames[typ] : ""; }

namespace frxbarcod_internal {

// Every encoding error leaves through this exception; Text may already have been padded or
// rewritten by then.
void Fail(const std::string& message) { throw EfrxBarcodeError(message); }

std::string WithClassName(std::string_view tail)
{
    std::string s = TfrxBarcode::ClassName;
    s.append(tail);
    return s;
}

// Weights 3, 1, 3, ... from the rightmost digit; e.g. "1234567" gives 21+6+15+4+9+2+3 = 60, so (10
// − 0) % 10 = 0. The outer % 10 turns a would-be 10 into 0.
int Modulo10CheckDigit(std::string_view digits)
{
    for (char c : digits)
        if (!IsDigit(c))
            Fail(std::string("'") + c + "' is not a valid integer value");
    std::uint64_t sum = 0;
    for (std::size_t i = digits.size(), fromRight = 0; i-- > 0; ++fromRight)
        sum += static_cast<std::uint64_t>(DigitOf(digits[i])) * (fromRight % 2 == 0 ? 3 : 1);
    return static_cast<int>((10 - sum % 10) % 10);
}

// Weights alternate 3 and 9 from the right (12 − 3 = 9, 12 − 9 = 3), with the sum kept mod 10;
// e.g. "12345" gives 15+36+9+18+3 = 81, so 1.
int SupplementCheckDigit(std::string_view digits)
{
    int sum = 0;
    int weight = 3;
    for (std::size_t i = digits.size(); i-- > 0;) {
        sum = (sum + weight * DigitOf(digits[i])) % 10;
        weight = 12 - weight;
    }
    return sum;
}

// From the right, the last digit and every second one before it are doubled and the product's two
// decimal digits added; e.g. "1234" gives 8+3+4+1 = 16, so 10 − 6 = 4.
int MsiCheckDigit(std::string_view digits)
{
    int sum = 0;
    bool doubled = true;
    for (std::size_t i = digits.size(); i-- > 0;) {
        const int d = DigitOf(digits[i]);
        sum += doubled ? (2 * d) / 10 + (2 * d) % 10 : d;
        doubled = !doubled;
    }
    const int s = sum % 10;
    return s > 0 ? 10 - s : 0;
}

// Builds the eleven digits (number system first, no check digit) of the UPC-A number that six
// UPC-E digits stand for; d needs at least six characters. E.g. "123453" with system 0 takes case
// '3': "0" + "123" + "00000" + "45" = "01230000045".
std::string ExpandUpcE(std::string_view d, int numberSystem)
{
    // Manufacturer and item numbers by the last digit of the UPC-E number.
    std::string a(1, static_cast<char>('0' + numberSystem));
    switch (d[5]) {
    case '0':
    case '1':
    case '2':
        a.append(d.substr(0, 2)).append(1, d[5]).append("0000").append(d.substr(2, 3));
        break;
    case '3':
        a.append(d.substr(0, 3)).append("00000").append(d.substr(3, 2));
        break;
    case '4':
        a.append(d.substr(0, 4)).append("00000").append(1, d[4]);
        break;
    default:
        a.append(d.substr(0, 5)).append("0000").append(1, d[5]);
        break;
    }
    return a;
}

// E.g. "01230000045" has the weighted sum 15+4+3+6+1 = 29, giving 1.
int UpcECheckDigit(std::string_view sixDigits, int numberSystem)
{
    return Modulo10CheckDigit(ExpandUpcE(sixDigits, numberSystem));
}

} // namespace frxbarcod_internal

int Gs1CheckDigit(std::string_view digits) { return Modulo10CheckDigit(digits); }

TfrxBarcode::TfrxBarcode()
{
    FModuleString.reserve(256);
    FWork.reserve(64);
    FWork2.reserve(64);
}

// The font, the last module string and EncodedText, and the width-class cache are left untouched;
// the cache is rechecked against Modul and Ratio on the next encoding anyway.
void TfrxBarcode::Assign(const TfrxBarcode& source)
{
    if (&source == this)
        return;
    FHeight = source.FHeight;
    FText = source.FText;
    FTop = source.FTop;
    FLeft = source.FLeft;
    FModul = source.FModul;
    FRatio = source.FRatio;
    FTyp = source.FTyp;
    FCheckSum = source.FCheckSum;
    FAngle = source.FAngle;
    FColor = source.FColor;
    FColorBar = source.FColorBar;
    FCheckSumMethod = source.FCheckSumMethod;
}

// Clamps and stores Ratio for types with limits, then sets the classes {Modul, w, w·3/2, 2w}, w
// being Modul·Ratio rounded half to even and w·3/2 using integer division. E.g. Modul 2 and Ratio
// 2.5 give w = 5 and {2, 5, 7, 10}; Modul 1 and Ratio 2.5 give w = 2 and {1, 2, 3, 4}.
void TfrxBarcode::ComputeWidthClasses()
{
    if (IsKnownType(FTyp) && kRatioLimits[FTyp].min > 0) {
        if (FRatio < kRatioLimits[FTyp].min)
            FRatio = kRatioLimits[FTyp].min;
        if (FRatio > kRatioLimits[FTyp].max)
            FRatio = kRatioLimits[FTyp].max;
    }
    // Keyed on the already clamped Ratio, so a repeat encoding skips the rounding and the range
    // check; the flag is cleared before the check so a failure leaves nothing marked valid.
    if (FClassesValid && FModul == FClassesModul && FRatio == FClassesRatio)
        return;
    FClassesValid = false;
    // The classes are stored as signed bytes; refuse what would not fit
    // rather than print bars of a wrapped-around width.
    const long double product = static_cast<long double>(FModul) * FRatio;
    const long double wide = std::isfinite(product) ? platform::roundHalfEven(product) : 1e9L;
    // w is held to -64..63 because 2w, the widest class, must still fit a signed byte; a
    // non-finite product arrives here as 1e9 and fails.
    if (FModul < -128 || FModul > 127 || wide < -64 || wide > 63)
        Fail(WithClassName(": Modul and Ratio give bars too wide (each width must stay within -128..127)"));
    const int w = static_cast<int>(wide);
    modules = { static_cast<std::int8_t>(FModul), static_cast<std::int8_t>(w), static_cast<std::int8_t>(w * 3 / 2),
        static_cast<std::int8_t>(w * 2) };
    FClassesValid = true;
    FClassesModul = FModul;
    FClassesRatio = FRatio;
}

// Bytes up to and including the space are cut from both ends, and Text keeps the trimmed form. For
// Code 128 C and EAN-128 C only the data is checked: "&C;12&FNC1;34" becomes "&C;12&1;34" in a
// work buffer, then "1234", which passes.
void TfrxBarcode::TrimAndCheckNumeric()
{
    std::size_t first = 0;
    std::size_t last = FText.size();
    while (first < last && static_cast<unsigned char>(FText[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(FText[last - 1]) <= ' ')
        --last;
    if (first > 0 || last < FText.size())
        FText.assign(FText, first, last - first);
    std::string_view digits = FText;
    if (FTyp == bcCode128C || FTyp == bcCodeEAN128C) {
        // The code-set and function-code sequences are not data.
        FWork3.clear();
        for (std::size_t pos = 0;;) {
            const std::size_t hit = FText.find("&FNC1;", pos);
            FWork3.append(FText, pos, hit == std::string::npos ? std::string::npos : hit - pos);
            if (hit == std::string::npos)
                break;
            FWork3 += "&1;";
            pos = hit + 6;
        }
        StripCode128Controls(FWork3, true, FWork4);
        digits = FWork4;
    }
    for (char c : digits)
        if (!IsDigit(c))
            Fail("Barcode must be numeric");
}

// Pads on the left only; a text already n long or longer is kept, never cut.
void TfrxBarcode::PadWithZeros(std::size_t n)
{
    if (FText.size() < n)
        FText.insert(0, n - FText.size(), '0');
}

// With csmNone nothing is appended, so EAN-8, EAN-13 and UPC-A then fail their length check when
// Checksum is on.
void TfrxBarcode::ApplyCheckSum(std::string& s) const
{
    if (FCheckSumMethod == csmModulo10) {
        const int digit = Modulo10CheckDigit(s);
        s += static_cast<char>('0' + digit);
    }
}

// An EAN/UPC digit is four elements; digit must be '0'-'9'.
void TfrxBarcode::AppendEanDigit(const char* const (&set)[10], char digit)
{
    FModuleString.append(set[DigitOf(digit)], 4);
}

// A width digit w becomes class w − 1, and the length of the whole module string picks bar or
// space, so whatever came before must leave it even. E.g. "111141" on an empty string gives
// "505080".
void TfrxBarcode::AppendWidths(std::string_view widths)
{
    // Element widths, bar first: a bar at every even position of the string.
    for (char w : widths) {
        const bool bar = FModuleString.size() % 2 == 0;
        FModuleString += static_cast<char>((bar ? '5' : '0') + (w - '1'));
    }
}

// The width classes come first since they clamp Ratio and every builder reads them; only after the
// builder is Text copied into EncodedText for the types that don't set it.
const std::string& TfrxBarcode::EncodeModules()
{
    FModuleString.clear();
    FEncodedText.clear();
    ComputeWidthClasses();
    if (IsKnownType(FTyp) && BCdata[FTyp].num)
        TrimAndCheckNumeric();
    switch (FTyp) {
    case bcCode_2_5_interleaved:
        Code_2_5_interleaved();
        break;
    case bcCode_2_5_industrial:
        Code_2_5_industrial();
        break;
    case bcCode_2_5_matrix:
        Code_2_5_matrix();
        break;
    case bcCode39:
        Code39(FText);
        break;
    case bcCode39Extended:
        Code39Extended();
        break;
    case bcCode128:
    case bcCode128A:
    case bcCode128B:
    case bcCode128C:
    case bcCodeEAN128:
    case bcCodeEAN128A:
    case bcCodeEAN128B:
    case bcCodeEAN128C:
        Code128Family();
        break;
    case bcCode93:
        Code93(FText);
        break;
    case bcCode93Extended:
        Code93Extended();
        break;
    case bcCodeMSI:
        CodeMSI();
        break;
    case bcCodePostNet:
        CodePostNet();
        break;
    case bcCodeCodabar:
        CodeCodabar();
        break;
    case bcCodeEAN8:
        CodeEAN8();
        break;
    case bcCodeEAN13:
        CodeEAN13();
        break;
    case bcCodeUPC_A:
        CodeUPC_A();
        break;
    case bcCodeUPC_E0:
        CodeUPC_E(false);
        break;
    case bcCodeUPC_E1:
        CodeUPC_E(true);
        break;
    case bcCodeUPC_Supp2:
        CodeUPC_Supp2();
        break;
    case bcCodeUPC_Supp5:
        CodeUPC_Supp5();
        break;
    default:
        Fail(WithClassName(": wrong BarcodeType"));
    }
    if (!HasOwnEncodedText(FTyp))
        FEncodedText = FText;
    return FModuleString;
}

// E.g. '7' is a bar of class 2 and 'B' a short bar of class 1; '4' or any other character throws.
TfrxModule TfrxBarcode::ModuleOf(char c) const
{
    if (c >= '0' && c <= '3')
        return { modules[c - '0'], TfrxBarKind::Space };
    if (c >= '5' && c <= '8')
        return { modules[c - '5'], TfrxBarKind::Bar };
    if (c >= 'A' && c <= 'D')
        return { modules[c - 'A'], TfrxBarKind::ShortBar };
    Fail(WithClassName(": internal Error"));
}

// Encodes afresh on each call; summing in long long turns an oversized total into an error instead
// of an int overflow.
int TfrxBarcode::Width()
{
    const std::string& m = EncodeModules();
    long long sum = 0;
    for (char c : m)
        sum += ModuleOf(c).Width;
    if (sum > std::numeric_limits<int>::max() || sum < std::numeric_limits<int>::min())
        Fail(WithClassName(": barcode too wide"));
    return static_cast<int>(sum);
}

// ---- 2 of 5 ----

void TfrxBarcode::Code_2_5_interleaved()
{
    // With Checksum, an odd count gets a check digit that makes it even, unless CheckSumMethod is
    // csmNone.
    if (FCheckSum && FText.size() % 2 == 1)
        ApplyCheckSum(FText);
    FModuleString += "5050";
    const std::size_t pairs = FText.size() / 2;
    FEncodedText.assign(FText, 0, pairs * 2); // a digit without a partner has no bars
    const std::size_t at = FModuleString.size();
    FModuleString.resize(at + pairs * 10);
    char* out = FModuleString.data() + at;
    // Each pair fills ten elements in place: the first digit's flags give the five bars, the
    // second's the five spaces, alternating.
    for (std::size_t i = 0; i < pairs; ++i) {
        const char* bars = tables::k2of5[DigitOf(FText[2 * i])];
        const char* spaces = tables::k2of5[DigitOf(FText[2 * i + 1])];
        for (int j = 0; j < 5; ++j) {
            *out++ = static_cast<char>(bars[j] + ('5' - '0')); // "0"/"1" -> "5"/"6"
            *out++ = spaces[j];
        }
    }
    FModuleString += "605";
}

void TfrxBarcode::Code_2_5_industrial()
{
    FModuleString += "55055050";
    // Each flag becomes a bar, class 1 for '1' and narrow otherwise, then a narrow space, so only
    // the bars carry data.
    for (char c : FText) {
        const char* flags = tables::k2of5[DigitOf(c)];
        for (int j = 0; j < 5; ++j)
            FModuleString += flags[j] == '1' ? "60" : "50";
    }
    FModuleString += "55050550";
}

void TfrxBarcode::Code_2_5_matrix()
{
    FModuleString += "705050";
    for (char c : FText) {
        const char* flags = tables::k2of5[DigitOf(c)];
        // Flags alternate bar, space, bar, space, bar, with '1' giving class 1; the '0' after them
        // is the gap before the next digit.
        for (int j = 0; j < 5; ++j)
            FModuleString += j % 2 == 0 ? (flags[j] == '1' ? '6' : '5') : (flags[j] == '1' ? '1' : '0');
        FModuleString += '0';
    }
    FModuleString += "70505";
}

// ---- Code 39, Code 93 ----

void TfrxBarcode::Code39(std::string_view text)
{
    // Entry 39 is the start/stop character; each character is nine elements plus a narrow gap, and
    // the closing stop has no gap.
    constexpr int kStartStop = 39;
    FModuleString.append(tables::kCode39[kStartStop].data, 9);
    FModuleString += '0';
    int sum = 0;
    for (char c : text) {
        const int index = tables::kCode39Index[static_cast<unsigned char>(c)];
        // Characters without a pattern are left out; so is "*", which a reader
        // would take for the end of the symbol.
        if (index < 0 || index == kStartStop)
            continue;
        FModuleString.append(tables::kCode39[index].data, 9);
        FModuleString += '0';
        sum = (sum + tables::kCode39[index].chk) % 43;
    }
    // Depends on Checksum alone, not on CheckSumMethod. The index skips entry 39: sums 39 to 42
    // use entries 40 to 43.
    if (FCheckSum) {
        const int index = sum < kStartStop ? sum : sum + 1;
        FModuleString.append(tables::kCode39[index].data, 9);
        FModuleString += '0';
    }
    FModuleString.append(tables::kCode39[kStartStop].data, 9);
}

void TfrxBarcode::Code39Extended()
{
    // Each byte below 128 becomes its Code 39 spelling and higher bytes are dropped; EncodedText
    // still gets the original Text.
    FWork.clear();
    for (char c : FText) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 128)
            FWork += tables::kCode39Ascii[code];
    }
    Code39(FWork);
}

void TfrxBarcode::Code93(std::string_view text)
{
    // The module string is empty here and each character adds six elements, so the start and the
    // stop both begin with a bar.
    AppendWidths("111141");
    const std::size_t n = text.size();
    std::uint64_t c = 0;
    std::uint64_t k = 0;
    // C weights run 1 to 20 from the right and repeat; K weights for the data start at 2, because
    // C sits right of the data with K weight 1, which is the k + c after the loop.
    for (std::size_t i = 0; i < n; ++i) {
        const int value = tables::kCode93Index[static_cast<unsigned char>(text[i])];
        // Shows the original Text, also for Code 93 Extended.
        if (value < 0)
            Fail(WithClassName(":Code93 bad Data <") + FText + ">");
        FModuleString.append(tables::kCode93Modules[value].m, 6);
        const std::size_t fromRight = n - 1 - i;
        c = (c + static_cast<std::uint64_t>(value) * (fromRight % 20 + 1)) % 47;
        k = (k + static_cast<std::uint64_t>(value) * ((fromRight + 1) % 15 + 1)) % 47;
    }
    k = (k + c) % 47;
    FModuleString.append(tables::kCode93Modules[c].m, 6);
    FModuleString.append(tables::kCode93Modules[k].m, 6);
    AppendWidths("1111411");
}

void TfrxBarcode::Code93Extended()
{
    FWork.clear();
    for (char c : FText) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 128)
            FWork += tables::kCode93Ascii[code];
    }
    Code93(FWork);
}

// ---- MSI, PostNet, Codabar ----

void TfrxBarcode::CodeMSI()
{
    // The MSI check digit is always encoded, whatever Checksum and CheckSumMethod say.
    FModuleString += "60";
    for (char c : FText)
        FModuleString.append(tables::kMsi[DigitOf(c)], 8);
    FModuleString.append(tables::kMsi[MsiCheckDigit(FText)], 8);
    FModuleString += "515";
}

void TfrxBarcode::CodePostNet()
{
    // No check digit here; ten elements per digit between the frame bars.
    FModuleString += "51";
    for (char c : FText)
        FModuleString.append(tables::kPostNet[DigitOf(c)], 10);
    FModuleString += '5';
}

// Entries from 16 on are start/stop letters. E.g. "A123D" keeps A and D around "123", while "123"
// gets A ... B; "A" alone, under two characters, gets the default frame and then fails as data.
void TfrxBarcode::CodeCodabar()
{
    constexpr int kFirstStartStop = 16; // "A"; "B", "C", "D" follow
    auto index = [](char c) { return tables::kCodabarIndex[static_cast<unsigned char>(c)]; };
    // A text framed by start/stop letters brings its own; otherwise A ... B.
    std::string_view data = FText;
    int start = kFirstStartStop;
    int stop = kFirstStartStop + 1;
    if (data.size() >= 2 && index(data.front()) >= kFirstStartStop && index(data.back()) >= kFirstStartStop) {
        start = index(data.front());
        stop = index(data.back());
        data = data.substr(1, data.size() - 2);
    }
    FModuleString.append(tables::kCodabar[start].data, 7);
    FModuleString += '0';
    for (char c : data) {
        const int i = index(c);
        // Start/stop letters inside the data would end the symbol for a reader.
        if (i < 0 || i >= kFirstStartStop)
            Fail(WithClassName(":Codabar bad Data <") + FText + ">");
        FModuleString.append(tables::kCodabar[i].data, 7);
        FModuleString += '0';
    }
    FModuleString.append(tables::kCodabar[stop].data, 7);
}

// ---- EAN and UPC ----

void TfrxBarcode::CodeEAN8()
{
    // Works in FWork, so Text keeps what was given. With Checksum the text is padded to seven, cut
    // to its last seven and extended by the check digit, e.g. "123" to "00001236"; without it the
    // text is padded to eight and a longer one fails.
    std::string& t = FWork;
    if (FCheckSum) {
        t.assign(FText.size() < 7 ? 7 - FText.size() : 0, '0');
        t += FText;
        t.erase(0, t.size() - 7);
        ApplyCheckSum(t);
    } else {
        t.assign(FText.size() < 8 ? 8 - FText.size() : 0, '0');
        t += FText;
    }
    if (t.size() != 8)
        Fail("Invalid Text len (EAN8)");
    FEncodedText = t;
    FModuleString += "505";
    for (int i = 0; i < 4; ++i)
        AppendEanDigit(tables::kEanL, t[i]);
    FModuleString += "05050";
    for (int i = 4; i < 8; ++i)
        AppendEanDigit(tables::kEanR, t[i]);
    FModuleString += "505";
}

void TfrxBarcode::CodeEAN13()
{
    // With Checksum, digits past the twelfth are cut, the text is padded to 13 and the pad dropped
    // again before the check digit is added: "123456789012" becomes "1234567890128". Without it, a
    // shorter text is left-padded to 13.
    if (FCheckSum && FText.size() > 12)
        FText.resize(12);
    if (FText.size() != 13) {
        PadWithZeros(13);
        if (FCheckSum) {
            FText.erase(0, 1);
            ApplyCheckSum(FText);
        }
    }
    if (FText.size() != 13)
        Fail("Invalid Text len (EAN13)");
    FEncodedText = FText;
    // The first digit has no bars of its own: its kEan13Parity row picks the L set ('A') or the G
    // set for digits 2 to 7.
    const char* parity = tables::kEan13Parity[DigitOf(FText[0])];
    FModuleString += "505";
    for (int i = 1; i <= 6; ++i)
        AppendEanDigit(parity[i - 1] == 'A' ? tables::kEanL : tables::kEanG, FText[i]);
    FModuleString += "05050";
    for (int i = 7; i <= 12; ++i)
        AppendEanDigit(tables::kEanR, FText[i]);
    FModuleString += "505";
}

void TfrxBarcode::CodeUPC_A()
{
    // With Checksum, anything past the eleventh digit, a given check digit included, is replaced
    // by the computed one; without it, digits past the twelfth are ignored.
    PadWithZeros(12);
    if (FCheckSum) {
        FText.resize(11);
        ApplyCheckSum(FText);
    }
    // Only a check-sum method that appends nothing leaves fewer digits.
    if (FText.size() < 12)
        Fail("Invalid Text len (UPC-A)");
    FEncodedText.assign(FText, 0, 12);
    FModuleString += "505";
    for (int i = 0; i < 6; ++i)
        AppendEanDigit(tables::kEanL, FText[i]);
    FModuleString += "05050";
    for (int i = 6; i < 12; ++i)
        AppendEanDigit(tables::kEanR, FText[i]);
    FModuleString += "505";
}

void TfrxBarcode::CodeUPC_E(bool numberSystem1)
{
    PadWithZeros(7);
    // The check digit is that of the UPC-A number the symbol stands for; it
    // is never printed as bars, only as the parity of the six digits, so it
    // is needed whatever the check-sum settings say.
    const int k = UpcECheckDigit(std::string_view(FText).substr(0, 6), numberSystem1 ? 1 : 0);
    // E.g. "1234530" gives k = 1, so Text becomes "1234531"; without Checksum Text keeps its
    // seventh digit, yet EncodedText still ends in 1.
    if (FCheckSum) {
        FText.resize(6);
        FText += static_cast<char>('0' + k);
    }
    FEncodedText.assign(FText, 0, 6);
    FEncodedText += static_cast<char>('0' + k);
    const char* parity = tables::kUpcEParity[k];
    FModuleString += "505";
    for (int i = 0; i < 6; ++i) {
        // Number system 1 inverts the pattern k picks, flipping each digit between the L and G
        // sets.
        const bool even = (parity[i] == 'E') != numberSystem1;
        AppendEanDigit(even ? tables::kEanG : tables::kEanL, FText[i]);
    }
    // Closing six-element guard; UPC-E has no centre guard.
    FModuleString += "050505";
}

void TfrxBarcode::CodeUPC_Supp5()
{
    // E.g. "12345" has k = 1; with Checksum Text becomes "123451", yet only five digits are drawn.
    PadWithZeros(5);
    const int k = SupplementCheckDigit(std::string_view(FText).substr(0, 5));
    if (FCheckSum) {
        FText.resize(5);
        FText += static_cast<char>('0' + k);
    }
    // The check digit only chooses the parities; it is not a digit of the add-on.
    FEncodedText.assign(FText, 0, 5);
    // Uses entries 1 to 5 of the row, 'E' meaning the G set; "05" separates the digits.
    const char* parity = tables::kUpcEParity[k];
    FModuleString += "506";
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            FModuleString += "05";
        AppendEanDigit(parity[i + 1] == 'E' ? tables::kEanG : tables::kEanL, FText[i]);
    }
}

void TfrxBarcode::CodeUPC_Supp2()
{
    PadWithZeros(2);
    // The whole text is read as a 32-bit number, as the platform's integer
    // conversion does.
    long long value = 0;
    for (char c : FText) {
        value = value * 10 + DigitOf(c);
        if (value > std::numeric_limits<std::int32_t>::max())
            Fail("'" + FText + "' is not a valid integer value");
    }
    // E.g. "34" gives 34 % 4 = 2, "Eo", so the G set and then the L set. A longer text counts
    // whole toward the value and the range check, but only its first two digits are drawn.
    static constexpr const char* kParity[4] = { "oo", "oE", "Eo", "EE" };
    const char* parity = kParity[value % 4];
    FEncodedText.assign(FText, 0, 2);
    FModuleString += "506";
    AppendEanDigit(parity[0] == 'E' ? tables::kEanG : tables::kEanL, FText[0]);
    FModuleString += "05";
    AppendEanDigit(parity[1] == 'E' ? tables::kEanG : tables::kEanL, FText[1]);
}
