/*
 * Walks every printing row of an item list through the label template's barcode elements and
 * collects what would go wrong. labelBands finds the visible master-data bands that have a data
 * set, along with their barcode elements. checkLabels then sets each band's data set to the row's
 * first label record and lets each element fetch its text. A text not yet seen on that element
 * goes to encode, which runs the encoder, the EAN/UPC digit test, the fit test and the optional
 * further check, and restores the design geometry. groupRepeatedProblems folds findings that all
 * printing rows share, and problemReason and problemLine turn problems into text.
 */
#include "labelapp/core/LabelCheck.h"

#include "barcode/linear/frxBarcod.h"
#include "elements/linear/frxBarcode.h"
#include "elements/linear/frxBarcodeRTTI.h"
#include "elements/matrix/frxBarcode2D.h"
#include "labelapp/core/ItemList.h"
#include "labelapp/core/LabelExpansion.h"
#include "platform/system/AnsiCodePage.h"
#include "report/engine/frxReport.h"
#include "report/model/frxPage.h"

#include "labelapp/core/NumberText.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <exception>
#include <optional>
#include <string_view>

namespace labelapp {

namespace {

    // Captions of the 2D symbologies, picked in symbology() by the 2D element's bar type value.
    constexpr const char* k2DCaptions[] = { "PDF417", "DataMatrix", "QRCode" };
    // Report pixels are taken at 96 per inch and an inch at 25.4 mm, to give sizes in millimetres.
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
        // The design geometry is read once when the band is collected; restore() puts the view
        // back to it after each encode.
        double left, top, width, height;
        // Keyed by text, so copies and repeated values on this element are encoded once; a finding
        // is stored only when encode returns, not when it throws.
        QHash<QString, SymbolFinding> checked; // text -> finding (empty message = fine)

        // Exactly one of linear and matrix is set, because labelBands keeps a view only when one
        // of the two casts succeeds.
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

    // A band is kept only if it is a visible master-data band, names a data set the report knows
    // and holds at least one visible barcode. The label width is the column width when one is set,
    // else the band's width, so a multi-column band is measured per label.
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

    // For example, 378 pixels give 378 × 25.4 / 96 = 100.0125, shown as 100.0 with one decimal.
    QString mm(double pixels) { return QString::number(pixels * kMmPerPixel, 'f', 1); }

    // An empty string is not all digits, so an empty text falls through to the tests that treat it
    // apart.
    bool allDigits(std::string_view s)
    {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    }

