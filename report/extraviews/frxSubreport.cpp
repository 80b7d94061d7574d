#include "report/extraviews/frxSubreport.h"

#include "report/engine/frxReport.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace {

// Rows of a master data band drawn in one subreport at most, whatever its
// data set holds: the rectangle cuts them off long before.
constexpr int kMaxRows = 10000;

// A subreport's page may hold subreports of further pages, each of which
// multiplies what one label draws: ten subreports a page, eight pages deep,
// would be a hundred million views. The depth, and the views drawn inside
// one outermost subreport, are bounded; what passes is left out and said.
constexpr int kMaxDepth = 8;
constexpr qint64 kMaxDrawnViews = 100'000;

struct Nesting {
    int depth = 0;
    qint64 views = 0; // inside the outermost subreport being drawn
};
thread_local Nesting nesting;

TfrxReportPage* pageOf(const QObject* object)
{
    for (QObject* p = object->parent(); p; p = p->parent())
        if (auto* page = qobject_cast<TfrxReportPage*>(p))
            return page;
    return nullptr;
}

} // namespace

TfrxSubreport::TfrxSubreport(QObject* owner)
    : TfrxView(owner)
{
}

TfrxReportPage* TfrxSubreport::ShownPage() const
{
    const TfrxReport* report = Report();
    if (!report || Page.isEmpty())
        return nullptr;
    auto* page = qobject_cast<TfrxReportPage*>(report->FindObject(Page));
    return page == pageOf(this) ? nullptr : page;
}

void TfrxSubreport::Draw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY)
{
    BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
    DrawBackground(canvas);
    TfrxReportPage* page = ShownPage();
    if (page && !drawing_ && nesting.depth >= kMaxDepth) {
        if (TfrxReport* report = Report())
            report->AddError(QStringLiteral("%1: subreports nested more than %2 deep; the deeper ones are not drawn")
                                 .arg(objectName())
                                 .arg(kMaxDepth));
        page = nullptr;
    }
    if (page && !drawing_ && FX1 > FX && FY1 > FY) {
        drawing_ = true;
        if (nesting.depth++ == 0)
            nesting.views = 0;
        std::vector<TfrxBand*> bands;
        for (QObject* child : page->children())
            if (auto* band = qobject_cast<TfrxBand*>(child); band && band->Visible)
                bands.push_back(band);
        std::stable_sort(bands.begin(), bands.end(), [](TfrxBand* a, TfrxBand* b) { return a->Top() < b->Top(); });
        canvas.BeginClip({ FX, FY, FX1, FY1 });
        double top = 0;
        const double bottom = Height();
        for (TfrxBand* band : bands) {
            const double height = std::isfinite(band->Height()) ? std::max(0.0, band->Height()) : 0.0;
            auto* master = qobject_cast<TfrxMasterData*>(band);
            if (top + height > bottom + 1e-6)
                break;
            if (!master) {
                if (!drawBand(canvas, *band, top))
                    break;
                top += height;
                continue;
            }
            TfrxDataSet* ds = nullptr;
            int rows = std::max(0, master->RowCount);
            if (!master->DataSetName.isEmpty()) {
                ds = Report()->FindDataSet(master->DataSetName);
                rows = ds ? ds->RecordCount() : 0;
            }
            // The outer band may walk the same data set: it gets its record back.
            const int outerRecord = ds ? ds->RecNo() : 0;
            bool within = true;
            for (int row = 0; row < std::min(rows, kMaxRows) && top + height <= bottom + 1e-6; ++row) {
                if (ds)
                    ds->SetRecNo(row);
                within = drawBand(canvas, *band, top);
                if (!within || height <= 0)
                    break; // every further row would land on the same spot
                top += height;
            }
            if (ds)
                ds->SetRecNo(outerRecord);
            if (!within)
                break;
        }
        canvas.EndClip();
        --nesting.depth;
        drawing_ = false;
    }
    DrawFrame(canvas);
}

bool TfrxSubreport::drawBand(platform::Canvas& canvas, TfrxBand& band, double top)
{
    const double dx = AbsLeft() - band.AbsLeft();
    const double dy = AbsTop() + top - band.AbsTop();
    for (QObject* child : band.children()) {
        auto* view = qobject_cast<TfrxView*>(child);
        if (!view || !view->Visible)
            continue;
        if (++nesting.views > kMaxDrawnViews) {
            if (TfrxReport* report = Report())
                report->AddError(QStringLiteral("%1: a subreport draws more than %2 views; the rest are not drawn")
                                     .arg(objectName())
                                     .arg(kMaxDrawnViews));
            return false;
        }
        try {
            view->GetData();
            view->Draw(canvas, FScaleX, FScaleY, FOffsetX + dx * FScaleX, FOffsetY + dy * FScaleY);
        } catch (const std::exception& e) {
            if (TfrxReport* report = Report())
                report->AddError(QStringLiteral("%1: %2").arg(view->objectName(), QString::fromUtf8(e.what())));
        }
    }
    return true;
}

namespace report {

QSet<const TfrxReportPage*> subreportPages(const TfrxReport& report)
{
    QSet<const TfrxReportPage*> pages;
    const auto all = report.Pages();
    for (TfrxReportPage* page : all)
        for (TfrxSubreport* sub : page->findChildren<TfrxSubreport*>())
            if (TfrxReportPage* shown = sub->ShownPage(); shown && shown != all.front())
                pages.insert(shown);
    return pages;
}

} // namespace report
