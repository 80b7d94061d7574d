// The label program's start as the user waits for it: the data module,
// the window's creation (barcode.txt read, the ERP database attached
// embedded, the stock query of 10,000 rows read) and its first showing
// (a 5,000-row ttt.txt loaded into the grid), until the shown window has
// painted. The process's own start (Qt's application object, the embedded
// engine's first load) is reported once beside it as first_ms.
#include "bench/BenchSupport.h"
#include "elements/Registration.h"
#include "labelapp/module/p_mymodule.h"
#include "labelapp/window/ItemListModel.h"
#include "labelapp/window/p_barcodeqr.h"

#include <QApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>

namespace {

constexpr int kStockRows = 10'000;
constexpr int kItemRows = 5'000;

// A program folder with the 5,000 rows and barcode.txt naming the database.
QString programFolder()
{
    static const QString folder = [] {
        const QString items = benchsupport::itemListFolder(kItemRows);
        const QString database = benchsupport::stockDatabase(kStockRows);
        if (items.isEmpty() || database.isEmpty())
            return QString();
        QFile barcode(items + QStringLiteral("/barcode.txt"));
        if (!barcode.open(QIODevice::WriteOnly))
            return QString();
        barcode.write(QFile::encodeName(database) + "\r\n");
        return items + u'/';
    }();
    return folder;
}

double startOnce(const QString& folder, bool& ok)
{
    const auto start = std::chrono::steady_clock::now();
    labelapp::Tmodule module(folder, QProcessEnvironment::systemEnvironment());
    labelapp::Tf_barcode::Hooks hooks;
    hooks.errorBox = [&ok](QWidget*, const QString&) { ok = false; };
    labelapp::Tf_barcode window(module, hooks);
    window.show();
    QCoreApplication::processEvents();
    window.repaint();
    ok = ok && window.itemModel().rowCount() == kItemRows;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    window.close();
    return ms;
}

void BM_StartToShownWindow(benchmark::State& state)
{
    const QString folder = programFolder();
    if (folder.isEmpty()) {
        state.SkipWithError("the generators failed");
        return;
    }
    static double first = -1;
    bool ok = true;
    if (first < 0)
        first = startOnce(folder, ok);
    for (auto _ : state) {
        const double ms = startOnce(folder, ok);
        state.SetIterationTime(ms / 1000);
    }
    if (!ok)
        state.SkipWithError("the window reported an error or missed rows");
    state.counters["first_ms"] = first;
}
BENCHMARK(BM_StartToShownWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const auto start = std::chrono::steady_clock::now();
    QApplication app(argc, argv);
    elements::registerTemplateClasses();
    const double appMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "application object: %.1f ms\n", appMs);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
