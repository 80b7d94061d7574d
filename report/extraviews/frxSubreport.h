#pragma once
// The subreport element: another page of the template (named by Page)
// drawn inside this view's rectangle wherever the band that holds the view
// is drawn. The page's bands stand one below the other from the view's top
// in the order they lie on the page; a master data band repeats for each
// record of its data set (or RowCount times). The first band that would
// pass the bottom of the rectangle ends the drawing (there is no next page
// to move it to); what stands out at the right is cut off. A page shown by
// a subreport is not laid out as a page of its own. A subreport reached
// again while it is being drawn (a page that shows itself) draws nothing
// the second time. Subreports nest 8 deep at most, and one outermost
// subreport draws at most 100,000 views; what passes is said.
#include "report/model/frxClass.h"

#include <QSet>

class TfrxReportPage;
class TfrxBand;

class TfrxSubreport : public TfrxView {
    Q_OBJECT
    Q_PROPERTY(QString Page MEMBER Page FINAL)

public:
    Q_INVOKABLE explicit TfrxSubreport(QObject* owner = nullptr);

    QString Page; // name of the template page shown

    // The page shown, or null when no page of the report has that name (or
    // it is the page this view stands on).
    [[nodiscard]] TfrxReportPage* ShownPage() const;

    void Draw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;

private:
    // Draws the band's views with the band's top-left corner at `top`
    // report pixels below the view's top; false once the views drawn
    // inside the outermost subreport pass their bound.
    bool drawBand(platform::Canvas& canvas, TfrxBand& band, double top);

    bool drawing_ = false;
};

namespace report {

// The pages of the report that subreports show, never the first page (so
// that two pages showing each other still leave one to lay out).
[[nodiscard]] QSet<const TfrxReportPage*> subreportPages(const TfrxReport& report);

} // namespace report
