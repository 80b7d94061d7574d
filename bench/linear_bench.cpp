// Encoding speed of the linear encoder, side by side with libzint (encode
// only, no rendering) when it is installed. The "allocs" counter is the
// number of operator new calls per symbol of our encoder.
#include "barcode/linear/frxBarcod.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>
#include <string>

#ifdef TAGPRESS_HAVE_ZINT
#include "bench/ZintPeer.h"
#endif

// Counting replacement of the global allocation functions; GCC cannot see
// that new and delete below are a matching malloc/free pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
std::atomic<long> gAllocations { 0 };
}

void* operator new(std::size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Case {
    TfrxBarcodeType typ;
    const char* text;
    bool checksum;
    int zintSymbology;
};

#ifdef TAGPRESS_HAVE_ZINT
constexpr int kZintEan13 = BARCODE_EANX;
constexpr int kZintCode128 = BARCODE_CODE128;
constexpr int kZintCode39 = BARCODE_CODE39;
constexpr int kZintI25 = BARCODE_C25INTER;
constexpr int kZintCode93 = BARCODE_CODE93;
#else
constexpr int kZintEan13 = 0, kZintCode128 = 0, kZintCode39 = 0, kZintI25 = 0, kZintCode93 = 0;
#endif

const Case kEan13 { bcCodeEAN13, "590123412345", true, kZintEan13 };
const Case kCode128Auto { bcCode128, "ABC-12345-xyz/0099", false, kZintCode128 };
const Case kCode39 { bcCode39, "CODE39TEST", false, kZintCode39 };
const Case kI25 { bcCode_2_5_interleaved, "1234567890", false, kZintI25 };
const Case kCode93 { bcCode93, "TEST93", false, kZintCode93 };

void Tagpress(benchmark::State& state, const Case& c)
{
    TfrxBarcode bc;
    bc.SetTyp(c.typ);
    bc.SetChecksum(c.checksum);
    const std::string text = c.text;
    bc.SetText(text);
    (void)bc.EncodeModules(); // let the buffers grow once
    const long before = gAllocations.load();
    for (auto _ : state) {
        // The encoder rewrites Text (EAN-13 adds its check digit): start
        // every symbol from the same input.
        bc.SetText(text);
        benchmark::DoNotOptimize(bc.EncodeModules().data());
    }
    state.counters["allocs"]
        = benchmark::Counter(static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(Tagpress, EAN13, kEan13);
BENCHMARK_CAPTURE(Tagpress, Code128Auto, kCode128Auto);
BENCHMARK_CAPTURE(Tagpress, Code39, kCode39);
BENCHMARK_CAPTURE(Tagpress, Interleaved2of5, kI25);
BENCHMARK_CAPTURE(Tagpress, Code93, kCode93);

#ifdef TAGPRESS_HAVE_ZINT
void Zint(benchmark::State& state, const Case& c)
{
    (void)EncodeWithZint(state, c.text, [&c](zint_symbol& s) { s.symbology = c.zintSymbology; });
}

BENCHMARK_CAPTURE(Zint, EAN13, kEan13);
BENCHMARK_CAPTURE(Zint, Code128Auto, kCode128Auto);
BENCHMARK_CAPTURE(Zint, Code39, kCode39);
BENCHMARK_CAPTURE(Zint, Interleaved2of5, kI25);
BENCHMARK_CAPTURE(Zint, Code93, kCode93);
#endif

} // namespace
