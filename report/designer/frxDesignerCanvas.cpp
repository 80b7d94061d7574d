/*
 * Draws the designer document's current page and turns mouse, key and drop input into edits of
 * that document. A report page is shown as paper with margins, grid, bands and their views; a
 * dialog page is shown as a title bar over a client area that a hidden DialogWindow renders into.
 * All geometry goes through ToWidget and ToPage (page pixels times zoom, plus a fixed border), and
 * WidgetRect places any component relative to the current page. A left press picks one mode
 * (insert, resize, move or rubber band), later moves continue it, and a move or resize is
 * bracketed by BeginInteractive at the press and EndInteractive at the release. The document's
 * Changed signal resizes the widget and repaints, and SelectionChanged only repaints.
 */
#include "report/designer/frxDesignerCanvas.h"

#include "platform/qtgui/Canvas.h"
#include "report/data/frxDialogControls.h"
#include "report/designer/frxDesignerDocument.h"
#include "report/designer/frxDesignerRegistry.h"
#include "report/engine/frxReport.h"
#include "report/preview/frxDialogForm.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <exception>

namespace {

constexpr double kBorder = 24; // widget pixels around the paper
// Side of the square selection handle in widget pixels; it does not scale with the zoom.
constexpr double kHandle = 6;
const QColor kBandFill(244, 247, 252);
const QColor kBandLine(170, 185, 210);
const QColor kSelection(30, 110, 230);

constexpr double kTitleBar = 20; // widget pixels above a dialog page
constexpr double kDefaultDialogWidth = 300; // as the dialog window makes a page without a size
constexpr double kDefaultDialogHeight = 200;

double pageMarginLeft(const TfrxReportPage& p) { return report::mmToPixels(p.LeftMargin); }
double pageMarginTop(const TfrxReportPage& p) { return report::mmToPixels(p.TopMargin); }

QRectF handleRect(QPointF centre) { return { centre.x() - kHandle / 2, centre.y() - kHandle / 2, kHandle, kHandle }; }

// Handle centres 1..8 clockwise from the top-left corner.
QPointF handleCentre(const QRectF& r, int handle)
{
    // Any number outside 1..7, including 0, falls to the left-middle handle, so 8 is also the
    // default.
    switch (handle) {
    case 1:
        return r.topLeft();
    case 2:
        return { r.center().x(), r.top() };
    case 3:
        return r.topRight();
    case 4:
        return { r.right(), r.center().y() };
    case 5:
        return r.bottomRight();
    case 6:
        return { r.center().x(), r.bottom() };
    case 7:
        return r.bottomLeft();
    default:
        return { r.left(), r.center().y() };
    }
}

} // namespace

namespace report {

DesignerCanvas::DesignerCanvas(DesignerDocument& document, const DesignerRegistry& registry, QWidget* parent)
    : QWidget(parent)
    , document_(document)
    , registry_(registry)
{
    setObjectName(QStringLiteral("designerCanvas"));
    // Strong focus lets the arrow keys, Delete and Escape reach keyPressEvent after a click; drops
    // bring fields from the data tree.
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setMouseTracking(false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 136));
    setPalette(pal);
    // An edit can change the paper or dialog size, so the widget is resized before it is
    // repainted.
    connect(&document_, &DesignerDocument::Changed, this, [this] {
        resizeToContents();
        update();
    });
    connect(&document_, &DesignerDocument::SelectionChanged, this, qOverload<>(&QWidget::update));
    resizeToContents();
}

DesignerCanvas::~DesignerCanvas() = default;

void DesignerCanvas::SetZoom(double zoom)
{
    // The zoom is kept within 0.25..8, so SetZoom(10) gives 8; the size is recomputed because
    // sizeHint scales with the zoom.
    zoom_ = std::clamp(zoom, 0.25, 8.0);
    resizeToContents();
    update();
}

void DesignerCanvas::SetGrid(double size, bool show, bool snap)
{
    // A grid below 1 is raised to 1: paintGrid steps by grid_ and would never end at 0, and snap
    // divides by it.
    grid_ = std::max(1.0, size);
    showGrid_ = show;
    snap_ = snap;
    update();
}

