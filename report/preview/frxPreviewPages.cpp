/*
 * Shows every page in one vertical strip. layoutPages fills tops_ with each page's content y from
 * PageSizeOnScreen at zoom_, and PageRect centres each page across the wider of the strip and the
 * view. paintEvent draws only the pages that meet the exposed area, taking their images from a
 * most-recently-used list of kCachedPages, each rendered at zoom times the device pixel ratio. Any
 * zoom change clears that list and lays the pages out again; the fit modes work the zoom out again
 * on each resize. current_ follows scrolling through scrollContentsBy, except while scrolling_ is
 * set: GoToPage and SetHighlight move the view themselves and set the page on their own.
 */
#include "report/preview/frxPreviewPages.h"

#include "platform/qtgui/Canvas.h"
#include "report/engine/frxReport.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace report {

PreviewPages::PreviewPages(TfrxReport& report, QWidget* parent)
    : QAbstractScrollArea(parent)
    , report_(report)
{
    setObjectName(QStringLiteral("previewPages"));
    // One arrow press or wheel line moves 40 pixels.
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
    // Sizes tops_ from the report at once, so PageCount and the layout are valid from the start.
    Reload();
}

void PreviewPages::Reload()
{
    // The mark and the cached images refer to the old pages, so both are dropped first. tops_ is
    // resized before layoutPages writes into it. current_ is set to -1 so that GoToPage(0) emits
    // currentPageChanged even if page 0 was current before.
    highlightPage_ = -1;
    cache_.clear();
    renderCount_ = 0;
    tops_.assign(static_cast<std::size_t>(report_.PageCount()), 0);
    layoutPages();
    current_ = -1;
    GoToPage(0);
}

QSize PreviewPages::PageSizeOnScreen(int index) const
{
    const QSizeF px = report_.PageSizePixels(index);
    // Rounded to whole pixels and never under 1. For example, a page 400 px wide at zoom 0.25 is
    // 100 px wide; a page with zero size still gets 1 px.
    return { std::max(1, static_cast<int>(std::lround(px.width() * zoom_))),
        std::max(1, static_cast<int>(std::lround(px.height() * zoom_))) };
}

QRect PreviewPages::PageRect(int index) const
{
    const QSize size = PageSizeOnScreen(index);
    // Narrower pages are centred on the widest page, or on the view when the view is wider, and
    // stay at least kGap from the left. For example, with a view of 800, content of 620 and a page
    // of 400, left is 200.
    const int room = std::max(contentWidth_, viewport()->width());
    const int left = std::max(kGap, (room - size.width()) / 2);
    return { QPoint(left, tops_.at(static_cast<std::size_t>(index))), size };
}

void PreviewPages::SetHighlight(int page, const QRectF& rect)
{
    // Any index outside the pages turns into -1, which removes the mark.
    highlightPage_ = page >= 0 && page < PageCount() ? page : -1;
    highlight_ = rect;
    if (highlightPage_ >= 0) {
        const QRect mark = HighlightRect();
        // The page's top when the mark fits below it, else the mark itself.
        GoToPage(highlightPage_);
        if (mark.bottom() > verticalScrollBar()->value() + viewport()->height()) {
            // Keeps scrollContentsBy from changing the current page to whatever page lies a third
            // of the way down, so the marked page stays current.
            scrolling_ = true;
            verticalScrollBar()->setValue(mark.top() - viewport()->height() / 3);
            scrolling_ = false;
        }
        const int x = horizontalScrollBar()->value();
        // The view scrolls sideways only when the mark sticks out on either side, and then puts
        // the mark's left edge kGap inside the view.
        if (mark.left() < x || mark.right() > x + viewport()->width())
            horizontalScrollBar()->setValue(mark.left() - kGap);
    }
    viewport()->update();
}

