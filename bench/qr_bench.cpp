// QR Code encoding speed: TfrxBarcodeQR (as the label element uses it: the
// setter encodes), beside libqrencode and libzint on the same cases.
#include "barcode/matrix/qr/frxBarcodeQR.h"
#include "platform/system/CodePage.h"

#include <benchmark/benchmark.h>

#include <string>

#ifdef TAGPRESS_HAVE_QRENCODE
#include <qrencode.h>
#endif
#ifdef TAGPRESS_HAVE_ZINT
#include "bench/ZintPeer.h"
#endif

namespace {

struct Case {
    std::string utf8;
    TQRErrorLevels level;
    bool numeric; // else byte mode
};

// Mixed-case letters, digits and punctuation, cut to at most 120 bytes so the second case always
// has the same length.
std::string mixedCase120()
{
    const std::string s = "Stock Item 4711: Hex Bolt M8x40, Zinc Plated; Pack of 100 / Lot A-17b. "
                          "Store at Shelf 12c, Row Seven. Thank You!";
    return s.substr(0, 120);
}

std::string digits(std::size_t n)
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += static_cast<char>('0' + (i * 7 + i / 10) % 10);
    return s;
}

std::string utf8Bytes1000()
{
    const std::string piece = "Склад 12, полка 7: болт M8 - 100 шт. ";
    std::string s;
    // Only whole pieces are added while they fit, so no two-byte Cyrillic character is split; the
    // tail is then padded with 'x' to exactly 1000 bytes.
    while (s.size() + piece.size() <= 1000)
        s += piece;
    while (s.size() < 1000)
        s += 'x';
    return s;
}

const Case& benchCase(int index)
{
    // Built once, on the first call; the order matches DenseRange(0, 3) and kCaseNames, so
    // state.range(0) picks both the case and its label.
    static const Case cases[] = {
        { "12345678", ecL, true },
        { mixedCase120(), ecM, false },
        { digits(2000), ecL, true },
        { utf8Bytes1000(), ecQ, false },
    };
    return cases[index];
}

const char* kCaseNames[] = { "8 digits L", "120 mixed-case M", "2000 digits L", "1000 UTF-8 bytes Q" };

void BM_Tagpress(benchmark::State& state)
{
    const Case& c = benchCase(static_cast<int>(state.range(0)));
    TfrxBarcodeQR qr;
    // The UTF-16 conversion happens outside the timed loop, so the figure holds the encoding
    // alone.
    qr.SetText(platform::utf8ToUtf16(c.utf8));
    qr.SetErrorLevels(c.level);
    for (auto _ : state) {
        qr.SetErrorLevels(c.level); // re-encodes on every call, as the element's setters do
        benchmark::DoNotOptimize(qr.Image().data());
    }
    // The module count is read after the loop, from the last encoding.
    state.SetLabel(std::string(kCaseNames[state.range(0)]) + ", " + std::to_string(qr.ModuleColumns()) + " modules");
}
BENCHMARK(BM_Tagpress)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

#ifdef TAGPRESS_HAVE_QRENCODE
void BM_Libqrencode(benchmark::State& state)
{
    const Case& c = benchCase(static_cast<int>(state.range(0)));
    // Indexed by the case's level, so this order must stay L, M, Q, H as the enumeration counts
    // them.
    constexpr QRecLevel levels[] = { QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H };
    int width = 0;
    for (auto _ : state) {
        // Digits go through the string entry, which makes one numeric
        // segment of them; byte texts through the 8-bit data entry.
        QRcode* code = c.numeric ? QRcode_encodeString(c.utf8.c_str(), 0, levels[c.level], QR_MODE_8, 1)
                                 : QRcode_encodeData(static_cast<int>(c.utf8.size()),
                                     reinterpret_cast<const unsigned char*>(c.utf8.data()), 0, levels[c.level]);
        // A failed encoding ends the run; width then keeps its last value, 0 if the very first
        // call failed.
        if (!code) {
            state.SkipWithError("libqrencode failed");
            break;
        }
        width = code->width;
        benchmark::DoNotOptimize(code->data);
        QRcode_free(code);
    }
    state.SetLabel(std::string(kCaseNames[state.range(0)]) + ", " + std::to_string(width) + " modules");
}
BENCHMARK(BM_Libqrencode)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
#endif

#ifdef TAGPRESS_HAVE_ZINT
void BM_Libzint(benchmark::State& state)
{
    const Case& c = benchCase(static_cast<int>(state.range(0)));
    const ZintSize size = EncodeWithZint(state, c.utf8, [&c](zint_symbol& s) {
        s.symbology = BARCODE_QRCODE;
        s.option_1 = static_cast<int>(c.level) + 1; // 1..4 = L..H
        // DATA_MODE hands zint the bytes as they are, so the UTF-8 texts are encoded as bytes, as
        // in the other two encoders.
        s.input_mode = DATA_MODE;
    });
    const int width = size.width;
    state.SetLabel(std::string(kCaseNames[state.range(0)]) + ", " + std::to_string(width) + " modules");
}
BENCHMARK(BM_Libzint)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
#endif

} // namespace