QSizeF DesignerCanvas::paperSize() const
{
    // Report paper is given in millimetres and converted; a dialog's Width and Height are already
    // pixels, and a size of zero or less falls back to 300 by 200.
    if (const TfrxReportPage* page = document_.Page())
        return { mmToPixels(page->PaperWidth()), mmToPixels(page->PaperHeight()) };
    if (const TfrxDialogPage* dialog = document_.DialogPage())
        return { dialog->Width() > 0 ? dialog->Width() : kDefaultDialogWidth,
            dialog->Height() > 0 ? dialog->Height() : kDefaultDialogHeight };
    // With neither kind of page the size is empty and sizeHint answers 400 by 400.
    return {};
}

QPointF DesignerCanvas::contentOrigin() const
{
    // On a report page, band and view positions count from the left and top margins; a dialog's
    // controls count from its client corner.
    if (const TfrxReportPage* page = document_.Page())
        return { pageMarginLeft(*page), pageMarginTop(*page) };
    return {};
}

QSize DesignerCanvas::sizeHint() const
{
    const QSizeF paper = paperSize();
    if (paper.isEmpty())
        return { 400, 400 };
    // Example: paper 794 by 1123 pixels at zoom 1 gives 842 by 1171, the paper plus 24 pixels of
    // border on each side.
    return { static_cast<int>(std::ceil(paper.width() * zoom_ + 2 * kBorder)),
        static_cast<int>(std::ceil(paper.height() * zoom_ + 2 * kBorder)) };
}

void DesignerCanvas::resizeToContents()
{
    // The widget is resized only when its size differs from the hint.
    if (size() != sizeHint())
        resize(sizeHint());
}

// ToPage undoes ToWidget: at zoom 2 the page point (10, 5) maps to (44, 34) and back.
QPointF DesignerCanvas::ToWidget(QPointF page) const { return page * zoom_ + QPointF(kBorder, kBorder); }

QPointF DesignerCanvas::ToPage(QPointF widget) const { return (widget - QPointF(kBorder, kBorder)) / zoom_; }

QRectF DesignerCanvas::WidgetRect(const TfrxComponent& c) const
{
    // With no current page every component gets an empty rectangle, so nothing is hit or drawn.
    const TfrxPage* page = document_.CurrentPage();
    if (!page)
        return {};
    // A dialog page's own Left and Top place its window on the screen.
    const QPointF topLeft = contentOrigin() + QPointF(c.AbsLeft() - page->AbsLeft(), c.AbsTop() - page->AbsTop());
    return { ToWidget(topLeft), QSizeF(c.Width(), c.Height()) * zoom_ };
}

TfrxComponent* DesignerCanvas::ContainerAt(QPointF widget) const
{
    // On a dialog page any point inside the client area yields the dialog itself and any other
    // point nothing; on a report page it is the band under the point.
    if (TfrxDialogPage* dialog = document_.DialogPage())
        return QRectF(ToWidget({ 0, 0 }), paperSize() * zoom_).contains(widget) ? dialog : nullptr;
    return BandAt(widget);
}

TfrxComponent* DesignerCanvas::ComponentAt(QPointF widget) const
{
    const TfrxPage* page = document_.CurrentPage();
    if (!page)
        return nullptr;
    // Bands are skipped here and the rectangle is grown by one pixel, so a view with zero width or
    // height can still be hit.
    const QList<TfrxComponent*> all = pageComponents(*page);
    // Views lie above the bands; the last drawn is the one on top.
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if (!qobject_cast<TfrxBand*>(*it) && WidgetRect(**it).adjusted(-1, -1, 1, 1).contains(widget))
            return *it;
    // On a report page a click that misses every view falls back to the band under it; a dialog
    // page has no bands.
    return document_.DialogPage() ? nullptr : BandAt(widget);
}

TfrxBand* DesignerCanvas::BandAt(QPointF widget) const
{
    const TfrxReportPage* page = document_.Page();
    if (!page)
        return nullptr;
    // Only the page's direct child bands count, searched from the last so that the later band wins
    // where two overlap.
    const auto bands = page->findChildren<TfrxBand*>(Qt::FindDirectChildrenOnly);
    for (auto it = bands.crbegin(); it != bands.crend(); ++it)
        if (WidgetRect(**it).contains(widget))
            return *it;
    return nullptr;
}

