// Layout of a template into prepared pages, and drawing of a prepared page.
//
// A prepared page keeps only where each band goes and which record it shows;
// drawing a page moves the band's data set back to that record and lets the
// band's views take their data and draw. So a run of any length costs a few
// bytes per label until it is drawn, and every page is drawn from the same
// template objects.
#include "platform/qtgui/Canvas.h"
#include "report/data/frxDBComponents.h"
#include "report/engine/frxGeometry.h"
#include "report/engine/frxReport.h"
#include "report/expressions/frxReportContext.h"
#include "report/extraviews/frxSubreport.h"
#include "report/views/frxMemoView.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_map>
#include <utility>

namespace {

// Master records on one page at most; a band of no height would otherwise
// put every record of a huge data set on one page.
constexpr int kMaxBandsPerPage = 10000;

// Bands and the views on them that one layout places at most: a million
// labels of nine elements each. A template asking for more (a band repeated
// two billion times, a band of ten thousand views for each of a million
// records) would take the machine's memory and hours; it is refused.
constexpr qint64 kMaxLaidOutObjects = 10'000'000;

struct PageBands {
    std::vector<TfrxReportTitle*> titles;
    std::vector<TfrxPageHeader*> headers;
    std::vector<TfrxMasterData*> masters;
    std::vector<TfrxPageFooter*> footers;
    std::vector<TfrxReportSummary*> summaries;
};

template <class T> void collect(TfrxBand* band, std::vector<T*>& into)
{
    if (auto* b = qobject_cast<T*>(band))
        into.push_back(b);
}

PageBands bandsOf(const TfrxReportPage& page)
{
    std::vector<TfrxBand*> bands;
    for (QObject* child : page.children())
        if (auto* band = qobject_cast<TfrxBand*>(child); band && band->Visible)
            bands.push_back(band);
    // Bands of one kind print in the order they stand on the page.
    std::stable_sort(bands.begin(), bands.end(), [](TfrxBand* a, TfrxBand* b) { return a->Top() < b->Top(); });
    PageBands result;
    for (TfrxBand* band : bands) {
        collect(band, result.titles);
        collect(band, result.headers);
        collect(band, result.masters);
        collect(band, result.footers);
        collect(band, result.summaries);
    }
    return result;
}

// Runs `step` on each visible view of the band that `wanted` accepts; an
// error is listed under the view's name and the next view goes on.
template <class Wanted, class Step> void forEachView(TfrxReport& report, TfrxBand& band, Wanted wanted, Step step)
{
    for (QObject* child : band.children()) {
        auto* view = qobject_cast<TfrxView*>(child);
        if (!view || !view->Visible || !wanted(*view))
            continue;
        try {
            step(*view);
        } catch (const std::exception& e) {
            report.AddError(QStringLiteral("%1: %2").arg(view->objectName(), QString::fromUtf8(e.what())));
        }
    }
}

double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// The layout refuses a page whose paper cannot print (frxGeometry); a
// prepared report read from a file is held to the same sizes here.
constexpr double kMinPaperMm = 1;
double paperMm(double mm, double fallback) { return std::clamp(finiteOr(mm, fallback), kMinPaperMm, kFrxMaxPaperMm); }

} // namespace

namespace report {

// Lays out one template page after another.
class Engine {
public:
    explicit Engine(TfrxReport& report, bool runDataSteps)
        : report_(report)
        , runDataSteps_(runDataSteps)
    {
    }

    bool Run()
    {
        const auto pages = report_.Pages();
        if (pages.empty())
            return false;
        labelsToSkip_ = std::max(0, report_.EngineOptions()->StartLabel - 1);
        // A page that subreports show is drawn inside them, not on its own.
        const auto shown = report::subreportPages(report_);
        for (TfrxReportPage* page : pages) {
            if (shown.contains(page))
                continue;
            // Geometry that cannot print is said, and the page is left out.
            if (const QStringList problems = pageGeometryProblems(*page); !problems.isEmpty()) {
                for (const QString& p : problems)
                    report_.AddError(p);
                continue;
            }
            if (!layoutPage(*page))
                return false; // stopped through the progress callback, or refused
        }
        return true;
    }