    // EAN and UPC symbols pad a short text with zeros, cut a long one and,
    // with the check sum on, put their own check digit in place of the
    // given one, all without a word: the label then carries another number
    // than the list, or one that scanners refuse.
    QString digitsProblem(const TfrxBarCodeView& view, const QString& given)
    {
        const char* name = nullptr;
        std::size_t length = 0;
        switch (static_cast<TfrxBarcodeType>(view.BarType())) {
        case bcCodeEAN13:
            name = "EAN-13", length = 13;
            break;
        case bcCodeEAN8:
            name = "EAN-8", length = 8;
            break;
        case bcCodeUPC_A:
            name = "UPC-A", length = 12;
            break;
        default:
            return {};
        }
        // EncodedText is what the encoder made of the text after padding, cutting or adding a
        // check digit, so comparing it with the given text shows what changed.
        const std::string& printed = view.BarCode().EncodedText();
        const std::string text = given.toStdString();
        // An empty text that still yields a full-length digit string was padded by the encoder,
        // which would otherwise pass without notice.
        if (text.empty() && printed.size() == length && allDigits(printed))
            return QStringLiteral("the barcode is empty: the label would carry %1")
                .arg(QString::fromStdString(printed));
        if (printed.size() != length || !allDigits(printed) || !allDigits(text))
            return {}; // the encoder's own message says what is wrong
        // body is every printed digit but the last, for EAN-13 the first 12; its GS1 check digit
        // tells whether the printed last digit is right.
        const std::string_view body = std::string_view(printed).substr(0, length - 1);
        const int check = Gs1CheckDigit(body);
        const bool checkValid = printed.back() - '0' == check;
        const bool computed = view.BarCode().Checksum();
        const QString shown = QString::fromStdString(printed);
        // The text printed unchanged, so only its own last digit can be wrong.
        if (text == printed) {
            if (checkValid)
                return {};
            return QStringLiteral("the last digit %1 is not the right check digit (that would be %2): scanners "
                                  "will refuse the barcode")
                .arg(QChar(printed.back()))
                .arg(check);
        }
        if (computed && text.size() == length - 1 && text == body)
            return {}; // the check digit added, as meant
        // A full-length text whose first digits match the printed body differs only in its last
        // digit, so the encoder replaced a wrong check digit.
        if (text.size() == length && std::string_view(text).substr(0, length - 1) == body)
            return QStringLiteral("the check digit %1 is wrong (it should be %2): the label would carry %3")
                .arg(QChar(text.back()))
                .arg(check)
                .arg(shown);
        // Anything else is a full-length text that was changed, or a text of another length that
        // was padded or cut. For example, 10 digits on EAN-13 with the check sum on read "EAN-13
        // has 13 digits (or 12 and the check digit added), this barcode 10: ...".
        QString why = text.size() == length
            ? QStringLiteral("the label would carry %1, not %2").arg(shown, given)
            : QStringLiteral("%1 has %2 digits%3, this barcode %4: the label would carry %5")
                  .arg(QString::fromLatin1(name))
                  .arg(length)
                  .arg(computed ? QStringLiteral(" (or %1 and the check digit added)").arg(length - 1) : QString())
                  .arg(text.size())
                  .arg(shown);
        // This is tested on the printed text, so a wrong last digit is reported beside the
        // alteration.
        if (!checkValid)
            why += QStringLiteral(", whose last digit is not its check digit: scanners will refuse it");
        return why;
    }

    // Encodes the element's current text; the finding says what is wrong.
    SymbolFinding encode(Element& e, LabelBand& band, const SymbolCheck& further)
    {
        const QString given = e.text();
        // Encoding may move and resize the view to the symbol's real size. That size is read next
        // for the fit test, and then the design geometry is restored so the next text starts from
        // the template's layout.
        const QString failure = e.linear ? e.linear->Encode() : e.matrix->Encode();
        const double l = e.view->Left();
        const double t = e.view->Top();
        const double w = e.view->Width();
        const double h = e.view->Height();
        e.restore();
        // An encoder message wins over every later test; the digit and fit tests run only on a
        // symbol that was made.
        if (!failure.isEmpty())
            return { failure };
        if (e.linear)
            if (QString digits = digitsProblem(*e.linear, given); !digits.isEmpty())
                return { digits };
        // The symbol must lie within the label, with kSlack pixels to spare on each side; a
        // negative left or top also counts as off the label.
        if (l < -kSlack || t < -kSlack || l + w > band.width + kSlack || t + h > band.height + kSlack)
            return { QStringLiteral("The symbol (%1 x %2 mm) does not fit on the label (%3 x %4 mm)")
                         .arg(mm(w), mm(h), mm(band.width), mm(band.height)) };
        if (!further)
            return {};
        SymbolFinding finding;
        // The further check may move or size the element, so the geometry is restored both when it
        // returns and, before the exception goes on, when it throws.
        try {
            finding = further({ *e.view, *band.band, band.width, band.height });
        } catch (...) {
            e.restore();
            throw;
        }
        e.restore();
        return finding;
    }

