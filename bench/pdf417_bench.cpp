// PDF417 encoding through TfrxBarcodePDF417 and, side by side, libzint
// (encode only, no output), for a short digit string and a 300-character
// mixed text.
#include "barcode/matrix/pdf417/frxBarcodePDF417.h"

#include <benchmark/benchmark.h>

#include <string>

#ifdef TAGPRESS_HAVE_ZINT
#include "bench/ZintPeer.h"
#endif

namespace {

std::string MixedText()
{
    const std::string sample = "Order 4711-A/12: 25 x Hex Bolt M8x40, zinc plated; lot#2026-0117 "
                               "(Warehouse B, shelf 14). Deliver to: Main St. 5, Springfield! "
                               "Ref 1234567890123456 qty=300 @ $0.07/pc ";
    std::string s;
    while (s.size() < 300)
        s += sample;
    s.resize(300);
    return s;
}

std::u16string Utf16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Two texts of the same shape, so every iteration is one full encoding
// (the setter encodes only on a change).
void EncodeOurs(benchmark::State& state, const std::string& text)
{
    std::string other = text;
    other.back() = other.back() == '7' ? '8' : '7';
    const std::u16string a = Utf16(text), b = Utf16(other);
    TfrxBarcodePDF417 encoder;
    bool flip = false;
    for (auto _ : state) {
        encoder.SetText(flip ? b : a);
        flip = !flip;
        benchmark::DoNotOptimize(encoder.Image().data());
    }
}

void BM_PDF417_Ours_Digits8(benchmark::State& state) { EncodeOurs(state, "12345678"); }
void BM_PDF417_Ours_Mixed300(benchmark::State& state) { EncodeOurs(state, MixedText()); }
BENCHMARK(BM_PDF417_Ours_Digits8);
BENCHMARK(BM_PDF417_Ours_Mixed300);

#ifdef TAGPRESS_HAVE_ZINT
void EncodeZint(benchmark::State& state, const std::string& text)
{
    (void)EncodeWithZint(state, text, [](zint_symbol& s) { s.symbology = BARCODE_PDF417; });
}

void BM_PDF417_Zint_Digits8(benchmark::State& state) { EncodeZint(state, "12345678"); }
void BM_PDF417_Zint_Mixed300(benchmark::State& state) { EncodeZint(state, MixedText()); }
BENCHMARK(BM_PDF417_Zint_Digits8);
BENCHMARK(BM_PDF417_Zint_Mixed300);
#endif

} // namespace