    [[nodiscard]] bool Refused() const { return refused_; }

private:
    // Counts `times` placements of the band with its views; false once the
    // report passes kMaxLaidOutObjects, and the layout then stops. A master
    // data band counts all its records before the first is placed.
    bool withinLimit(const TfrxBand& band, qint64 times)
    {
        auto [it, added] = viewCounts_.try_emplace(&band, 0);
        if (added)
            for (QObject* child : band.children())
                it->second += qobject_cast<TfrxView*>(child) ? 1 : 0;
        laidOut_ += times * (1 + it->second);
        if (laidOut_ <= kMaxLaidOutObjects)
            return true;
        if (!refused_) {
            refused_ = true;
            report_.AddError(QStringLiteral("%1: the report would lay out more than %2 bands and views; no labels "
                                            "were made")
                                 .arg(band.objectName())
                                 .arg(kMaxLaidOutObjects));
        }
        return false;
    }

    bool layoutPage(TfrxReportPage& page)
    {
        page_ = &page;
        bands_ = bandsOf(page);
        const double paperW = mmToPixels(paperMm(page.PaperWidth(), 210));
        const double paperH = mmToPixels(paperMm(page.PaperHeight(), 297));
        left_ = mmToPixels(finiteOr(page.LeftMargin, 0));
        top_ = mmToPixels(finiteOr(page.TopMargin, 0));
        const double right = paperW - mmToPixels(finiteOr(page.RightMargin, 0));
        bottom_ = paperH - mmToPixels(finiteOr(page.BottomMargin, 0));
        pageColumns_ = std::clamp(page.Columns, 1, kFrxMaxPageColumns);
        pageColumnWidth_
            = page.ColumnWidth > 0 ? mmToPixels(page.ColumnWidth) : std::max(0.0, right - left_) / pageColumns_;
        firstPage_ = true;
        startPage();
        for (TfrxReportTitle* title : bands_.titles)
            place(*title, -1, left_);
        for (TfrxMasterData* master : bands_.masters)
            if (!layoutMaster(*master) || stopped_)
                return false;
        flushHeaders();
        for (TfrxReportSummary* summary : bands_.summaries)
            place(*summary, -1, left_);
        finishPage();
        return !stopped_;
    }

    void startPage()
    {
        report_.prepared_.push_back({ page_, {} });
        report_.context_->page = report_.PageCount() - 1;
        y_ = top_;
        pageColumn_ = 0;
        placedOnPage_ = 0;
        double footerHeight = 0;
        for (TfrxPageFooter* footer : bands_.footers)
            footerHeight += std::max(0.0, footer->Height());
        dataBottom_ = bottom_ - footerHeight;
        if (!firstPage_)
            for (TfrxPageHeader* header : bands_.headers)
                place(*header, -1, left_);
        else {
            // The report title stands above the page header on the first page.
            firstPage_ = false;
            pendingHeaders_ = true;
        }
    }

