// Check before printing on a stock room's list: 10,000 item rows, each its
// own barcode, on the benchmark label sheets (EAN-13 and QR Code). What is
// timed is the check alone; the list, the label table and the template are
// made once.
#include "bench/LabelSheetRun.h"
#include "elements/Registration.h"
#include "labelapp/core/LabelCheck.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

namespace {

constexpr int kRows = 10000;

void checkSheet(benchmark::State& state, const char* templateFile)
{
    benchsupport::LabelSheetRun run(kRows, templateFile);
    if (!run.loaded) {
        state.SkipWithError("template not loaded");
        return;
    }
    std::size_t problems = 0;
    for (auto _ : state)
        problems = labelapp::checkLabels(run.list, run.report).size();
    if (problems != 0)
        state.SkipWithError("the benchmark rows should all print");
    state.counters["rows/s"] = benchmark::Counter(double(kRows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CheckEan13Sheet(benchmark::State& state) { checkSheet(state, "bench/labels/ean13-3x8.fr3"); }
void BM_CheckQrSheet(benchmark::State& state) { checkSheet(state, "bench/labels/qr-3x8.fr3"); }
BENCHMARK(BM_CheckEan13Sheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckQrSheet)->Unit(benchmark::kMillisecond);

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