QRect PreviewPages::HighlightRect() const
{
    if (highlightPage_ < 0)
        return {};
    const QRect page = PageRect(highlightPage_);
    // highlight_ is in report pixels, so it is scaled by zoom_ and offset by the page's place in
    // the strip. toAlignedRect rounds outward so the whole mark is covered.
    return QRectF(page.left() + highlight_.left() * zoom_, page.top() + highlight_.top() * zoom_,
        highlight_.width() * zoom_, highlight_.height() * zoom_)
        .toAlignedRect();
}

void PreviewPages::layoutPages()
{
    // There is one gap before the first page, one between pages and one after the last. For
    // example, pages 100 and 200 high get tops 10 and 120, and the content height is 330.
    int y = kGap;
    int widest = 0;
    for (int i = 0; i < PageCount(); ++i) {
        const QSize size = PageSizeOnScreen(i);
        tops_[static_cast<std::size_t>(i)] = y;
        y += size.height() + kGap;
        widest = std::max(widest, size.width());
    }
    contentWidth_ = widest + 2 * kGap;
    contentHeight_ = y;
    updateScrollBars();
}

void PreviewPages::updateScrollBars()
{
    const QSize view = viewport()->size();
    contentWidth_ = std::max(contentWidth_, 0);
    // Each range is the content size less the view size, and 0 when the content fits, so scrolling
    // stops with the content's end at the view's edge. A page step moves one view.
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth_ - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight_ - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

void PreviewPages::SetZoom(double zoom)
{
    // An explicit zoom leaves the fit modes, so a later resize does not replace it.
    mode_ = report::ZoomMode::Percent;
    setZoomValue(zoom);
}

void PreviewPages::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    const int delta = event->angleDelta().y();
    if (delta != 0)
        SetZoom(zoom_ * std::pow(kWheelZoomStep, delta / 120.0));
    event->accept();
}

void PreviewPages::SetZoomMode(report::ZoomMode mode)
{
    mode_ = mode;
    // Percent keeps the present factor but emits it so that listeners refresh; the fit modes work
    // out a new factor.
    if (mode == report::ZoomMode::Percent)
        emit zoomChanged(zoom_);
    else
        applyFitZoom();
}

void PreviewPages::applyFitZoom()
{
    if (mode_ == report::ZoomMode::Percent || PageCount() == 0)
        return;
    // The current page decides the fit, or page 0 while no page is current.
    const QSizeF page = report_.PageSizePixels(std::max(0, current_));
    // The vertical scroll bar takes room of its own when the strip is
    // longer than the view, which it is as soon as pages fit the width.
    const int bar = verticalScrollBar()->isVisible() ? 0 : verticalScrollBar()->sizeHint().width();
    // For example, a view 820 wide with the bar counted as 0 leaves 800, which over a page 794
    // wide gives about 1.0076. WholePage takes the smaller of this and the height fit, so the
    // whole page fits both ways.
    const double width = (viewport()->width() - bar - 2.0 * kGap) / page.width();
    const double height = (viewport()->height() - 2.0 * kGap) / page.height();
    setZoomValue(mode_ == report::ZoomMode::PageWidth ? width : std::min(width, height));
}

void PreviewPages::setZoomValue(double zoom)
{
    // A page size of zero makes the fit divide by zero, and the non-finite result is ignored here.
    if (!std::isfinite(zoom))
        return;
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom != zoom_) {
        // The page index is kept before layoutPages moves every top, so the same page can be
        // brought back into view; -1 becomes page 0.
        const int keep = std::max(0, current_);
        zoom_ = zoom;
        // The cached images were drawn at the old zoom.
        cache_.clear();
        layoutPages();
        if (PageCount() > 0)
            GoToPage(keep);
        viewport()->update();
    }
    // Emitted even when the value did not change, for example when it was clamped, so that
    // listeners show the zoom in force.
    emit zoomChanged(zoom_);
}

void PreviewPages::GoToPage(int index)
{
    if (PageCount() == 0)
        return;
    // For example, -5 goes to page 0, and any index past the end goes to the last page.
    index = std::clamp(index, 0, PageCount() - 1);
    scrolling_ = true;
    // The view starts kGap above the page, so the gap above it shows; for page 0 the value is 0.
    verticalScrollBar()->setValue(tops_[static_cast<std::size_t>(index)] - kGap);
    scrolling_ = false;
    setCurrent(index);
}

