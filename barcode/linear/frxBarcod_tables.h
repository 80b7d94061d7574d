#pragma once
// Symbol tables of the linear symbologies, written in the module alphabet of
// frxBarcod.h ("0"-"3" spaces, "5"-"8" bars, "A"-"D" short bars, digit =
// width class) or, for Code 93 and Code 128, as element widths "1"-"4" with the
// bar first. Narrow/wide symbologies use class 0 for narrow and class 1 for
// wide; EAN/UPC elements of n modules use class n - 1.
#include <array>
#include <cstdint>

namespace frxbarcod_tables {

// EAN/UPC number sets A (L, odd parity) and C (R), ISO/IEC 15420 table 1.
// The set B (G) pattern of a digit is its R pattern read backwards.
inline constexpr const char* kEanL[10]
    = { "2605", "1615", "1516", "0805", "0526", "0625", "0508", "0706", "0607", "2506" };
inline constexpr const char* kEanG[10]
    = { "0517", "0616", "1606", "0535", "1705", "0715", "3505", "1525", "2515", "1507" };
inline constexpr const char* kEanR[10]
    = { "7150", "6160", "6061", "5350", "5071", "5170", "5053", "5251", "5152", "7051" };

// EAN-13: parity of digits 2-7 by the leading digit, ISO/IEC 15420 table 4
// ("A" = set A/L, "B" = set B/G).
inline constexpr const char* kEan13Parity[10]
    = { "AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB", "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA" };

// UPC-E number system 0 parity by check digit, ISO/IEC 15420 table 6
// ("E" = even/G, "o" = odd/L). Letters 2-6 are the 5-digit add-on parity
// (ISO/IEC 15420 annex, add-on symbols).
inline constexpr const char* kUpcEParity[10]
    = { "EEEooo", "EEoEoo", "EEooEo", "EEoooE", "EoEEoo", "EooEEo", "EoooEE", "EoEoEo", "EoEooE", "EooEoE" };

// 2 of 5 digit patterns, five flags, "1" wide (ANSI/AIM BC2 and the
// industrial and matrix forms share them).
inline constexpr const char* k2of5[10]
    = { "00110", "10001", "01001", "11000", "00101", "10100", "01100", "00011", "10010", "01010" };

struct TCode39Entry {
    char c;
    const char* data; // 9 elements, bar first
    std::uint8_t chk;
};

// Code 39, ISO/IEC 16388 table 1 ("*" is the start/stop character).
inline constexpr TCode39Entry kCode39[44]
    = { { '0', "505160605", 0 }, { '1', "605150506", 1 }, { '2', "506150506", 2 }, { '3', "606150505", 3 },
          { '4', "505160506", 4 }, { '5', "605160505", 5 }, { '6', "506160505", 6 }, { '7', "505150606", 7 },
          { '8', "605150605", 8 }, { '9', "506150605", 9 }, { 'A', "605051506", 10 }, { 'B', "506051506", 11 },
          { 'C', "606051505", 12 }, { 'D', "505061506", 13 }, { 'E', "605061505", 14 }, { 'F', "506061505", 15 },
          { 'G', "505051606", 16 }, { 'H', "605051605", 17 }, { 'I', "506051605", 18 }, { 'J', "505061605", 19 },
          { 'K', "605050516", 20 }, { 'L', "506050516", 21 }, { 'M', "606050515", 22 }, { 'N', "505060516", 23 },
          { 'O', "605060515", 24 }, { 'P', "506060515", 25 }, { 'Q', "505050616", 26 }, { 'R', "605050615", 27 },
          { 'S', "506050615", 28 }, { 'T', "505060615", 29 }, { 'U', "615050506", 30 }, { 'V', "516050506", 31 },
          { 'W', "616050505", 32 }, { 'X', "515060506", 33 }, { 'Y', "615060505", 34 }, { 'Z', "516060505", 35 },
          { '-', "515050606", 36 }, { '.', "615050605", 37 }, { ' ', "516050605", 38 }, { '*', "515060605", 0 },
          { '$', "515151505", 39 }, { '/', "515150515", 40 }, { '+', "515051515", 41 }, { '%', "505151515", 42 } };

// Code 39 full ASCII, ISO/IEC 16388 annex (character pairs for codes 0-127);
// "-" and "." take their alternative forms "/M" and "/N".
inline constexpr const char* kCode39Ascii[128] = { "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J",
    "$K", "$L", "$M", "$N", "$O", "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C",
    "%D", "%E", " ", "/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H", "/I", "/J", "/K", "/L", "/M", "/N", "/O", "0", "1",
    "2", "3", "4", "5", "6", "7", "8", "9", "/Z", "%F", "%G", "%H", "%I", "%J", "%V", "A", "B", "C", "D", "E", "F", "G",
    "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "%K", "%L", "%M",
    "%N", "%O", "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O", "+P",
    "+Q", "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T" };

struct TCode93Entry {
    char c;
    const char* data; // 6 element widths, bar first
};

// Code 93, AIM USS-93 symbol character table in value order; the shift
// characters ($) (%) (/) (+) are written "[", "]", "{", "}".
inline constexpr TCode93Entry kCode93[47] = { { '0', "131112" }, { '1', "111213" }, { '2', "111312" },
    { '3', "111411" }, { '4', "121113" }, { '5', "121212" }, { '6', "121311" }, { '7', "111114" }, { '8', "131211" },
    { '9', "141111" }, { 'A', "211113" }, { 'B', "211212" }, { 'C', "211311" }, { 'D', "221112" }, { 'E', "221211" },
    { 'F', "231111" }, { 'G', "112113" }, { 'H', "112212" }, { 'I', "112311" }, { 'J', "122112" }, { 'K', "132111" },
    { 'L', "111123" }, { 'M', "111222" }, { 'N', "111321" }, { 'O', "121122" }, { 'P', "131121" }, { 'Q', "212112" },
    { 'R', "212211" }, { 'S', "211122" }, { 'T', "211221" }, { 'U', "221121" }, { 'V', "222111" }, { 'W', "112122" },
    { 'X', "112221" }, { 'Y', "122121" }, { 'Z', "123111" }, { '-', "121131" }, { '.', "311112" }, { ' ', "311211" },
    { '$', "321111" }, { '/', "112131" }, { '+', "113121" }, { '%', "211131" }, { '[', "121221" }, { ']', "312111" },
    { '{', "311121" }, { '}', "122211" } };

// Code 93 full ASCII, AIM USS-93 (shift pairs for codes 0-127); "-" and "."
// take their alternative forms "(/)M" and "(/)N".
inline constexpr const char* kCode93Ascii[128] = { "]U", "[A", "[B", "[C", "[D", "[E", "[F", "[G", "[H", "[I", "[J",
    "[K", "[L", "[M", "[N", "[O", "[P", "[Q", "[R", "[S", "[T", "[U", "[V", "[W", "[X", "[Y", "[Z", "]A", "]B", "]C",
    "]D", "]E", " ", "{A", "{B", "{C", "{D", "{E", "{F", "{G", "{H", "{I", "{J", "{K", "{L", "{M", "{N", "{O", "0", "1",
    "2", "3", "4", "5", "6", "7", "8", "9", "{Z", "]F", "]G", "]H", "]I", "]J", "]V", "A", "B", "C", "D", "E", "F", "G",
    "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "]K", "]L", "]M",
    "]N", "]O", "]W", "}A", "}B", "}C", "}D", "}E", "}F", "}G", "}H", "}I", "}J", "}K", "}L", "}M", "}N", "}O", "}P",
    "}Q", "}R", "}S", "}T", "}U", "}V", "}W", "}X", "}Y", "}Z", "]P", "]Q", "]R", "]S", "]T" };

