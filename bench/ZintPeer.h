#pragma once
// libzint as a benchmark peer: encodes only (no drawing), one symbol per
// iteration, reusing one symbol structure as a careful caller would.
#ifdef TAGPRESS_HAVE_ZINT
#include <benchmark/benchmark.h>
#include <string_view>
#include <zint.h>

struct ZintSize {
    int rows = 0;
    int width = 0;
};

// `configure` sets the symbology and its options after each clear.
template <typename Configure>
ZintSize EncodeWithZint(benchmark::State& state, std::string_view text, Configure configure)
{
    zint_symbol* symbol = ZBarcode_Create();
    ZintSize size;
    for (auto _ : state) {
        ZBarcode_Clear(symbol);
        configure(*symbol);
        const int rc = ZBarcode_Encode(
            symbol, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        if (rc >= ZINT_ERROR) {
            state.SkipWithError(symbol->errtxt);
            break;
        }
        benchmark::DoNotOptimize(symbol->encoded_data);
    }
    size = { symbol->rows, symbol->width };
    ZBarcode_Delete(symbol);
    return size;
}
#endif
