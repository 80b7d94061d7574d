/*
 * Keeps the PDF417 options and re-encodes from inside each setter whenever a value actually
 * changes. Encode turns the text into bytes, splits them into segments, assembles the data
 * codewords, sizes the grid, settles the error correction level, pads, computes the error
 * correction and renders the rows. Only after all of that does it publish the codewords, the grid
 * facts and the image, so a throw from any step keeps the previous symbol while the new option
 * value stays stored.
 */
#include "barcode/matrix/pdf417/frxBarcodePDF417.h"

#include "barcode/matrix/pdf417/frxBarcodePDF417_internal.h"

#include <algorithm>
#include <stdexcept>

TfrxBarcodePDF417::TfrxBarcodePDF417()
{
    // These are set before Encode because the grid request reads the pixel size.
    PixelWidth = 2;
    PixelHeight = 8;
    Encode();
}

void TfrxBarcodePDF417::Assign(const TfrxBarcode2DBase& src)
{
    const std::u16string before = FText;
    TfrxBarcode2DBase::Assign(src);
    bool encoded = false;
    if (const auto* other = dynamic_cast<const TfrxBarcodePDF417*>(&src)) {
        // Each setter re-encodes when its value changes.
        const auto changes = [&](auto current, auto wanted) { return current != wanted; };
        // This is evaluated before the setters run, because afterwards every value already
        // matches; any difference means at least one setter re-encodes, with the copied text
        // already in FText.
        encoded = changes(FAspectRatio, other->FAspectRatio) || changes(FColumns, other->FColumns)
            || changes(FRows, other->FRows) || changes(FCodePage, other->FCodePage)
            || changes(FCompactionMode, other->FCompactionMode) || changes(FErrorCorrection, other->FErrorCorrection);
        SetAspectRatio(other->FAspectRatio);
        SetColumns(other->FColumns);
        SetRows(other->FRows);
        SetCodePage(other->FCodePage);
        SetCompactionMode(other->FCompactionMode);
        SetErrorCorrection(other->FErrorCorrection);
    }
    // The text arrives without encoding; a symbol of the old text must not stay.
    if (!encoded && FText != before)
        Encode();
}

void TfrxBarcodePDF417::SetText(const std::u16string& value)
{
    if (FText == value)
        return;
    FText = value;
    Encode();
}

void TfrxBarcodePDF417::SetAspectRatio(long double value)
{
    if (FAspectRatio == value)
        return;
    FAspectRatio = value;
    Encode();
}

void TfrxBarcodePDF417::SetColumns(int value)
{
    if (FColumns == value)
        return;
    FColumns = value;
    Encode();
}

void TfrxBarcodePDF417::SetRows(int value)
{
    if (FRows == value)
        return;
    FRows = value;
    Encode();
}

void TfrxBarcodePDF417::SetErrorCorrection(PDF417ErrorCorrection value)
{
    if (FErrorCorrection == value)
        return;
    FErrorCorrection = value;
    Encode();
}

void TfrxBarcodePDF417::SetCodePage(int value)
{
    if (FCodePage == value)
        return;
    FCodePage = value;
    Encode();
}

void TfrxBarcodePDF417::SetCompactionMode(PDF417CompactionMode value)
{
    if (FCompactionMode == value)
        return;
    FCompactionMode = value;
    Encode();
}

// Builds the whole symbol aside and replaces the previous one only when every
// step succeeded.
void TfrxBarcodePDF417::Encode()
{
    // Each UTF-16 unit is cut to its low eight bits; FCodePage plays no part here.
    bytes.resize(FText.size());
    std::transform(FText.begin(), FText.end(), bytes.begin(), [](char16_t c) { return static_cast<std::uint8_t>(c); });

    // Both checks throw before any state changes, so the previous symbol stays.
    if (bytes.empty())
        throw std::runtime_error("Text cannot be null.");
    if (bytes.size() > static_cast<std::size_t>(pdf417::kMaxTextBytes))
        throw std::runtime_error("The text is too big.");

    pdf417::BuildSegments(bytes, FCompactionMode, segmentList);
    pdf417::CodewordBuffer work;
    pdf417::AssembleDataCodewords(bytes, segmentList, work);
    // The segments are cleared once used, so only their capacity carries over to the next
    // encoding.
    segmentList.clear();
    const int n = work.count;

    const int working = pdf417::WorkingLevel(n, FErrorCorrection);
    pdf417::GridRequest request { FColumns, FRows, FAspectRatio, PixelWidth, PixelHeight };
    // 2 << level is the number of error correction codewords for a level: 2 at level 0, 512 at
    // level 8.
    const pdf417::Grid grid = pdf417::SizeGrid(n, 2 << working, request);
    // SizeGrid may adjust the aspect ratio in the request; it is stored directly rather than
    // through the setter, so it starts no further encoding.
    FAspectRatio = request.aspectRatio;
    const int total = grid.columns * grid.rows;

    const int level = std::max(working, pdf417::LargestLevelFor(total - n));
    // Example: a grid of 30 codewords, 10 data codewords and level 3 (16 codewords) leave 30 - 10
    // - 16 = 4 pad codewords.
    const int pad = total - n - (2 << level);
    std::fill_n(work.cw.begin() + n, pad, pdf417::kPad);
    // The length descriptor in slot 0 counts itself, the data and the padding, so n already
    // includes that slot.
    work.cw[0] = n + pad;
    pdf417::ComputeErrorCorrection(work.cw.data(), n + pad, level, work.cw.data() + n + pad);

    std::vector<std::uint8_t> image;
    pdf417::RenderRows(work.cw.data(), grid, level, image);

    // Results are published only after rendering, so a throw above leaves the old codewords and
    // image in place.
    std::copy_n(work.cw.begin(), total, codewords.begin());
    lenCodewords = total;
    codeColumns = grid.columns;
    errorLevel = level;
    SetImage(std::move(image), pdf417::SymbolModuleWidth(grid.columns), grid.rows);
}
