#pragma once
// The report as the designer edits it: the selection, the undo history and
// every edit. An edit is recorded as the template before and after it, so
// undo and redo restore exactly what the file would hold, whatever the edit
// touched (a property, an insertion, a paste, a whole new label sheet).
// Objects that are recreated by undo are found again by their names, which
// the document keeps unique.
#include "report/model/frxPage.h"
#include "report/template/frxRegistry.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QUndoStack>
#include <QVariant>
#include <functional>
#include <vector>

class TfrxDataPage;
class TfrxDialogPage;
class TfrxReport;

namespace report {

enum class Align { Left, Right, Top, Bottom, HCenter, VCenter };

class DesignerDocument : public QObject {
    Q_OBJECT
public:
    explicit DesignerDocument(TfrxReport& report, QObject* parent = nullptr);

    [[nodiscard]] TfrxReport& Report() const { return report_; }
    [[nodiscard]] QUndoStack& UndoStack() { return undo_; }
    // Every page of the template: the report pages (the first, then those
    // subreports show), the dialog pages, the data page.
    [[nodiscard]] std::vector<TfrxPage*> AllPages() const;
    // The page shown (the first until another is chosen; a report without
    // one gets an A4 page). A subreport's page is edited like the first.
    [[nodiscard]] TfrxPage* CurrentPage() const;
    // The shown page as what it is, or null when it is another kind.
    [[nodiscard]] TfrxReportPage* Page() const;
    [[nodiscard]] TfrxDialogPage* DialogPage() const;
    [[nodiscard]] TfrxDataPage* DataPage() const;
    [[nodiscard]] int PageIndex() const { return pageIndex_; }
    // Shows another of the pages (an index into AllPages); the selection is
    // cleared.
    void SetPageIndex(int index);
    void ShowPage(const TfrxPage* page);

    // New pages, each one step of the history, shown at once. A template
    // has one data page: asking for another shows the one it has.
    enum class PageKind { Report, Dialog, Data };
    TfrxPage* AddPage(PageKind kind);
    // Deletes the shown page; a template keeps at least one report page.
    bool DeleteCurrentPage(QString* why = nullptr);
    [[nodiscard]] bool IsModified() const { return !undo_.isClean(); }
    void SetUnmodified() { undo_.setClean(); }

    // --- selection: views and bands of the page
    [[nodiscard]] QList<TfrxComponent*> Selection() const;
    [[nodiscard]] bool IsSelected(const TfrxComponent* c) const;
    void Select(const QList<TfrxComponent*>& components);
    void ToggleSelected(TfrxComponent* c);
    // The non-visual element chosen on the data page (a connection or a
    // data set): what the inspector shows and property edits change when
    // no view is selected.
    [[nodiscard]] QObject* DataElement() const { return dataElement_; }
    void SetDataElement(QObject* element);
    // A new element of a registered data page class ("TfrxFDQuery") on the
    // data page, which is made when the template has none; it is chosen.
    QObject* InsertDataElement(const QString& className);
    // Deletes the chosen data element.
    void DeleteDataElement();
    // The elements of the template's data page, in their order.
    [[nodiscard]] QList<QObject*> DataElements() const;
    // What the inspector shows and a property edit changes first: the first
    // selected object, else the chosen data element, else the page.
    [[nodiscard]] QObject* InspectedObject() const;

    // What a restriction forbids; rfDontModify forbids everything.
    [[nodiscard]] static bool IsRestricted(const TfrxComponent& c, frx::TfrxRestriction what);

    // --- edits (each one step of the undo history; nothing is recorded
    // when the template did not change)
    void Edit(const QString& text, const std::function<void()>& change);
    // An edit made in many small steps (a drag with the mouse): the state at
    // Begin and at End make one step.
    void BeginInteractive();
    void EndInteractive(const QString& text);
    [[nodiscard]] bool InInteractive() const { return !interactiveBefore_.isEmpty(); }