// Rounds to the nearest grid multiple while snapping is on: with grid 8, 13 becomes 16 and 11
// becomes 8.
double DesignerCanvas::snap(double v) const { return snap_ ? std::round(v / grid_) * grid_ : v; }

QPointF DesignerCanvas::bandPoint(const TfrxComponent& container, QPointF widget) const
{
    // The point relative to the container's top-left, in unzoomed page units, snapped to the grid.
    const QPointF inBand = (widget - WidgetRect(container).topLeft()) / zoom_;
    return { snap(inBand.x()), snap(inBand.y()) };
}

// --- painting

void DesignerCanvas::paintEvent(QPaintEvent*)
{
    // The selection is painted over the page and the rubber band over both.
    QPainter painter(this);
    paintPage(painter);
    paintSelection(painter);
    if (mode_ == Mode::Rubber) {
        painter.setPen(QPen(kSelection, 1, Qt::DashLine));
        painter.setBrush(QColor(30, 110, 230, 30));
        painter.drawRect(rubber_.normalized());
    }
}

void DesignerCanvas::paintGrid(QPainter& painter, const QRectF& area)
{
    // The grid is left out when its dots would fall less than 4 widget pixels apart, as grid 4 at
    // zoom 0.5 would.
    if (!showGrid_ || grid_ * zoom_ < 4)
        return;
    painter.setPen(QPen(QColor(200, 200, 210), 1));
    // Dots start at the area's top-left corner, so on a report page they line up with the margins,
    // the origin bands are placed from.
    for (double y = 0; area.top() + y * zoom_ <= area.bottom(); y += grid_)
        for (double x = 0; area.left() + x * zoom_ <= area.right(); x += grid_)
            painter.drawPoint(QPointF(area.left() + x * zoom_, area.top() + y * zoom_));
}

void DesignerCanvas::paintDialog(QPainter& painter, TfrxDialogPage& dialog)
{
    const QRectF client(ToWidget({ 0, 0 }), paperSize() * zoom_);
    // The title bar sits above the client area, inside the 24-pixel border, and the shadow is
    // offset 3 pixels down and right.
    const QRectF title(client.left(), client.top() - kTitleBar, client.width(), kTitleBar);
    painter.fillRect(client.united(title).translated(3, 3), QColor(90, 90, 96));
    painter.fillRect(title, QColor(60, 90, 150));
    painter.setPen(Qt::white);
    painter.drawText(title.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter,
        dialog.Caption.isEmpty() ? dialog.objectName() : dialog.Caption);
    painter.fillRect(client, palette().color(QPalette::Button));
    paintGrid(painter, client);
    // The window the user will see, drawn from the same controls: what
    // the page shows here is what the run asks with.
    DialogWindow form(dialog);
    // The form is never shown; rendering with DrawChildren alone leaves out its background, so the
    // button-coloured fill and grid show through, and the painter's scale zooms the controls with
    // the page.
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.ensurePolished();
    painter.save();
    painter.translate(client.topLeft());
    painter.scale(zoom_, zoom_);
    form.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.restore();
}

