// Verifying what will print on a stock room's list: 1,000 item rows, each
// its own barcode, on the benchmark label sheets (EAN-13 and QR Code): every
// symbol printed at 300 dpi and read back by zbar. What is timed is the
// verified check alone; the list, the label table and the template are made
// once.
#include "bench/LabelSheetRun.h"
#include "elements/Registration.h"
#include "labelapp/verify/LabelVerify.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

namespace {

constexpr int kRows = 1000;

void verifySheet(benchmark::State& state, const char* templateFile)
{
    benchsupport::LabelSheetRun run(kRows, templateFile);
    if (!run.loaded) {
        state.SkipWithError("template not loaded");
        return;
    }
    std::size_t problems = 0;
    for (auto _ : state)
        problems = labelapp::checkAndVerifyLabels(run.list, run.report, 300).size();
    // The sheets' symbols should all read; a finding is shown, not hidden.
    state.counters["problems"] = double(problems);
    state.counters["rows/s"] = benchmark::Counter(double(kRows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_VerifyEan13Sheet(benchmark::State& state) { verifySheet(state, "bench/labels/ean13-3x8.fr3"); }
void BM_VerifyQrSheet(benchmark::State& state) { verifySheet(state, "bench/labels/qr-3x8.fr3"); }
BENCHMARK(BM_VerifyEan13Sheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyQrSheet)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    elements::registerTemplateClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
