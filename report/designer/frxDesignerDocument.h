#pragma once
// The report as the designer edits it: the selection, the undo history and
// every edit. An edit is recorded as the template before and after it, so
// undo and redo restore exactly what the file would hold, whatever the edit
// touched (a property, an insertion, a paste, a whole new label sheet).
// Objects that are recreated by undo are found again by their names, which
// the document keeps unique.
#include "report/frxPage.h"
#include "report/frxRegistry.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QUndoStack>
#include <QVariant>
#include <functional>

class TfrxReport;

enum class TfrxAlign { Left, Right, Top, Bottom, HCenter, VCenter };

class TfrxDesignerDocument : public QObject {
    Q_OBJECT
public:
    explicit TfrxDesignerDocument(TfrxReport& report, QObject* parent = nullptr);

    [[nodiscard]] TfrxReport& Report() const { return report_; }
    [[nodiscard]] QUndoStack& UndoStack() { return undo_; }
    // The page shown (the first until another is chosen; a report without
    // one gets an A4 page). A subreport's page is edited like the first.
    [[nodiscard]] TfrxReportPage* Page() const;
    [[nodiscard]] int PageIndex() const { return pageIndex_; }
    // Shows another of the report's pages; the selection is cleared.
    void SetPageIndex(int index);
    [[nodiscard]] bool IsModified() const { return !undo_.isClean(); }
    void SetUnmodified() { undo_.setClean(); }

    // --- selection: views and bands of the page
    [[nodiscard]] QList<TfrxComponent*> Selection() const;
    [[nodiscard]] bool IsSelected(const TfrxComponent* c) const;
    void Select(const QList<TfrxComponent*>& components);
    void ToggleSelected(TfrxComponent* c);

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
    // in band coordinates, or a band below the page's lowest one.
    TfrxComponent* Insert(const TfrxObjectItem& item, TfrxBand* band, QPointF position);
    // A text (or another view with a data field) bound to a data field.
    TfrxComponent* InsertField(
        const TfrxObjectItem* item, TfrxBand* band, QPointF position, const QString& dataSet, const QString& field);
    void DeleteSelection();
    void MoveSelection(double dx, double dy);
    void ResizeSelection(double dw, double dh);
    void AlignSelection(TfrxAlign align);
    void DistributeSelection(Qt::Orientation orientation);
    // The selected views as a template fragment, and back onto a band.
    [[nodiscard]] QByteArray CopySelection() const;
    bool Paste(const QByteArray& fragment, TfrxBand* band);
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

    // The first band, for pasting and inserting without a position.
    [[nodiscard]] TfrxBand* FirstBand() const;
    // A name of the form "<base><n>" that no object has.
    [[nodiscard]] QString UniqueName(const QString& base) const;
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
    [[nodiscard]] QList<TfrxComponent*> selectedViews(frx::TfrxRestriction unless) const;

    TfrxReport& report_;
    QUndoStack undo_;
    QList<QPointer<TfrxComponent>> selection_;
    QByteArray interactiveBefore_;
    int editDepth_ = 0;
};

// Every component of a page: its bands and their views, in drawing order.
[[nodiscard]] QList<TfrxComponent*> frxPageComponents(const TfrxReportPage& page);
// The base of a new object's name: the class name without "Tfrx" and
// "View" ("TfrxBarCodeView" gives "BarCode").
[[nodiscard]] QString frxNameBase(const QObject& object);
// Copies every stored property, nested objects included.
void frxCopyProperties(const QObject& from, QObject& to);
