// Data Matrix encoding side by side: TfrxBarcodeDataMatrix, libzint (encode
// only) and libdmtx (which always draws its image), per symbol.
#include "barcode/matrix/datamatrix/frxBarcodeDataMatrix.h"

#include <benchmark/benchmark.h>

#include <string>

#ifdef TAGPRESS_HAVE_ZINT
#include "bench/ZintPeer.h"
#endif
#ifdef TAGPRESS_HAVE_DMTX
#include <dmtx.h>
#endif

namespace {

const std::string kShort = "12345678";

// Repeats the sentence until the text reaches 500 characters, then cuts it there, so the long case
// is exactly 500 bytes.
std::string longText()
{
    // 500 printable ASCII characters: mixed case, digits, punctuation.
    const std::string sentence = "The quick brown fox jumps over the lazy dog; Lot 4711-0815, qty 12. ";
    std::string s;
    while (s.size() < 500)
        s += sentence;
    s.resize(500);
    return s;
}

// Built once, before any benchmark runs, so making the text is never part of a timing.
const std::string kLong = longText();

void encodeOurs(benchmark::State& state, const std::string& text)
{
    TfrxBarcodeDataMatrix dm;
    // Each ASCII byte widens to one UTF-16 code unit.
    dm.SetText(std::u16string(text.begin(), text.end()));
    for (auto _ : state) {
        // Writing an option encodes again, also with an equal value.
        dm.SetEncoding(DatamatrixEncoding::Auto);
        benchmark::DoNotOptimize(dm.Image().data());
    }
    // Only the last encoding's error is checked, after the loop. The rows and columns counters
    // give the symbol size, so the three libraries' symbols can be compared.
    if (!dm.ErrorText().empty())
        state.SkipWithError("encoding failed");
    state.counters["rows"] = dm.ModuleRows();
    state.counters["columns"] = dm.ModuleColumns();
}

void BM_DataMatrix_Short(benchmark::State& state) { encodeOurs(state, kShort); }
void BM_DataMatrix_Long500(benchmark::State& state) { encodeOurs(state, kLong); }
BENCHMARK(BM_DataMatrix_Short);
BENCHMARK(BM_DataMatrix_Long500);

#ifdef TAGPRESS_HAVE_ZINT
void encodeZint(benchmark::State& state, const std::string& text)
{
    // Only the symbology is set here; the shared helper encodes and reuses one symbol structure
    // for every iteration.
    const ZintSize size = EncodeWithZint(state, text, [](zint_symbol& s) { s.symbology = BARCODE_DATAMATRIX; });
    state.counters["rows"] = size.rows;
    state.counters["columns"] = size.width;
}

void BM_Zint_Short(benchmark::State& state) { encodeZint(state, kShort); }
void BM_Zint_Long500(benchmark::State& state) { encodeZint(state, kLong); }
BENCHMARK(BM_Zint_Short);
BENCHMARK(BM_Zint_Long500);
#endif

#ifdef TAGPRESS_HAVE_DMTX
// libdmtx's own default encodation (ASCII), and its best-of-all search.
void encodeDmtx(benchmark::State& state, const std::string& text, int scheme)
{
    // A mutable copy, because dmtxEncodeDataMatrix takes a non-const data pointer.
    std::string copy = text;
    int rows = 0;
    int columns = 0;
    for (auto _ : state) {
        // Creating and destroying the encoder happen inside the timed loop, so they count toward
        // libdmtx's time.
        DmtxEncode* enc = dmtxEncodeCreate();
        dmtxEncodeSetProp(enc, DmtxPropScheme, scheme);
        if (dmtxEncodeDataMatrix(enc, static_cast<int>(copy.size()), reinterpret_cast<unsigned char*>(copy.data()))
            != DmtxPass) {
            // Destroyed before leaving the loop, so that the failing round also releases its
            // encoder.
            dmtxEncodeDestroy(&enc);
            state.SkipWithError("libdmtx failed");
            break;
        }
        // Read before the encoder is destroyed, so the counters report the size from the last
        // successful round.
        rows = enc->region.symbolRows;
        columns = enc->region.symbolCols;
        benchmark::DoNotOptimize(enc->image);
        dmtxEncodeDestroy(&enc);
    }
    state.counters["rows"] = rows;
    state.counters["columns"] = columns;
}

void BM_Dmtx_Short(benchmark::State& state) { encodeDmtx(state, kShort, DmtxSchemeAscii); }
void BM_Dmtx_Long500(benchmark::State& state) { encodeDmtx(state, kLong, DmtxSchemeAscii); }
void BM_DmtxAutoBest_Short(benchmark::State& state) { encodeDmtx(state, kShort, DmtxSchemeAutoBest); }
void BM_DmtxAutoBest_Long500(benchmark::State& state) { encodeDmtx(state, kLong, DmtxSchemeAutoBest); }
BENCHMARK(BM_Dmtx_Short);
BENCHMARK(BM_Dmtx_Long500);
BENCHMARK(BM_DmtxAutoBest_Short);
BENCHMARK(BM_DmtxAutoBest_Long500);
#endif

} // namespace
