// The preview of a long label run: 10,000 label records (the label run
// benchmark's rows, bench/gen_rows.py) on the demo template
// (demo/EN/barcodeqr.fr3: texts, EAN-13 and QR Code on 3 x 8 labels per A4
// page), shown on an offscreen screen.
//
// - PreviewFirstPage: the report prepared once; each round builds the
//   preview window, shows it and runs the event loop until the first page
//   is on the screen.
// - PrintToFirstPage: the same, the layout of the 10,000 labels included
//   (what the user waits for after pressing the print button).
// - ScrollToLastPage: an open preview jumps from the first page to the last
//   and runs the event loop until that page is on the screen.
#include "bench/BenchSupport.h"
#include "elements/Registration.h"
#include "labelapp/core/ItemList.h"
#include "labelapp/core/ItemListLoader.h"
#include "labelapp/core/LabelDataLinks.h"
#include "labelapp/core/LabelExpansion.h"
#include "labelapp/core/LabelTable.h"
#include "report/engine/frxReport.h"
#include "report/preview/frxPreview.h"
#include "report/preview/frxPreviewPages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

namespace {

constexpr int kLabels = 10'000;
constexpr qint64 kPatienceMs = 10'000;

// The label table and the report over it, as the print button leaves them.
struct LabelRun {
    labelapp::LabelTable table;
    TfrxReport report;
    std::unique_ptr<labelapp::LabelDataLinks> links;
};

// Null when the inputs could not be made or the template not loaded.
std::unique_ptr<LabelRun> makeLabelRun(int labels)
{
    const QString folder = benchsupport::itemListFolder(labels);
    if (folder.isEmpty())
        return nullptr;
    auto run = std::make_unique<LabelRun>();
    labelapp::ItemList list;
    labelapp::ItemListLoader(u'.').loadFromFile(list, folder + QStringLiteral("/ttt.txt"));
    run->table.open();
    labelapp::expandItemList(list, run->table, labels);
    run->links = std::make_unique<labelapp::LabelDataLinks>(run->report, run->table);
    if (!run->report.LoadFromFile(QStringLiteral(TAGPRESS_SOURCE_DIR "/demo/EN/barcodeqr.fr3"))
        || run->report.Pages().empty())
        return nullptr;
    return run;
}

// Runs the event loop until done() holds; false after kPatienceMs.
bool processEventsUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > kPatienceMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Shows a preview of the prepared report and waits for its first page.
bool openPreview(report::PreviewWindow& form)
{
    form.show();
    return processEventsUntil([&form] { return form.Pages()->RenderCount() > 0; });
}

void BM_PreviewFirstPage(benchmark::State& state)
{
    auto run = makeLabelRun(static_cast<int>(state.range(0)));
    if (!run || !run->report.PrepareReport(true, true)) {
        state.SkipWithError("the labels could not be laid out");
        return;
    }
    for (auto _ : state) {
        report::PreviewWindow form(run->report);
        if (!openPreview(form)) {
            state.SkipWithError("the first page was never painted");
            return;
        }
        state.PauseTiming();
        form.close();
        state.ResumeTiming();
    }
    state.counters["pages"] = run->report.PageCount();
}

void BM_PrintToFirstPage(benchmark::State& state)
{
    auto run = makeLabelRun(static_cast<int>(state.range(0)));
    if (!run) {
        state.SkipWithError("the labels could not be made");
        return;
    }
    for (auto _ : state) {
        if (!run->report.PrepareReport(true, true)) {
            state.SkipWithError("the labels could not be laid out");
            return;
        }
        report::PreviewWindow form(run->report);
        if (!openPreview(form)) {
            state.SkipWithError("the first page was never painted");
            return;
        }
        state.PauseTiming();
        form.close();
        state.ResumeTiming();
    }
    state.counters["pages"] = run->report.PageCount();
}

void BM_ScrollToLastPage(benchmark::State& state)
{
    auto run = makeLabelRun(static_cast<int>(state.range(0)));
    if (!run || !run->report.PrepareReport(true, true)) {
        state.SkipWithError("the labels could not be laid out");
        return;
    }
    report::PreviewWindow form(run->report);
    report::PreviewPages& pages = *form.Pages();
    if (!openPreview(form)) {
        state.SkipWithError("the first page was never painted");
        return;
    }
    const int last = pages.PageCount() - 1;
    for (auto _ : state) {
        // Back to the first page with the page cache emptied, so that every
        // round draws the last page anew.
        state.PauseTiming();
        pages.Reload();
        pages.viewport()->update();
        if (!processEventsUntil([&] { return pages.RenderCount() > 0; })) {
            state.SkipWithError("the first page was never painted");
            return;
        }
        const int before = pages.RenderCount();
        state.ResumeTiming();
        pages.GoToPage(last);
        if (!processEventsUntil([&] { return pages.RenderCount() > before; })) {
            state.SkipWithError("the last page was never painted");
            return;
        }
    }
    if (pages.CurrentPage() != last)
        state.SkipWithError("the view did not reach the last page");
    state.counters["pages"] = pages.PageCount();
}

BENCHMARK(BM_PreviewFirstPage)->Arg(kLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintToFirstPage)->Arg(kLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollToLastPage)->Arg(kLabels)->Unit(benchmark::kMillisecond);

} // namespace

// The offscreen platform says this for every window shown.
void quietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!message.contains(QLatin1String("propagateSizeHints")))
        qt_message_output(type, context, message);
}

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietPlatform);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The preview reads the user's zoom preferences: keep the real ones out.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    elements::registerTemplateClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