void DesignerCanvas::paintPage(QPainter& painter)
{
    if (TfrxDialogPage* dialog = document_.DialogPage()) {
        paintDialog(painter, *dialog);
        return;
    }
    const TfrxReportPage* page = document_.Page();
    if (!page)
        return;
    const QRectF paper(
        ToWidget({ 0, 0 }), QSizeF(mmToPixels(page->PaperWidth()), mmToPixels(page->PaperHeight())) * zoom_);
    painter.fillRect(paper.translated(3, 3), QColor(90, 90, 96));
    painter.fillRect(paper, Qt::white);

    // The printable area runs from the top and left margins to the paper size less the right and
    // bottom margins.
    const QRectF printable = QRectF(ToWidget({ pageMarginLeft(*page), pageMarginTop(*page) }),
        ToWidget({ mmToPixels(page->PaperWidth() - page->RightMargin),
            mmToPixels(page->PaperHeight() - page->BottomMargin) }));
    paintGrid(painter, printable);
    painter.setPen(QPen(QColor(190, 190, 200), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(printable);

    // All bands are painted in a first pass, so every view is drawn over every band, even one that
    // reaches past its own band.
    for (auto* band : page->findChildren<TfrxBand*>(Qt::FindDirectChildrenOnly))
        paintBand(painter, *band);

    const QPointF origin = ToWidget({ pageMarginLeft(*page), pageMarginTop(*page) });
    platform::Canvas canvas(painter, false, platform::kScreenPixelsPerInch);
    // Each view draws itself at the current zoom, offset to the top-left margin corner in widget
    // coordinates.
    for (auto* band : page->findChildren<TfrxBand*>(Qt::FindDirectChildrenOnly)) {
        for (auto* view : band->findChildren<TfrxView*>(Qt::FindDirectChildrenOnly)) {
            // The painter state is saved and restored around each view, also after a caught
            // exception, so one view's pen or brush does not carry over to the next.
            painter.save();
            try {
                view->Draw(canvas, zoom_, zoom_, origin.x(), origin.y());
            } catch (const std::exception& e) {
                // A view that cannot draw itself still has to be found and
                // fixed: its rectangle shows the reason.
                const QRectF r = WidgetRect(*view);
                painter.setPen(Qt::red);
                painter.drawRect(r);
                painter.drawText(r, Qt::TextWordWrap, QString::fromLocal8Bit(e.what()));
            }
            painter.restore();
        }
    }
}

void DesignerCanvas::paintBand(QPainter& painter, const TfrxBand& band)
{
    const QRectF r = WidgetRect(band);
    painter.fillRect(r, kBandFill);
    painter.setPen(QPen(kBandLine, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    // The further labels of a sheet: where the engine puts the next columns
    // and rows, so a label is laid out against the stock it prints on.
    if (const auto* master = qobject_cast<const TfrxMasterData*>(&band)) {
        const TfrxReportPage* page = document_.Page();
        // Example: a band 200 wide with no ColumnWidth and a gap of 10 steps 210 pixels per column
        // at zoom 1; a negative gap counts as 0.
        const double columnStep
            = ((master->ColumnWidth > 0 ? master->ColumnWidth : master->Width()) + std::max(0.0, master->ColumnGap))
            * zoom_;
        const double rowStep = (master->Height() + std::max(0.0, master->RowGap)) * zoom_;
        const double bottom = ToWidget({ 0, mmToPixels(page->PaperHeight() - page->BottomMargin) }).y();
        painter.setPen(QPen(kBandLine, 1, Qt::DashLine));
        // The column count is held to 1..1000.
        const int columns = std::clamp(master->Columns, 1, 1000);
        // Rows repeat while a whole copy ends above the printable bottom, with half a pixel to
        // spare: band top 100, height 50, step 60, bottom 300 gives rows 0, 1 and 2; the copy at
        // row 0, column 0 is the band itself and is not redrawn.
        for (int row = 0; rowStep > 0 && r.top() + row * rowStep + r.height() <= bottom + 0.5; ++row)
            for (int col = 0; col < columns && columnStep > 0; ++col)
                if (row > 0 || col > 0)
                    painter.drawRect(r.translated(col * columnStep, row * rowStep));
    }
    QFont f = painter.font();
    f.setPointSizeF(7);
    painter.setFont(f);
    painter.setPen(QColor(120, 135, 160));
    // The band's name is written in 7 point at its top-left corner.
    painter.drawText(r.adjusted(3, 1, -3, 0), Qt::AlignLeft | Qt::AlignTop, band.objectName());
}

void DesignerCanvas::paintSelection(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (auto* c : document_.Selection()) {
        const QRectF r = WidgetRect(*c);
        // A selected component that may not be moved is outlined and given handles in grey instead
        // of the selection colour.
        const bool locked = DesignerDocument::IsRestricted(*c, frx::rfDontMove);
        painter.setPen(QPen(locked ? Qt::gray : kSelection, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        painter.setPen(locked ? Qt::darkGray : kSelection);
        painter.setBrush(locked ? QColor(Qt::lightGray) : QColor(Qt::white));
        for (int h = 1; h <= 8; ++h)
            painter.drawRect(handleRect(handleCentre(r, h)));
    }
}

// --- mouse and keys

int DesignerCanvas::handleAt(QPointF widget, TfrxComponent** owner) const
{
    // Components restricted from sizing are passed over, so their handles cannot be grabbed; the
    // first handle found, in selection order, wins, and 0 means none and leaves *owner unchanged.
    for (auto* c : document_.Selection()) {
        if (DesignerDocument::IsRestricted(*c, frx::rfDontSize))
            continue;
        const QRectF r = WidgetRect(*c);
        for (int h = 1; h <= 8; ++h)
            if (handleRect(handleCentre(r, h)).adjusted(-1, -1, 1, 1).contains(widget)) {
                *owner = c;
                return h;
            }
    }
    return 0;
}

void DesignerCanvas::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF at = event->position();
    pressAt_ = at;
    // An armed insert takes the click first and is used once: it is cleared before Insert,
    // InsertFinished always follows, and a refused insert also sends a message naming the item.
    if (insertItem_) {
        const ObjectItem* item = insertItem_;
        insertItem_ = nullptr;
        TfrxComponent* container = ContainerAt(at);
        // A click outside every container passes a null container and a zero point to Insert.
        const bool placed = document_.Insert(*item, container, container ? bandPoint(*container, at) : QPointF());
        emit InsertFinished();
        if (!placed)
            emit InsertRefused(document_.DialogPage()
                    ? tr("%1 goes on a report page; a dialog page takes dialog controls.").arg(item->caption)
                    : tr("%1 goes where it was clicked: a view on a band, a dialog control on a dialog page.")
                          .arg(item->caption));
        return;
    }
    TfrxComponent* owner = nullptr;
    if (const int h = handleAt(at, &owner)) {
        mode_ = Mode::Resize;
        handle_ = h;
        grabbed_ = owner;
        // The resize records the start rectangle; for a component whose size the document reports
        // as computed, the Zoom property is kept too, and a positive value sends dragging through
        // zoomTo.
        Start start { owner, QRectF(owner->Left(), owner->Top(), owner->Width(), owner->Height()) };
        start.computed = DesignerDocument::ComputedSize(*owner);
        if (start.computed)
            start.zoom = owner->property("Zoom").toDouble();
        starts_ = { start };
        dragging_ = false;
        document_.BeginInteractive();
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    TfrxComponent* c = ComponentAt(at);
    if (!c) {
        // A click on empty space clears the selection unless Shift is held, in which case the
        // rubber band adds to what is selected.
        if (!shift)
            document_.Select({});
        mode_ = Mode::Rubber;
        rubber_ = QRectF(at, at);
        return;
    }
    if (shift) {
        document_.ToggleSelected(c);
        return;
    }
    // Pressing on an already selected component keeps the whole selection, so all of it moves
    // together; starts_ records every selected component.
    if (!document_.IsSelected(c))
        document_.Select({ c });
    mode_ = Mode::Move;
    grabbed_ = c;
    starts_.clear();
    for (auto* s : document_.Selection())
        starts_.push_back({ s, QRectF(s->Left(), s->Top(), s->Width(), s->Height()) });
    dragging_ = false;
    // Each BeginInteractive here is closed by EndInteractive in mouseReleaseEvent.
    document_.BeginInteractive();
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (mode_ == Mode::Rubber) {
        rubber_.setBottomRight(event->position());
        update();
        return;
    }
    if (mode_ == Mode::Move || mode_ == Mode::Resize)
        dragTo(event->position());
}

void DesignerCanvas::dragTo(QPointF widget)
{
    // Nothing changes until the pointer has moved the platform's drag distance from the press;
    // after that dragging_ stays set until the next press.
    if (!dragging_ && (widget - pressAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    dragging_ = true;
    const QPointF d = (widget - pressAt_) / zoom_;
    if (mode_ == Mode::Move) {
        // The grabbed object snaps to the grid; the others keep their
        // distance to it.
        const Start* lead = nullptr;
        for (const Start& s : starts_)
            if (s.c == grabbed_)
                lead = &s;
        if (!lead)
            return;
        // Example: grid 8, lead starting at left 13 and moved by 10: snap(23) is 24, so dx is 11
        // and every other selected component also moves 11.
        const double dx = snap(lead->rect.left() + d.x()) - lead->rect.left();
        const double dy = snap(lead->rect.top() + d.y()) - lead->rect.top();
        for (const Start& s : starts_) {
            // Components that may not move stay where they are, and bands move only up or down.
            if (!s.c || DesignerDocument::IsRestricted(*s.c, frx::rfDontMove))
                continue;
            if (!qobject_cast<TfrxBand*>(s.c.data()))
                s.c->SetLeft(s.rect.left() + dx);
            s.c->SetTop(s.rect.top() + dy);
        }
    } else {
        const Start& s = starts_.front();
        if (!s.c)
            return;
        QRectF r = s.rect;
        // Handles 1, 7 and 8 move the left edge, 3 to 5 the right, 1 to 3 the top and 5 to 7 the
        // bottom; min and max keep each edge at least one unit from the opposite one.
        if (handle_ == 1 || handle_ == 7 || handle_ == 8)
            r.setLeft(std::min(snap(s.rect.left() + d.x()), s.rect.right() - 1));
        if (handle_ >= 3 && handle_ <= 5)
            r.setRight(std::max(snap(s.rect.right() + d.x()), s.rect.left() + 1));
        if (handle_ >= 1 && handle_ <= 3)
            r.setTop(std::min(snap(s.rect.top() + d.y()), s.rect.bottom() - 1));
        if (handle_ >= 5 && handle_ <= 7)
            r.setBottom(std::max(snap(s.rect.bottom() + d.y()), s.rect.top() + 1));
        if (s.zoom > 0) {
            zoomTo(s, r);
            update();
            return;
        }
        s.c->SetLeft(r.left());
        s.c->SetTop(r.top());
        s.c->SetWidth(r.width());
        s.c->SetHeight(r.height());
    }
    update();
}

void DesignerCanvas::zoomTo(const Start& s, const QRectF& wanted)
{
    // The handle pulled sets the symbol's scale; the other dimension, when
    // the drawing leaves it free (a linear symbol's bar height), follows
    // the mouse as for any view.
    const bool alongWidth = handle_ != 2 && handle_ != 6 && s.computed.testFlag(Qt::Horizontal);
    const bool alongHeight = handle_ != 4 && handle_ != 8 && s.computed.testFlag(Qt::Vertical);
    double ratio = 1;
    if (alongWidth && s.rect.width() > 0)
        ratio = wanted.width() / s.rect.width();
    else if (alongHeight && s.rect.height() > 0)
        ratio = wanted.height() / s.rect.height();
    // Example: zoom 1.5 and width pulled from 100 to 130 gives 1.95; the zoom is rounded to
    // hundredths and never goes below 0.1.
    const double zoom = std::max(0.1, std::round(s.zoom * ratio * 100) / 100);
    s.c->setProperty("Zoom", zoom);
    // The component is put back at its start position before the new size is set.
    s.c->SetTop(s.rect.top());
    s.c->SetLeft(s.rect.left());
    if (!s.computed.testFlag(Qt::Horizontal)) {
        s.c->SetLeft(wanted.left());
        s.c->SetWidth(wanted.width());
    }
    if (!s.computed.testFlag(Qt::Vertical)) {
        s.c->SetTop(wanted.top());
        s.c->SetHeight(wanted.height());
    }
    // The result is discarded and any exception is ignored; the Width and Height read below are
    // those the component has after this call.
    try {
        (void)s.c->GetRealBounds();
    } catch (const std::exception&) {
    }
    // The edge opposite the handle stays where it was.
    if (s.computed.testFlag(Qt::Horizontal))
        s.c->SetLeft(handle_ == 1 || handle_ == 7 || handle_ == 8 ? s.rect.right() - s.c->Width() : s.rect.left());
    if (s.computed.testFlag(Qt::Vertical))
        s.c->SetTop(handle_ >= 1 && handle_ <= 3 ? s.rect.bottom() - s.c->Height() : s.rect.top());
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Mode mode = mode_;
    // The release point is applied once more before the mode is cleared, and EndInteractive runs
    // even for a click that never moved, named "Move" or "Size".
    if (mode == Mode::Move || mode == Mode::Resize)
        dragTo(event->position());
    mode_ = Mode::None;
    if (mode == Mode::Move || mode == Mode::Resize) {
        document_.EndInteractive(mode == Mode::Move ? tr("Move") : tr("Size"));
    } else if (mode == Mode::Rubber) {
        rubber_.setBottomRight(event->position());
        const QRectF area = rubber_.normalized();
        QList<TfrxComponent*> chosen;
        // With Shift the rubber band adds to the current selection; without it only the components
        // it touches are selected, bands never.
        if (event->modifiers() & Qt::ShiftModifier)
            chosen = document_.Selection();
        if (const TfrxPage* page = document_.CurrentPage())
            for (auto* c : pageComponents(*page))
                if (!qobject_cast<TfrxBand*>(c) && area.intersects(WidgetRect(*c)))
                    chosen.append(c);
        document_.Select(chosen);
        update();
    }
    starts_.clear();
}

void DesignerCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    TfrxComponent* c = ComponentAt(event->position());
    if (!c)
        return;
    document_.Select({ c });
    // The registry's editor is tried first; when there is none or its Edit returns false, the
    // inspector is asked to show the component with an empty name.
    std::unique_ptr<ComponentEditor> editor = registry_.EditorFor(document_, *c);
    if (!editor || !editor->Edit(this))
        document_.RequestInspect(c, QString());
}

std::unique_ptr<QMenu> DesignerCanvas::BuildContextMenu(TfrxComponent* c)
{
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("designerContextMenu"));
    // The shared context actions come first, then a separator and the editor's own checkable items
    // when it has any.
    menu->addActions(contextActions_);
    // The editor is kept in menuEditor_ after the menu is returned and replaced on the next build;
    // with no component there is none.
    menuEditor_ = c ? registry_.EditorFor(document_, *c) : nullptr;
    if (menuEditor_) {
        const auto items = menuEditor_->MenuItems();
        if (!items.empty())
            menu->addSeparator();
        for (const auto& item : items) {
            QAction* action = menu->addAction(item.caption);
            action->setCheckable(true);
            action->setChecked(item.checked);
            connect(action, &QAction::triggered, this, [run = item.run] { run(); });
        }
    }
    return menu;
}

void DesignerCanvas::contextMenuEvent(QContextMenuEvent* event)
{
    TfrxComponent* c = ComponentAt(event->pos());
    // A right click on an unselected component selects it alone; on a selected one the selection
    // stays for the menu's commands.
    if (c && !document_.IsSelected(c))
        document_.Select({ c });
    std::unique_ptr<QMenu> menu = BuildContextMenu(c);
    menu->exec(event->globalPos());
}

void DesignerCanvas::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Arrows move by one unit with Ctrl or when snapping is off, otherwise by one grid step; with
    // Shift they resize the selection instead.
    const double step = ctrl || !snap_ ? 1 : grid_;
    double dx = 0;
    double dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    case Qt::Key_Delete:
        document_.DeleteSelection();
        return;
    case Qt::Key_Escape:
        // Escape first cancels a pending insert, and only with none pending clears the selection.
        if (insertItem_) {
            insertItem_ = nullptr;
            emit InsertFinished();
        } else {
            document_.Select({});
        }
        return;
    default:
        // Other keys go to QWidget, so they reach the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    if (shift)
        document_.ResizeSelection(dx, dy);
    else
        document_.MoveSelection(dx, dy);
}

// --- fields dropped from the data tree

void DesignerCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    // Entering accepts any field drag; dragMoveEvent then refuses points outside every band, so
    // the cursor shows where a drop would fail.
    if (event->mimeData()->hasFormat(QLatin1String(kFrxFieldMimeType)))
        event->acceptProposedAction();
}

void DesignerCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kFrxFieldMimeType)) && BandAt(event->position()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignerCanvas::dropEvent(QDropEvent* event)
{
    if (DropField(event->position(), *event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

bool DesignerCanvas::DropField(QPointF widget, const QMimeData& data)
{
    // The payload is UTF-8 text of exactly two lines passed on to InsertField; a trailing newline
    // makes three parts and the drop is refused, as is a drop outside a band.
    const QStringList parts = QString::fromUtf8(data.data(QLatin1String(kFrxFieldMimeType))).split(u'\n');
    TfrxBand* band = BandAt(widget);
    if (parts.size() != 2 || !band)
        return false;
    return document_.InsertField(fieldItem_, band, bandPoint(*band, widget), parts[0], parts[1]) != nullptr;
}

} // namespace report
