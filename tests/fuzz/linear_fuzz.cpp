// Fuzz target of the linear encoder: any bytes choose the symbology, the
// options and the text. Only crashes, sanitizer reports and the encoder's
// internal error count as findings.
//
// Input: [type][flags][modul][8 bytes ratio when flags & 4][text...]
#include "barcode/linear/frxBarcod.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const int typ = static_cast<int>(data[0] % (kBarcodeTypeCount + 2)) - 1; // one below and one above
    const std::uint8_t flags = data[1];
    const int modul = static_cast<std::int8_t>(data[2]);
    std::size_t pos = 3;
    double ratio = 2.0;
    if (flags & 4) {
        if (size < pos + sizeof ratio)
            return 0;
        std::memcpy(&ratio, data + pos, sizeof ratio); // any bit pattern: NaN, infinities, huge
        pos += sizeof ratio;
    } else {
        static constexpr double kRatios[8] = { 2.0, 2.25, 3.0, 1.0, 2.5, 0.0, -3.0, 5.0 };
        ratio = kRatios[(flags >> 4) & 7];
    }
    const std::string_view text(reinterpret_cast<const char*>(data + pos), size - pos);

    TfrxBarcode bc;
    bc.SetTyp(static_cast<TfrxBarcodeType>(typ));
    bc.SetChecksum(flags & 1);
    bc.SetCheckSumMethod(flags & 2 ? csmNone : csmModulo10);
    bc.SetModul(flags & 8 ? modul : 1);
    bc.SetRatio(ratio);
    bc.SetText(text);
    try {
        const std::string modules = bc.EncodeModules();
        long long sum = 0;
        for (char c : modules)
            sum += bc.ModuleOf(c).Width;
        const int width = bc.Width();
        if (width != sum)
            std::abort();
    } catch (const EfrxBarcodeError& e) {
        if (std::strcmp(e.what(), "TfrxBarcode: internal Error") == 0)
            std::abort();
    }

    (void)StripCode128Controls(text, flags & 1);
    (void)AutoSelectCode128Sets(text);
    std::size_t p = 0;
    while (p < text.size())
        (void)NextCode128Token(text, p, "\0ABC"[flags >> 6]);
    return 0;
}