// MSI Plessey: the four bits of a digit, most significant first; 1 = "60",
// 0 = "51".
inline constexpr const char* kMsi[10] = { "51515151", "51515160", "51516051", "51516060", "51605151", "51605160",
    "51606051", "51606060", "60515151", "60515160" };

// POSTNET, USPS Publication 25: five bars per digit, tall "5" and short "A",
// each followed by the space "1".
inline constexpr const char* kPostNet[10] = { "5151A1A1A1", "A1A1A15151", "A1A151A151", "A1A15151A1", "A151A1A151",
    "A151A151A1", "A15151A1A1", "51A1A1A151", "51A1A151A1", "51A151A1A1" };

struct TCodabarEntry {
    char c;
    const char* data; // 7 elements, bar first
};

// Codabar (Rationalized Codabar, AIM BC3) character table.
inline constexpr TCodabarEntry kCodabar[20]
    = { { '1', "5050615" }, { '2', "5051506" }, { '3', "6150505" }, { '4', "5060515" }, { '5', "6050515" },
          { '6', "5150506" }, { '7', "5150605" }, { '8', "5160505" }, { '9', "6051505" }, { '0', "5050516" },
          { '-', "5051605" }, { '$', "5061505" }, { ':', "6050606" }, { '/', "6060506" }, { '.', "6060605" },
          { '+', "5060606" }, { 'A', "5061515" }, { 'B', "5151506" }, { 'C', "5051516" }, { 'D', "5051615" } };

