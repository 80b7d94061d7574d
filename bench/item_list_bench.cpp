// Loading the item list file as the window does at start: 100,000 rows of
// ttt.txt (the label run benchmark's rows, bench/gen_rows.py) read from disk
// and parsed into the list. Items per second are rows per second.
#include "bench/BenchSupport.h"
#include "labelapp/core/ItemList.h"
#include "labelapp/core/ItemListLoader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100'000;

void BM_LoadItemList(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const QString folder = benchsupport::itemListFolder(rows);
    if (folder.isEmpty()) {
        state.SkipWithError("bench/gen_rows.py failed");
        return;
    }
    const QString file = folder + QStringLiteral("/ttt.txt");
    const labelapp::ItemListLoader loader(u'.');
    labelapp::ItemList list;
    for (auto _ : state) {
        loader.loadFromFile(list, file);
        benchmark::DoNotOptimize(list.rowCount());
    }
    if (list.rowCount() != rows)
        state.SkipWithError("the list did not take every row");
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetBytesProcessed(state.iterations() * QFileInfo(file).size());
}

BENCHMARK(BM_LoadItemList)->Arg(kRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