    // A new object of the palette entry: a view on the band at a position
    // in band coordinates, a band below the page's lowest one, or a control
    // on a dialog page (the container is then the page). Null when the
    // entry does not belong there (a band on a dialog page).
    TfrxComponent* Insert(const ObjectItem& item, TfrxComponent* container, QPointF position);
    // A text (or another view with a data field) bound to a data field.
    TfrxComponent* InsertField(
        const ObjectItem* item, TfrxBand* band, QPointF position, const QString& dataSet, const QString& field);
    void DeleteSelection();
    void MoveSelection(double dx, double dy);
    void ResizeSelection(double dw, double dh);
    void AlignSelection(report::Align align);
    void DistributeSelection(Qt::Orientation orientation);
    // The selected views (or dialog controls) as a template fragment, and
    // back onto a band (or a dialog page).
    [[nodiscard]] QByteArray CopySelection() const;
    bool Paste(const QByteArray& fragment, TfrxComponent* container);
    // A property by dotted path ("Font.Name", "BarProperties.ErrorLevels")
    // on every selected object that has it and is not locked; false with a
    // reason when the value does not fit.
    bool SetProperty(const QString& path, const QVariant& value, QString* why = nullptr);
    bool SetPropertyText(const QString& path, const QString& text, QString* why = nullptr);

    // Replaces the template, keeping the undo history (a new label sheet).
    void ReplaceTemplate(const QString& text, const std::function<void(TfrxReport&)>& build);
    // Opens a template file as a new history; false with the reader's
    // errors when it cannot be read (the report then stays as it was).
    bool Open(const QString& fileName, QString* error);

    // The template as it would be saved, and back (undo, preview).
    [[nodiscard]] QByteArray Snapshot() const;
    void Restore(const QByteArray& snapshot);

    // Brings every view that sizes itself (a barcode takes its width from
    // its symbol) to the size its drawing gives it, so the template, the
    // inspector and the canvas show one size. Part of every edit.
    void SettleSizes();
    // Which of a view's dimensions its drawing decides (none for a text,
    // the symbol's length for a linear barcode, both for a 2D symbol).
    [[nodiscard]] static Qt::Orientations ComputedSize(TfrxComponent& c);

    // The first band, for pasting and inserting without a position.
    [[nodiscard]] TfrxBand* FirstBand() const;
    // A name of the form "<base><n>" that no object has.
    [[nodiscard]] QString UniqueName(const QString& base) const;
    // Any named object of the template (pages, bands, views, dialog
    // controls, data page elements), or null.
    [[nodiscard]] QObject* FindNamed(const QString& name) const;
    // Names every unnamed band and view.
    void EnsureNames();

    // Asks the inspector to show an object with a node open.
    void RequestInspect(QObject* object, const QString& path) { emit InspectRequested(object, path); }

signals:
    // The template changed (repaint, refresh the inspector).
    void Changed();
    void SelectionChanged();
    void InspectRequested(QObject* object, const QString& path);

private:
    int pageIndex_ = 0;
    QPointer<QObject> dataElement_;
    [[nodiscard]] QList<TfrxComponent*> selectedViews(frx::TfrxRestriction unless) const;
    // Everything of the template that has a name of its own.
    [[nodiscard]] QList<QObject*> namedObjects() const;

    TfrxReport& report_;
    QUndoStack undo_;
    QList<QPointer<TfrxComponent>> selection_;
    QByteArray interactiveBefore_;
    int editDepth_ = 0;
};

// Every component of a page in drawing order: a report page's bands and
// their views, a dialog page's controls.
[[nodiscard]] QList<TfrxComponent*> pageComponents(const TfrxPage& page);
// The base of a new object's name: the class name without "Tfrx" and
// "View" or "Control" ("TfrxBarCodeView" gives "BarCode", "TfrxEditControl"
// "Edit").
[[nodiscard]] QString nameBase(const QObject& object);
// Copies every stored property, nested objects included.
void copyProperties(const QObject& from, QObject& to);

} // namespace report
