#pragma once
// The designer's drawing area: the page at its true size times the zoom,
// with margins, grid, bands (a master data band's further label positions
// dashed) and views as they print; a dialog page as its window. Selection by click, shift-click and
// rubber band; moving and sizing by mouse (snapped to the grid) and by the
// arrow keys; insertion of a palette entry by a click on a band; fields
// dropped from the data tree become bound views.
#include <QPointer>
#include <QWidget>
#include <memory>

class QMenu;
class QMimeData;
class TfrxBand;
class TfrxComponent;
namespace report {
class ComponentEditor;
} // namespace report
class TfrxDialogPage;
namespace report {
class DesignerDocument;
class DesignerRegistry;
struct ObjectItem;
} // namespace report

// The drag data of a data field: "<data set>\n<field>".
inline constexpr const char* kFrxFieldMimeType = "application/x-tagpress-field";

namespace report {

class DesignerCanvas : public QWidget {
    Q_OBJECT
public:
    DesignerCanvas(DesignerDocument& document, const DesignerRegistry& registry, QWidget* parent = nullptr);
    ~DesignerCanvas() override;

    void SetZoom(double zoom);
    [[nodiscard]] double Zoom() const { return zoom_; }
    void SetGrid(double size, bool show, bool snap);
    [[nodiscard]] double GridSize() const { return grid_; }
    [[nodiscard]] bool SnapToGrid() const { return snap_; }

    // The palette entry the next click on a band inserts; null cancels.
    void SetInsertItem(const ObjectItem* item) { insertItem_ = item; }
    [[nodiscard]] const ObjectItem* InsertItem() const { return insertItem_; }
    // What a dropped field becomes: null for a text.
    void SetFieldItem(const ObjectItem* item) { fieldItem_ = item; }

    // Report pixels on the page (from the paper's corner) and widget pixels.
    [[nodiscard]] QPointF ToWidget(QPointF page) const;
    [[nodiscard]] QPointF ToPage(QPointF widget) const;
    [[nodiscard]] QRectF WidgetRect(const TfrxComponent& c) const;
    [[nodiscard]] TfrxComponent* ComponentAt(QPointF widget) const;
    [[nodiscard]] TfrxBand* BandAt(QPointF widget) const;
    // Where a palette entry clicked there goes: a band, or a dialog page.
    [[nodiscard]] TfrxComponent* ContainerAt(QPointF widget) const;

    // The object's context menu: the edit commands and its editor's items.
    [[nodiscard]] std::unique_ptr<QMenu> BuildContextMenu(TfrxComponent* c);
    // Commands the context menu offers first (cut, copy, paste, delete).
    void SetContextActions(const QList<QAction*>& actions) { contextActions_ = actions; }

    // A field dropped at a widget position; false when no band is there.
    bool DropField(QPointF widget, const QMimeData& data);

    [[nodiscard]] QSize sizeHint() const override;

signals:
    // A palette insertion was made or cancelled.
    void InsertFinished();
    // The entry does not belong where it was clicked (a view on a dialog).
    void InsertRefused(const QString& why);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class Mode { None, Move, Resize, Rubber };
    struct Start {
        QPointer<TfrxComponent> c;
        QRectF rect; // Left, Top, Width, Height
        double zoom = 0; // a self-sizing view's Zoom, else 0
        Qt::Orientations computed {}; // the dimensions its drawing decides
    };

    void paintPage(QPainter& painter);
    void paintDialog(QPainter& painter, TfrxDialogPage& dialog);
    void paintGrid(QPainter& painter, const QRectF& area);
    // The page's size in report pixels, and where its components' origin
    // lies on it (a report page's margins).
    [[nodiscard]] QSizeF paperSize() const;
    [[nodiscard]] QPointF contentOrigin() const;
    void paintBand(QPainter& painter, const TfrxBand& band);
    void paintSelection(QPainter& painter);
    [[nodiscard]] double snap(double v) const;
    [[nodiscard]] QPointF bandPoint(const TfrxComponent& container, QPointF widget) const;
    // 0 none; 1..8 clockwise from the top-left corner.
    [[nodiscard]] int handleAt(QPointF widget, TfrxComponent** owner) const;
    void dragTo(QPointF widget);
    // A self-sizing view (a barcode) is sized through its Zoom.
    void zoomTo(const Start& s, const QRectF& wanted);
    void resizeToContents();

    DesignerDocument& document_;
    const DesignerRegistry& registry_;
    double zoom_ = 1.0;
    double grid_ = 8;
    bool showGrid_ = true;
    bool snap_ = true;
    const ObjectItem* insertItem_ = nullptr;
    const ObjectItem* fieldItem_ = nullptr;
    QList<QAction*> contextActions_;
    std::unique_ptr<ComponentEditor> menuEditor_;

    Mode mode_ = Mode::None;
    QPointF pressAt_;
    // A press becomes a drag only past the drag distance: a click selects
    // and changes nothing.
    bool dragging_ = false;
    int handle_ = 0;
    QPointer<TfrxComponent> grabbed_;
    std::vector<Start> starts_;
    QRectF rubber_;
};

} // namespace report