    // The list's barcode is not what the label table holds when it was cut
    // or lost characters; every symbol that encodes it carries other data.
    QString alteredBarcode(const ItemRow& row)
    {
        // Both conditions together get their own message, checked first, since either alone would
        // tell only half; the code page named is the system's ANSI code page.
        if (row.barcodeCut() && row.barcodeLostCharacters())
            return QStringLiteral("the barcode is longer than %1 characters and holds characters that code page %2 "
                                  "does not have: the label gets its first %1, with \"?\" for those characters")
                .arg(ItemRow::kTextSize)
                .arg(platform::systemAnsiCodePage());
        if (row.barcodeCut())
            return QStringLiteral("the barcode is longer than %1 characters: the label gets only the first %1")
                .arg(ItemRow::kTextSize);
        if (row.barcodeLostCharacters())
            return QStringLiteral("the barcode holds characters that code page %1 does not have: the label gets "
                                  "\"?\" in their place")
                .arg(platform::systemAnsiCodePage());
        return {};
    }

    QString number(double value) { return QString::fromStdString(formatShortest(value)); }

    // Item and barcode are held as ANSI bytes; they are shown after conversion from the system
    // code page.
    QString fromAnsi(std::string_view bytes) { return QString::fromStdU16String(platform::fromAnsi(bytes)); }

} // namespace

// Traced: 2.5 rounds half to even to 2, which differs and is neither negative nor zero, so "2
// labels are printed". -1 gives 0 copies and the below-zero message; 0.4 gives 0 and the
// less-than-half message; 3 gives 3 and no problem.
QString quantityProblem(std::optional<double> qty)
{
    // No quantity, and a quantity of zero, mean no labels on purpose, so neither is a problem.
    if (!qty || *qty == 0)
        return {};
    const double copies = labelCopies(qty);
    if (copies == *qty)
        return {};
    if (*qty < 0)
        return QStringLiteral("the quantity %1 is below zero: no label is printed").arg(number(*qty));
    if (copies == 0)
        return QStringLiteral("the quantity %1 is less than half a label: no label is printed").arg(number(*qty));
    return QStringLiteral("the quantity %1 is not a whole number: %2 printed (labels are rounded to whole ones, "
                          "halves to the even number)")
        .arg(number(*qty), copies == 1 ? QStringLiteral("1 label is") : number(copies) + QStringLiteral(" labels are"));
}

std::vector<LabelProblem> checkLabels(
    const ItemList& list, TfrxReport& report, const SymbolCheck& further, const CheckProgress& progress)
{
    std::vector<LabelProblem> problems;
    // The bands are collected once, so their element caches persist over all rows.
    std::vector<LabelBand> bands = labelBands(report);
    // However the check ends, the data sets are where the layout expects them.
    const auto rewind = qScopeGuard([&bands] {
        for (LabelBand& band : bands)
            band.dataSet->First();
    });

    const int rows = list.rowCount();
    // Rows expand into consecutive records, one per copy, so a row's first record is the sum of
    // the earlier rows' copies. With quantities 2, 0 and 3, the first and third rows start at
    // records 0 and 2.
    int record = 0; // first label record of the row
    for (int r = 0; r < rows; ++r) {
        // Progress is asked before each row; a false answer throws, and the scope guard still
        // rewinds the data sets.
        if (progress && !progress(r, rows))
            throw LabelCheckCancelled();
        const ItemRow row = list.row(r);
        // The quantity finding comes before the row's symbol findings, and it is added even for
        // rows that print nothing.
        if (QString why = quantityProblem(row.qty()); !why.isEmpty())
            problems.push_back({ r + 1, fromAnsi(row.item()), fromAnsi(row.barcode()), QString(), why });
        const double copies = roundedCopies(row);
        // Rows without copies have no records in the label table, so record does not advance and
        // their symbols are not checked.
        if (copies <= 0)
            continue;
        const QString altered = alteredBarcode(row);
        // Only a barcode the list altered is looked for in the symbols' texts.
        const QString barcode = altered.isEmpty() ? QString() : fromAnsi(row.barcode());
        for (LabelBand& band : bands) {
            // A band whose data set has fewer records than this has no label for the row.
            if (record >= band.dataSet->RecordCount())
                continue;
            band.dataSet->SetRecNo(record);
            for (Element& e : band.elements) {
                SymbolFinding finding;
                QString text;
                try {
                    // GetData fills the element with this record's text, which then serves as the
                    // cache key.
                    e.view->GetData();
                    text = e.text();
                    auto known = e.checked.constFind(text);
                    if (known == e.checked.cend())
                        known = e.checked.insert(text, encode(e, band, further));
                    finding = *known;
                } catch (const std::exception& error) {
                    finding = { QString::fromUtf8(error.what()) };
                }
                const auto add = [&](const SymbolFinding& f) {
                    problems.push_back({ r + 1, fromAnsi(row.item()), text, e.symbology(), f.message, f.warning });
                };
                // The altered-barcode message is added to each symbol whose text contains the
                // list's barcode, before that symbol's own finding.
                if (!altered.isEmpty() && !barcode.isEmpty() && text.contains(barcode))
                    add({ altered });
                if (!finding.message.isEmpty())
                    add(finding);
            }
        }
        // Advanced only after all bands are checked, so every band reads the same record for the
        // row.
        record += static_cast<int>(copies);
    }
    // A last report of all rows done; its answer is ignored, since nothing is left to stop.
    if (progress)
        (void)progress(rows, rows);
    return problems;
}

std::vector<LabelProblem> groupRepeatedProblems(std::vector<LabelProblem> problems, const ItemList& list)
{
    // The 1-based numbers of the rows that print at least one label, matching LabelProblem::row.
    QSet<int> printing;
    for (int r = 0; r < list.rowCount(); ++r)
        if (roundedCopies(list.row(r)) > 0)
            printing.insert(r + 1);
    // With fewer than two printing rows there is nothing to fold.
    if (printing.size() < 2)
        return problems;
    // Rows per finding, a finding being its symbology, words and weight.
    const auto key
        = [](const LabelProblem& p) { return p.symbology + u'\x1f' + p.message + (p.warning ? u'w' : u'f'); };
    QHash<QString, QSet<int>> rowsOf;
    for (const LabelProblem& p : problems)
        if (p.row > 0)
            rowsOf[key(p)].insert(p.row);
    std::vector<LabelProblem> grouped;
    QSet<QString> placed;
    for (const LabelProblem& p : problems) {
        const QString k = key(p);
        // Only a finding whose rows are exactly the printing rows is folded; one that is missing
        // on a printing row, or also found on a non-printing row, stays per row. For example, if
        // rows 1, 2 and 3 print and each has the same QR message, one problem with row 0 and rows
        // 3 takes the place of the first.
        if (p.row <= 0 || rowsOf.value(k) != printing) {
            grouped.push_back(p);
            continue;
        }
        if (placed.contains(k))
            continue;
        placed.insert(k);
        LabelProblem group = p;
        group.row = 0;
        group.item.clear();
        group.rows = static_cast<int>(printing.size());
        // The group keeps the encoded text only when every folded problem had the same one;
        // otherwise the text is left empty.
        const bool sameText = std::all_of(problems.begin(), problems.end(),
            [&](const LabelProblem& o) { return o.row <= 0 || key(o) != k || o.text == p.text; });
        if (!sameText)
            group.text.clear();
        grouped.push_back(std::move(group));
    }
    return grouped;
}

// Warnings do not count, and an empty list has no failures.
bool hasFailures(const std::vector<LabelProblem>& problems)
{
    return std::any_of(problems.begin(), problems.end(), [](const LabelProblem& p) { return !p.warning; });
}

QString problemReason(const LabelProblem& p)
{
    // A warning that stands for a group of 300 rows reads "warning: all 300 rows: " before the
    // message.
    QString reason = p.warning ? QStringLiteral("warning: ") : QString();
    if (p.rows > 1)
        reason += QStringLiteral("all %1 rows: ").arg(p.rows);
    return reason + p.message;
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
    // The reason column comes from problemReason, so warnings and groups are marked there as well.
    return QStringLiteral("%1\t%2\t%3\t%4\t%5")
        .arg(p.row > 0 ? QString::number(p.row) : QStringLiteral("all"), field(p.item), field(p.text),
            field(p.symbology), field(problemReason(p)));
}

} // namespace labelapp
