#pragma once
// The linear barcode encoder: turns an 8-bit (ANSI) text into the module
// string of one of 25 linear symbologies, adds the check characters,
// normalises the text printed under the bars and measures the pattern.
//
// Module string alphabet, one character per element, left to right:
//   "0"-"3" space, "5"-"8" full-height bar, "A"-"D" short bar (2/5 height);
//   the digit (or letter) selects width class 0-3 (see Modules()).
#include "platform/system/Color.h"
#include "platform/system/Font.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

enum TfrxBarcodeType : int {
    bcCode_2_5_interleaved,
    bcCode_2_5_industrial,
    bcCode_2_5_matrix,
    bcCode39,
    bcCode39Extended,
    bcCode128,
    bcCode128A,
    bcCode128B,
    bcCode128C,
    bcCode93,
    bcCode93Extended,
    bcCodeMSI,
    bcCodePostNet,
    bcCodeCodabar,
    bcCodeEAN8,
    bcCodeEAN13,
    bcCodeUPC_A,
    bcCodeUPC_E0,
    bcCodeUPC_E1,
    bcCodeUPC_Supp2,
    bcCodeUPC_Supp5,
    bcCodeEAN128,
    bcCodeEAN128A,
    bcCodeEAN128B,
    bcCodeEAN128C,
};

inline constexpr int kBarcodeTypeCount = 25;

enum TfrxCheckSumMethod : int { csmNone, csmModulo10 };

// List name and digits-only flag of each symbology, indexed by TfrxBarcodeType.
struct TBCdata {
    const char* Name;
    bool num;
};

extern const TBCdata BCdata[kBarcodeTypeCount];

// Enumeration names ("bcCodeEAN13"), for templates, scripts and bcgen.
[[nodiscard]] const char* BarcodeTypeName(TfrxBarcodeType typ);
// The EAN/UPC check digit of a string of digits (weights 3, 1, 3, ... from
// the right), as the encoder computes it; a non-digit is an EfrxBarcodeError.
[[nodiscard]] int Gs1CheckDigit(std::string_view digits);

// Every encoding failure; what() is the message shown in place of the symbol.
class EfrxBarcodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TfrxBarKind { Space, Bar, ShortBar };

struct TfrxModule {
    int Width; // in the units of Modul
    TfrxBarKind Kind;
};

class TfrxBarcode {
public:
    static constexpr const char* ClassName = "TfrxBarcode";

    TfrxBarcode();

    // Copies the settings and the text; the font stays.
    void Assign(const TfrxBarcode& source);

    // Builds the module string for the current settings; the result stays
    // valid until the next encoding. May rewrite Text and Ratio (see the
    // symbologies), also when it then fails with EfrxBarcodeError.
    const std::string& EncodeModules();
    // Total width of the module string in module units (encodes first).
    [[nodiscard]] int Width();
    // Width and kind of one module-string character.
    [[nodiscard]] TfrxModule ModuleOf(char c) const;