void PreviewPages::setCurrent(int index)
{
    if (index == current_)
        return;
    current_ = index;
    emit currentPageChanged(index);
}

int PreviewPages::pageAt(int y) const
{
    // Returns the last page whose top is at or above y; this relies on tops_ rising, which
    // layoutPages ensures. With tops 10 and 120, y 50 gives page 0, y 120 gives page 1, and y 5
    // above the first page gives page 0. The gap below a page counts as part of that page.
    const auto after = std::upper_bound(tops_.begin(), tops_.end(), y);
    return std::max(0, static_cast<int>(after - tops_.begin()) - 1);
}

void PreviewPages::scrollContentsBy(int, int)
{
    // paintEvent places the pages from the scroll bar values, so the whole viewport is painted
    // again.
    viewport()->update();
    // A page counts as current once it reaches the upper third of the view.
    if (!scrolling_ && PageCount() > 0)
        setCurrent(pageAt(verticalScrollBar()->value() + viewport()->height() / 3));
}

void PreviewPages::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The ranges are updated first, then the fit modes use the new viewport size.
    updateScrollBars();
    applyFitZoom();
}

const QImage& PreviewPages::pageImage(int index)
{
    const auto hit
        = std::find_if(cache_.begin(), cache_.end(), [index](const CachedPage& c) { return c.index == index; });
    if (hit != cache_.end()) {
        // splice moves the found entry to the front without copying its image, which keeps the
        // list in most-recently-used order.
        cache_.splice(cache_.begin(), cache_, hit);
        return cache_.front().image;
    }
    const double ratio = devicePixelRatioF();
    // The image has one pixel per device pixel. For example, a page 100×140 on screen at a ratio
    // of 2 gives a 200×280 image, drawn at zoom × 2. The image's own ratio makes painters treat it
    // as 100×140.
    QImage image(PageSizeOnScreen(index) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    // The contents of a new RGB32 image are undefined, so the page starts from white.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        platform::Canvas canvas(painter);
        report_.DrawPage(index, canvas, zoom_ * ratio, zoom_ * ratio);
    }
    ++renderCount_;
    cache_.push_front({ index, std::move(image) });
    // Once the list holds more than kCachedPages images, the least recently used one at the back
    // goes.
    if (cache_.size() > kCachedPages)
        cache_.pop_back();
    return cache_.front().image;
}

void PreviewPages::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), QColor(128, 128, 128));
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The exposed area in content coordinates, to compare with PageRect.
    const QRect visible = event->rect().translated(scroll);
    // Pages rise in y, so the loop starts at the page under the exposed top and stops at the first
    // page below the exposed bottom. A page that misses the area sideways is skipped.
    for (int i = pageAt(visible.top()); i < PageCount(); ++i) {
        const QRect rect = PageRect(i);
        if (rect.top() > visible.bottom())
            break;
        if (!rect.intersects(visible))
            continue;
        const QRect onScreen = rect.translated(-scroll);
        // The shadow is drawn first, 3 px down and right, so that the page covers all of it except
        // its offset edge.
        painter.fillRect(onScreen.translated(3, 3), QColor(64, 64, 64));
        painter.drawImage(onScreen.topLeft(), pageImage(i));
        painter.setPen(Qt::black);
        // Shrunk by one pixel so the outline falls inside the page's rectangle.
        painter.drawRect(onScreen.adjusted(0, 0, -1, -1));
    }
    // The mark is drawn after the pages so that it lies on top; its fill lets the text show
    // through.
    if (highlightPage_ >= 0) {
        const QRect mark = HighlightRect().translated(-scroll);
        painter.fillRect(mark, QColor(255, 200, 0, 90));
        painter.setPen(QPen(QColor(230, 120, 0), 2));
        painter.drawRect(mark);
    }
}

} // namespace report
