// The window's start against the ERP database: attach to a dialect-1 file
// database embedded (no server) and open the stock query, which reads
// "select * from stock" whole into its lookup table; 10,000 stock rows made
// once by demo/make_stock.py. Items per second are stock rows per second.
#include "bench/BenchSupport.h"
#include "labelapp/db/DatabaseSettings.h"
#include "labelapp/db/FirebirdConnection.h"
#include "labelapp/db/StockQuery.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <exception>
#include <string>

namespace {

constexpr int kStockRows = 10'000;

void connectAndOpen(const std::string& database, labelapp::FirebirdConnection& connection, labelapp::StockQuery& stock)
{
    connection.connect(database, labelapp::DatabaseSettings {});
    stock.open(connection);
    benchmark::DoNotOptimize(stock.rowCount());
}

// Connect and open, as the window's creation does; the disconnect of each
// round is left out of the figure. The first connection of the process
// also loads the embedded engine, which the window pays once: it is
// reported beside the rounds as first_ms.
void BM_ConnectAndOpenStock(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const std::string database = benchsupport::stockDatabase(rows).toStdString();
    if (database.empty()) {
        state.SkipWithError("demo/make_stock.py failed");
        return;
    }
    static double firstMs = -1;
    try {
        if (firstMs < 0) {
            const auto start = std::chrono::steady_clock::now();
            labelapp::FirebirdConnection connection;
            labelapp::StockQuery stock;
            connectAndOpen(database, connection, stock);
            firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        for (auto _ : state) {
            labelapp::FirebirdConnection connection;
            labelapp::StockQuery stock;
            connectAndOpen(database, connection, stock);
            state.PauseTiming();
            stock.close();
            connection.disconnect();
            state.ResumeTiming();
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["first_ms"] = firstMs;
    state.SetItemsProcessed(state.iterations() * rows);
}

// The query alone on a standing connection: what reading the rows costs
// beside attaching.
void BM_OpenStockQuery(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const std::string database = benchsupport::stockDatabase(rows).toStdString();
    if (database.empty()) {
        state.SkipWithError("demo/make_stock.py failed");
        return;
    }
    try {
        labelapp::FirebirdConnection connection;
        connection.connect(database, labelapp::DatabaseSettings {});
        labelapp::StockQuery stock;
        for (auto _ : state) {
            stock.open(connection);
            benchmark::DoNotOptimize(stock.rowCount());
        }
        if (stock.rowCount() != static_cast<std::size_t>(rows))
            state.SkipWithError("the query did not read every row");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

BENCHMARK(BM_ConnectAndOpenStock)->Arg(kStockRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenStockQuery)->Arg(kStockRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
