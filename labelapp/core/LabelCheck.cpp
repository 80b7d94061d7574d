#include "labelapp/core/LabelCheck.h"

#include "barcode/linear/frxBarcode.h"
#include "barcode/linear/frxBarcodeRTTI.h"
#include "barcode/matrix/frxBarcode2D.h"
#include "labelapp/core/ItemList.h"
#include "labelapp/core/LabelExpansion.h"
#include "platform/AnsiCodePage.h"
#include "report/frxPage.h"
#include "report/frxReport.h"

#include <QHash>
#include <exception>
#include <optional>

namespace labelapp {

namespace {

    constexpr const char* k2DCaptions[] = { "PDF417", "DataMatrix", "QRCode" };
    constexpr double kMmPerPixel = 25.4 / 96;
    // Report pixels a symbol may stand over its label's edge: rounding of
    // sizes that were typed in millimetres.
    constexpr double kSlack = 0.01;

    // One barcode element of a label band, with its design geometry so that
    // checking leaves it where the template put it.
    struct Element {
        TfrxView* view;
        TfrxBarCodeView* linear;
        TfrxBarcode2DView* matrix;
        double left, top, width, height;
        QHash<QString, QString> checked; // text -> message ("" = fine)

        [[nodiscard]] QString text() const { return linear ? linear->Text() : matrix->Text(); }
        [[nodiscard]] QString symbology() const
        {
            if (linear)
                return QString::fromLatin1(LinearBarcodeCaption(static_cast<int>(linear->BarType())));
            return QString::fromLatin1(k2DCaptions[static_cast<int>(matrix->BarType())]);
        }
        void restore() const
        {
            view->SetLeft(left);
            view->SetTop(top);
            view->SetWidth(width);
            view->SetHeight(height);
        }
    };

    struct LabelBand {
        TfrxMasterData* band;
        TfrxDataSet* dataSet;
        double width, height; // of one label
        std::vector<Element> elements;
    };

    std::vector<LabelBand> labelBands(TfrxReport& report)
    {
        std::vector<LabelBand> bands;
        for (TfrxReportPage* page : report.Pages()) {
            for (QObject* child : page->children()) {
                auto* master = qobject_cast<TfrxMasterData*>(child);
                if (!master || !master->Visible || master->DataSetName.isEmpty())
                    continue;
                TfrxDataSet* ds = report.FindDataSet(master->DataSetName);
                if (!ds)
                    continue; // the layout lists it among its errors
                LabelBand band { master, ds, master->ColumnWidth > 0 ? master->ColumnWidth : master->Width(),
                    master->Height(), {} };
                for (QObject* object : master->children()) {
                    auto* view = qobject_cast<TfrxView*>(object);
                    if (!view || !view->Visible)
                        continue;
                    auto* linear = qobject_cast<TfrxBarCodeView*>(view);
                    auto* matrix = qobject_cast<TfrxBarcode2DView*>(view);
                    if (linear || matrix)
                        band.elements.push_back(
                            { view, linear, matrix, view->Left(), view->Top(), view->Width(), view->Height(), {} });
                }
                if (!band.elements.empty())
                    bands.push_back(std::move(band));
            }
        }
        return bands;
    }

    QString mm(double pixels) { return QString::number(pixels * kMmPerPixel, 'f', 1); }

    // Encodes the element's current text; the message says what is wrong.
    QString encode(Element& e, LabelBand& band, const SymbolCheck& further)
    {
        const QString failure = e.linear ? e.linear->Encode() : e.matrix->Encode();
        const double l = e.view->Left();
        const double t = e.view->Top();
        const double w = e.view->Width();
        const double h = e.view->Height();
        e.restore();
        if (!failure.isEmpty())
            return failure;
        if (l < -kSlack || t < -kSlack || l + w > band.width + kSlack || t + h > band.height + kSlack)
            return QStringLiteral("The symbol (%1 x %2 mm) does not fit on the label (%3 x %4 mm)")
                .arg(mm(w), mm(h), mm(band.width), mm(band.height));
        if (!further)
            return {};
        QString message;
        try {
            message = further({ *e.view, *band.band, band.width, band.height });
        } catch (...) {
            e.restore();
            throw;
        }
        e.restore();
        return message;
    }

} // namespace

std::vector<LabelProblem> checkLabels(const ItemList& list, TfrxReport& report, const SymbolCheck& further)
{
    std::vector<LabelProblem> problems;
    std::vector<LabelBand> bands = labelBands(report);
    if (bands.empty())
        return problems;

    int record = 0; // first label record of the row
    for (int r = 0; r < list.rowCount(); ++r) {
        const ItemRow row = list.row(r);
        const double copies = roundedCopies(row);
        if (copies <= 0)
            continue;
        for (LabelBand& band : bands) {
            if (record >= band.dataSet->RecordCount())
                continue;
            band.dataSet->SetRecNo(record);
            for (Element& e : band.elements) {
                QString message;
                try {
                    e.view->GetData();
                    const QString text = e.text();
                    auto known = e.checked.constFind(text);
                    if (known == e.checked.cend())
                        known = e.checked.insert(text, encode(e, band, further));
                    message = *known;
                } catch (const std::exception& error) {
                    message = QString::fromUtf8(error.what());
                }
                if (!message.isEmpty())
                    problems.push_back({ r + 1, QString::fromStdU16String(platform::fromAnsi(row.item())), e.text(),
                        e.symbology(), message });
            }
        }
        record += static_cast<int>(copies);
    }
    for (LabelBand& band : bands)
        band.dataSet->First();
    return problems;
}

QString problemLine(const LabelProblem& p)
{
    // A field never breaks the line or its columns.
    auto field = [](QString s) {
        for (QChar& c : s)
            if (c == u'\t' || c == u'\n' || c == u'\r')
                c = u' ';
        return s;
    };
    return QStringLiteral("%1\t%2\t%3\t%4\t%5")
        .arg(QString::number(p.row), field(p.item), field(p.text), field(p.symbology), field(p.message));
}

} // namespace labelapp