// Code 128 symbol characters, ISO/IEC 15417 table 1: value -> the character
// of code set A, of code set B, the pair of code set C, and the six element
// widths. Only space to "_" are kept in set A (no control characters); the
// values without a character hold spaces, so a lookup takes the first match.
struct TCode128 {
    char a;
    char b;
    char c[3];
    const char* data;
};

inline constexpr const char* kCode128Data[106] = { "212222", "222122", "222221", "121223", "121322", "131222", "122213",
    "122312", "132212", "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112",
    "322211", "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331", "231131",
    "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411",
    "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114", "122411",
    "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242", "121142", "121241", "114212",
    "124112", "124211", "411212", "421112", "421211", "212141", "214121", "412121", "111143", "111341", "131141",
    "114113", "114311", "411113", "411311", "113141", "114131", "311141", "411131", "211412", "211214", "211232" };

constexpr std::array<TCode128, 106> makeCode128Table()
{
    std::array<TCode128, 106> t {};
    for (int v = 0; v < 106; ++v) {
        t[v].a = v < 64 ? static_cast<char>(' ' + v) : ' ';
        t[v].b = v < 95 ? static_cast<char>(' ' + v) : ' ';
        t[v].c[0] = v < 100 ? static_cast<char>('0' + v / 10) : ' ';
        t[v].c[1] = v < 100 ? static_cast<char>('0' + v % 10) : ' ';
        t[v].c[2] = '\0';
        t[v].data = kCode128Data[v];
    }
    return t;
}

inline constexpr std::array<TCode128, 106> kCode128 = makeCode128Table();

inline constexpr int kCode128StartA = 103;
inline constexpr int kCode128StartB = 104;
inline constexpr int kCode128StartC = 105;
inline constexpr const char* kCode128Stop = "2331112"; // stop and termination bar

// Element widths "1"-"4", bar first, in the module alphabet: the symbol
// characters of Code 93 and Code 128 all have an even number of elements, so
// each starts with a bar wherever it stands in the symbol.
template <std::size_t N> struct ModuleForm {
    char m[N];
};

template <std::size_t N> constexpr ModuleForm<N> ToModules(const char* widths)
{
    ModuleForm<N> f {};
    for (std::size_t i = 0; i < N; ++i)
        f.m[i] = static_cast<char>((i % 2 == 0 ? '5' : '0') + (widths[i] - '1'));
    return f;
}

constexpr std::array<ModuleForm<6>, 106> makeCode128Modules()
{
    std::array<ModuleForm<6>, 106> t {};
    for (int v = 0; v < 106; ++v)
        t[v] = ToModules<6>(kCode128Data[v]);
    return t;
}

constexpr std::array<ModuleForm<6>, 47> makeCode93Modules()
{
    std::array<ModuleForm<6>, 47> t {};
    for (int v = 0; v < 47; ++v)
        t[v] = ToModules<6>(kCode93[v].data);
    return t;
}

inline constexpr auto kCode128Modules = makeCode128Modules();
inline constexpr char kCode128StopModules[8] = "6270506"; // kCode128Stop in the module alphabet
inline constexpr auto kCode93Modules = makeCode93Modules();

// Reverse lookups (byte -> table index, -1 when absent), first match wins.
template <typename Entry, std::size_t N> constexpr std::array<std::int8_t, 256> makeIndex(const Entry (&table)[N])
{
    std::array<std::int8_t, 256> index {};
    for (auto& i : index)
        i = -1;
    for (std::size_t k = N; k-- > 0;)
        index[static_cast<unsigned char>(table[k].c)] = static_cast<std::int8_t>(k);
    return index;
}

inline constexpr auto kCode39Index = makeIndex(kCode39);
inline constexpr auto kCode93Index = makeIndex(kCode93);
inline constexpr auto kCodabarIndex = makeIndex(kCodabar);

} // namespace frxbarcod_tables
