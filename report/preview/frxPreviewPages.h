#pragma once
// The prepared pages as one vertical strip on a grey background. A page is
// drawn only when it comes into view, onto an image at the current zoom,
// and only the last few images are kept: ten thousand labels open and
// scroll as fast as ten.
#include "report/preview/frxPreviewSettings.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QRectF>
#include <list>
#include <vector>

class TfrxReport;

namespace report {

class PreviewPages : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PreviewPages(TfrxReport& report, QWidget* parent = nullptr);

    // Takes the report's pages anew (after it was prepared again).
    void Reload();

    [[nodiscard]] int PageCount() const { return static_cast<int>(tops_.size()); }
    // The page at the top of the view (0-based), -1 without pages.
    [[nodiscard]] int CurrentPage() const { return current_; }
    void GoToPage(int index);

    // Device pixels per report pixel.
    [[nodiscard]] double Zoom() const { return zoom_; }
    [[nodiscard]] report::ZoomMode ZoomMode() const { return mode_; }
    void SetZoom(double zoom); // switches to report::ZoomMode::Percent
    void SetZoomMode(report::ZoomMode mode);

    // Size of a page on the screen at the current zoom.
    [[nodiscard]] QSize PageSizeOnScreen(int index) const;
    // Where a page lies in the strip (content coordinates).
    [[nodiscard]] QRect PageRect(int index) const;
    // Marks a rectangle of a page (report pixels), a found text, until the
    // next mark or Reload; a page of -1 removes the mark. The view scrolls
    // to show it.
    void SetHighlight(int page, const QRectF& rect);
    [[nodiscard]] int HighlightPage() const { return highlightPage_; }
    // The mark in content coordinates at the current zoom (empty without).
    [[nodiscard]] QRect HighlightRect() const;

    // How many times a page was drawn from the report since the last
    // Reload: what the view's laziness is measured by.
    [[nodiscard]] int RenderCount() const { return renderCount_; }

    static constexpr double kMinZoom = 0.1;
    static constexpr double kMaxZoom = 8.0;
    static constexpr int kGap = 10; // screen pixels between and around pages
    static constexpr std::size_t kCachedPages = 8;
    static constexpr double kWheelZoomStep = 1.25; // per notch of the wheel

signals:
    void currentPageChanged(int index);
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // Ctrl+wheel zooms, a notch by a quarter; the plain wheel scrolls.
    void wheelEvent(QWheelEvent* event) override;

private:
    struct CachedPage {
        int index;
        QImage image;
    };
    void layoutPages();
    void updateScrollBars();
    void applyFitZoom();
    void setZoomValue(double zoom);
    void setCurrent(int index);
    [[nodiscard]] int pageAt(int y) const;
    const QImage& pageImage(int index);

    TfrxReport& report_;
    std::vector<int> tops_; // content y of each page at the current zoom
    int contentWidth_ = 0;
    int contentHeight_ = 0;
    double zoom_ = 1.0;
    report::ZoomMode mode_ = report::ZoomMode::Percent;
    int current_ = -1;
    bool scrolling_ = false; // set while GoToPage moves the view itself
    std::list<CachedPage> cache_; // most recently used first
    int renderCount_ = 0;
    int highlightPage_ = -1;
    QRectF highlight_;
};

} // namespace report