    [[nodiscard]] double Angle() const { return FAngle; }
    void SetAngle(double value) { FAngle = value; }
    [[nodiscard]] platform::TColor Color() const { return FColor; }
    void SetColor(platform::TColor value) { FColor = value; }
    [[nodiscard]] platform::TColor ColorBar() const { return FColorBar; }
    void SetColorBar(platform::TColor value) { FColorBar = value; }
    [[nodiscard]] bool Checksum() const { return FCheckSum; }
    void SetChecksum(bool value) { FCheckSum = value; }
    [[nodiscard]] TfrxCheckSumMethod CheckSumMethod() const { return FCheckSumMethod; }
    void SetCheckSumMethod(TfrxCheckSumMethod value) { FCheckSumMethod = value; }
    [[nodiscard]] int Height() const { return FHeight; }
    void SetHeight(int value) { FHeight = value; }
    [[nodiscard]] int Left() const { return FLeft; }
    void SetLeft(int value) { FLeft = value; }
    [[nodiscard]] int Top() const { return FTop; }
    void SetTop(int value) { FTop = value; }
    [[nodiscard]] int Modul() const { return FModul; }
    void SetModul(int value) { FModul = value; }
    [[nodiscard]] double Ratio() const { return FRatio; }
    void SetRatio(double value) { FRatio = value; }
    [[nodiscard]] const std::string& Text() const { return FText; }
    void SetText(std::string_view value) { FText.assign(value.data(), value.size()); }
    // What the bars of the last encoding carry, for the printed text: the
    // number of an EAN or UPC symbol with the check digit the bars hold
    // (UPC-E: the six digits and the check digit its parity carries; add-ons:
    // their two or five digits), the digit pairs of 2 of 5 interleaved; the
    // Text for every other symbology. Text itself may hold other digits (an
    // EAN-8 check digit is computed but never stored there).
    [[nodiscard]] const std::string& EncodedText() const { return FEncodedText; }
    [[nodiscard]] TfrxBarcodeType Typ() const { return FTyp; }
    void SetTyp(TfrxBarcodeType value) { FTyp = value; }
    [[nodiscard]] const platform::Font& Font() const { return FFont; }
    platform::Font& Font() { return FFont; }
    // The four width classes of the last encoding.
    [[nodiscard]] const std::array<std::int8_t, 4>& Modules() const { return modules; }

private:
    void ComputeWidthClasses();
    void TrimAndCheckNumeric();
    // Appends the modulo-10 check digit (csmModulo10) or nothing (csmNone).
    void ApplyCheckSum(std::string& digits) const;

    void Code_2_5_interleaved();
    void Code_2_5_industrial();
    void Code_2_5_matrix();
    void Code39(std::string_view text);
    void Code39Extended();
    void Code93(std::string_view text);
    void Code93Extended();
    void CodeMSI();
    void CodePostNet();
    void CodeCodabar();
    void CodeEAN8();
    void CodeEAN13();
    void CodeUPC_A();
    void CodeUPC_E(bool numberSystem1);
    void CodeUPC_Supp5();
    void CodeUPC_Supp2();
    void Code128Family();

    void PadWithZeros(std::size_t n);
    void AppendEanDigit(const char* const (&set)[10], char digit);
    void AppendWidths(std::string_view widths);

    double FAngle = 0.0;
    platform::TColor FColor = platform::clWhite;
    platform::TColor FColorBar = platform::clBlack;
    bool FCheckSum = false;
    TfrxCheckSumMethod FCheckSumMethod = csmModulo10;
    int FHeight = 0;
    int FLeft = 0;
    int FModul = 1;
    double FRatio = 2.0;
    std::string FText;
    std::string FEncodedText;
    int FTop = 0;
    TfrxBarcodeType FTyp = bcCodeEAN13;
    platform::Font FFont;
    std::array<std::int8_t, 4> modules { 1, 2, 3, 4 };
    // The settings the width classes were last computed from.
    bool FClassesValid = false;
    int FClassesModul = 0;
    double FClassesRatio = 0;

    // Reused buffers, so an encoding allocates nothing once they have grown.
    std::string FModuleString;
    std::string FWork;
    std::string FWork2;
    std::string FWork3;
    std::string FWork4;
};

// Code 128 control sequences in a text: "&A;" "&B;" "&C;" (code set),
// "&S;" (shift), "&1;"-"&4;" (function codes; "&FNC1;" is "&1;").
struct Code128Token {
    std::string_view chars; // as written in the text
    char control = 0; // 'A', 'B', 'C', 'S', '1'-'4' for a control sequence, else 0
};

// Reads the token at `pos` (0-based) and advances `pos`. `currentSet` is 'A',
// 'B', 'C' or 0 (none): in set C two characters form one token.
[[nodiscard]] Code128Token NextCode128Token(std::string_view text, std::size_t& pos, char currentSet);
// Text without "&A;" "&B;" "&C;" "&S;" and, when asked, without "&1;"-"&4;".
[[nodiscard]] std::string StripCode128Controls(std::string_view text, bool dropFunctionCodes);
void StripCode128Controls(std::string_view text, bool dropFunctionCodes, std::string& out);
// The text with code-set sequences chosen automatically (set B, C for digit runs).
[[nodiscard]] std::string AutoSelectCode128Sets(std::string_view text);
void AutoSelectCode128Sets(std::string_view text, std::string& out);