    void finishPage()
    {
        flushHeaders();
        double fy = dataBottom_;
        for (TfrxPageFooter* footer : bands_.footers) {
            placeAt(*footer, -1, left_, fy);
            fy += std::max(0.0, footer->Height());
        }
        if (report_.pageDone_ && !stopped_ && !refused_) {
            stopped_ = !report_.pageDone_(report_.PageCount() - 1);
            // Drawn: a streamed run holds one page at a time.
            report_.prepared_.clear();
            ++report_.handedOver_;
        }
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    void flushHeaders()
    {
        if (!pendingHeaders_)
            return;
        pendingHeaders_ = false;
        for (TfrxPageHeader* header : bands_.headers)
            place(*header, -1, left_);
    }

    bool layoutMaster(TfrxMasterData& master)
    {
        flushHeaders();
        TfrxDataSet* ds = nullptr;
        int count = 0;
        if (!master.DataSetName.isEmpty()) {
            ds = report_.FindDataSet(master.DataSetName);
            if (!ds) {
                report_.AddError(
                    QStringLiteral("%1: data set \"%2\" does not exist").arg(master.objectName(), master.DataSetName));
                return true;
            }
            count = ds->RecordCount();
        } else {
            count = std::max(0, master.RowCount);
        }
        if (!withinLimit(master, count))
            return false;
        const int columns = std::clamp(master.Columns, 1, kFrxMaxBandColumns);
        const double bandHeight = std::max(0.0, finiteOr(master.Height(), 0));
        const double rowHeight = bandHeight + std::max(0.0, finiteOr(master.RowGap, 0));
        const double columnWidth = master.ColumnWidth > 0 ? master.ColumnWidth : master.Width();
        const double columnStep
            = std::max(0.0, finiteOr(columnWidth, 0)) + std::max(0.0, finiteOr(master.ColumnGap, 0));
        int column = 0;
        int onPage = 0;
        const auto nextCell = [&] {
            if (++column >= columns) {
                column = 0;
                y_ += rowHeight;
            }
        };
        // The used labels of a part-used sheet: the first data band with
        // records starts that many cells further on.
        bool skippedCells = false;
        if (labelsToSkip_ > 0 && count > 0) {
            const int skip = std::exchange(labelsToSkip_, 0);
            const double startY = y_;
            columnTop_ = y_;
            // Up to the cell of the first label, which must still be on the sheet.
            int skipped = 0;
            bool beyond = false;
            for (;; ++skipped) {
                if (column == 0 && y_ + bandHeight > dataBottom_ + 1e-6) {
                    if (pageColumn_ + 1 >= pageColumns_) {
                        beyond = true;
                        break;
                    }
                    ++pageColumn_;
                    y_ = columnTop_;
                }
                if (skipped == skip)
                    break;
                if (skipped >= kMaxBandsPerPage) {
                    beyond = true;
                    break;
                }
                nextCell();
            }
            if (beyond) {
                report_.AddError(QStringLiteral("%1: the first free label %2 is beyond the %3 labels of a sheet; "
                                                "the labels start with the first")
                                     .arg(master.objectName())
                                     .arg(skip + 1)
                                     .arg(skipped));
                column = 0;
                pageColumn_ = 0;
                y_ = startY;
            } else {
                skippedCells = skip > 0;
            }
        }
        const Progress& progress = report_.ProgressCallback();
        for (int rec = 0; rec < count; ++rec) {
            const bool full = onPage >= kMaxBandsPerPage;
            if (column == 0
                && ((y_ + bandHeight > dataBottom_ + 1e-6 && placedOnPage_ > 0) || full
                    || (master.StartNewPage && rec > 0))) {
                if (pageColumn_ + 1 < pageColumns_ && !master.StartNewPage && !full) {
                    ++pageColumn_;
                    y_ = columnTop_;
                } else {
                    newPage();
                    if (stopped_)
                        return false;
                    flushHeaders();
                    columnTop_ = y_;
                    onPage = 0;
                }
            }
            if (rec == 0 && !skippedCells)
                columnTop_ = y_;
            const double x = left_ + pageColumn_ * pageColumnWidth_ + column * columnStep;
            placeAt(master, rec, x, y_);
            if (refused_)
                return false;
            if (ds)
                runData(master, ds, rec);
            ++onPage;
            nextCell();
            if (progress && (rec & 255) == 255 && !progress(rec + 1, count))
                return false;
        }
        if (column != 0)
            y_ += rowHeight;
        return true;
    }

    using Progress = TfrxReport::Progress;

    void place(TfrxBand& band, int recNo, double x)
    {
        if (y_ + band.Height() > dataBottom_ + 1e-6 && placedOnPage_ > 0 && !qobject_cast<TfrxPageHeader*>(&band))
            newPage();
        placeAt(band, recNo, x, y_);
        runData(band, nullptr, recNo);
        y_ += std::max(0.0, finiteOr(band.Height(), 0));
    }

    void placeAt(TfrxBand& band, int recNo, double x, double y)
    {
        if (refused_ || (recNo < 0 && !withinLimit(band, 1)))
            return;
        report_.prepared_.back().bands.push_back({ &band, recNo, static_cast<float>(x), static_cast<float>(y) });
        ++placedOnPage_;
    }

    void runData(TfrxBand& band, TfrxDataSet* ds, int recNo)
    {
        if (!runDataSteps_)
            return;
        if (ds)
            ds->SetRecNo(recNo);
        report_.context_->line = recNo + 1;
        forEachView(
            report_, band, [](const TfrxView&) { return true; }, [](TfrxView& view) { view.GetData(); });
    }

    TfrxReport& report_;
    bool runDataSteps_;
    TfrxReportPage* page_ = nullptr;
    PageBands bands_;
    double left_ = 0;
    double top_ = 0;
    double bottom_ = 0;
    double dataBottom_ = 0;
    double y_ = 0;
    double columnTop_ = 0;
    double pageColumnWidth_ = 0;
    int pageColumns_ = 1;
    int pageColumn_ = 0;
    int placedOnPage_ = 0;
    int labelsToSkip_ = 0;
    qint64 laidOut_ = 0;
    std::unordered_map<const TfrxBand*, int> viewCounts_;
    bool refused_ = false;
    bool stopped_ = false; // by the page's receiver
    bool firstPage_ = true;
    bool pendingHeaders_ = false;
};

} // namespace report

bool TfrxReport::PrepareReport(bool clearLastReport, bool runDataSteps)
{
    if (clearLastReport) {
        prepared_.clear();
        handedOver_ = 0;
        ClearErrors();
    }
    // The template's own data sets are read before the layout (and after
    // its dialogs), so the bands and expressions see their rows.
    report::openTemplateDataSets(*this);
    const int before = PageCount();
    report::Engine engine(*this, runDataSteps);
    const bool ok = engine.Run();
    // A refused layout leaves no pages: half a run printed is no run (a
    // streamed one's receiver drops what it was given).
    if (engine.Refused())
        prepared_.resize(std::min(prepared_.size(), static_cast<std::size_t>(std::max(0, before - handedOver_))));
    context_->totalPages = PageCount();
    prepared_.shrink_to_fit();
    return ok && PageCount() > before;
}

QSizeF TfrxReport::PageSizePixels(int index) const
{
    const TfrxReportPage* page = PreparedPage(index).page;
    return { report::mmToPixels(paperMm(page->PaperWidth(), 210)),
        report::mmToPixels(paperMm(page->PaperHeight(), 297)) };
}

void TfrxReport::DrawPage(
    int index, platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY, bool printing)
{
    VisitPage(
        index,
        [&](TfrxView& view, double dx, double dy) {
            view.Draw(canvas, scaleX, scaleY, offsetX + dx * scaleX, offsetY + dy * scaleY);
        },
        printing);
}

namespace {

TfrxDataSet* dataSetOf(const TfrxReport& report, TfrxBand& band)
{
    if (auto* master = qobject_cast<TfrxMasterData*>(&band); master && !master->DataSetName.isEmpty())
        return report.FindDataSet(master->DataSetName);
    return nullptr;
}

} // namespace

void TfrxReport::VisitPage(int index, const ViewVisitor& visit, bool printing)
{
    const report::PreparedPage& prepared = PreparedPage(index);
    context_->page = index;
    context_->totalPages = PageCount();
    // A page holds runs of one band: its data set is looked up once a run.
    const TfrxBand* lastBand = nullptr;
    TfrxDataSet* ds = nullptr;
    for (const report::PlacedBand& placed : prepared.bands) {
        if (placed.band != lastBand) {
            lastBand = placed.band;
            ds = dataSetOf(*this, *placed.band);
        }
        visitPlaced(placed, ds, visit, printing);
    }
}

void TfrxReport::VisitBand(const report::PlacedBand& placed, const ViewVisitor& visit, bool printing)
{
    visitPlaced(placed, dataSetOf(*this, *placed.band), visit, printing);
}

void TfrxReport::visitPlaced(const report::PlacedBand& placed, TfrxDataSet* ds, const ViewVisitor& visit, bool printing)
{
    TfrxBand& band = *placed.band;
    if (ds)
        ds->SetRecNo(placed.recNo);
    context_->line = placed.recNo + 1;
    const double dx = placed.left - band.AbsLeft();
    const double dy = placed.top - band.AbsTop();
    forEachView(
        *this, band, [printing](const TfrxView& view) { return !printing || view.Printable; },
        [&](TfrxView& view) {
            view.GetData();
            visit(view, dx, dy);
        });
}

void TfrxReport::DrawBand(const report::PlacedBand& placed, platform::Canvas& canvas, double scaleX, double scaleY,
    double offsetX, double offsetY, bool printing, const ViewFilter& drawn)
{
    VisitBand(
        placed,
        [&](TfrxView& view, double dx, double dy) {
            if (!drawn || drawn(view))
                view.Draw(canvas, scaleX, scaleY, offsetX + (dx - placed.left) * scaleX,
                    offsetY + (dy - placed.top) * scaleY);
        },
        printing);
}

std::vector<report::PageText> TfrxReport::PageTexts(int index)
{
    std::vector<report::PageText> texts;
    VisitPage(
        index,
        [&](TfrxView& view, double dx, double dy) {
            if (auto* memo = qobject_cast<TfrxMemoView*>(&view))
                texts.push_back({ memo->ShownText(),
                    QRectF(memo->AbsLeft() + dx, memo->AbsTop() + dy, memo->Width(), memo->Height()).normalized() });
        },
        false);
    return texts;
}
