/*
 * Turns the barcode text into an ECC 200 Data Matrix image. Every setter except SetPixelSize runs
 * Encode, which rewrites the "&1;" markers, converts the text to code-page bytes in FBytes, and
 * encodes them into FWork. Encode then picks a symbol size, pads the data, appends error
 * correction and draws the modules. The mapping matrix in FPlace is rebuilt only when the size
 * changes, and FImage and FSpareImage trade places so the image buffers can be reused.
 */
#include "barcode/matrix/datamatrix/frxBarcodeDataMatrix.h"

#include "barcode/matrix/datamatrix/DataMatrixPlacement.h"
#include "barcode/matrix/datamatrix/DataMatrixReedSolomon.h"
#include "platform/system/CodePage.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <utility>

namespace {

// Used when FCodePage is 0.
constexpr int kWesternCodePage = 1252;

const std::u16string kTooBig = u"The text is too big.";
const std::u16string kTooBigForSize = u" The text is too big.";

std::u16string unsupportedCodePage(int codePage)
{
    const std::string s = "Code page " + std::to_string(codePage) + " is not supported.";
    // Each char widens to one char16_t; the message holds only ASCII characters, so nothing is
    // lost.
    return std::u16string(s.begin(), s.end());
}

bool isAscii(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

} // namespace

TfrxBarcodeDataMatrix::TfrxBarcodeDataMatrix()
{
    PixelWidth = 4;
    PixelHeight = 4;
    // Gives a new barcode a symbol, or an error text, from its default members.
    Encode();
}

void TfrxBarcodeDataMatrix::Assign(const TfrxBarcode2DBase& src)
{
    TfrxBarcode2DBase::Assign(src);
    // When the source is another kind of 2D barcode, this barcode keeps its own size, encoding and
    // code page.
    if (const auto* dm = dynamic_cast<const TfrxBarcodeDataMatrix*>(&src)) {
        FSymbolSize = dm->FSymbolSize;
        FEncoding = dm->FEncoding;
        FCodePage = dm->FCodePage;
    }
    // The text and options came over without encoding; keeping the old
    // symbol under them would show a wrong picture.
    Encode();
}

void TfrxBarcodeDataMatrix::SetText(const std::u16string& value)
{
    if (FText == value)
        return;
    FText = value;
    Encode();
}

void TfrxBarcodeDataMatrix::SetSymbolSize(DatamatrixSymbolSize value)
{
    // A value outside the enumeration can only come from a cast.
    FSymbolSize
        = static_cast<std::size_t>(value) <= datamatrix::kSymbolSizes.size() ? value : DatamatrixSymbolSize::AutoSize;
    Encode();
}

void TfrxBarcodeDataMatrix::SetEncoding(DatamatrixEncoding value)
{
    // Relies on Edifact being the highest enumerator.
    FEncoding = value <= DatamatrixEncoding::Edifact ? value : DatamatrixEncoding::Auto;
    Encode();
}

void TfrxBarcodeDataMatrix::SetCodePage(int value)
{
    FCodePage = value;
    Encode();
}

void TfrxBarcodeDataMatrix::SetPixelSize(int value)
{
    // Does not re-encode, because the symbol's codewords do not depend on the pixel size.
    PixelWidth = value;
    PixelHeight = value;
}

// "&1;" at the start asks for FNC1; anywhere else it stands for a group
// separator. The stored text keeps the result, so a second pass finds no
// marker left.
void TfrxBarcodeDataMatrix::ProcessMarkers()
{
    if (FText.find(kFnc1Marker) == std::u16string::npos)
        return;
    std::u16string out;
    out.reserve(FText.size());
    std::size_t i = 0;
    // For example, "&1;AB&1;C" becomes the FNC1 character, "AB", a group separator and "C".
    if (FText.starts_with(kFnc1Marker)) {
        out += kFnc1Character;
        i = kFnc1Marker.size();
    }
    while (i < FText.size()) {
        if (std::u16string_view(FText).substr(i, kFnc1Marker.size()) == kFnc1Marker) {
            out += kGroupSeparator;
            i += kFnc1Marker.size();
        } else {
            out += FText[i++];
        }
    }
    FText = std::move(out);
}

bool TfrxBarcodeDataMatrix::ConvertText()
{
    std::u16string_view text = FText;
    // The FNC1 character becomes the flag FFnc1 and is left out of the conversion.
    FFnc1 = !text.empty() && text.front() == kFnc1Character;
    if (FFnc1)
        text.remove_prefix(1);
    const int codePage = FCodePage == 0 ? kWesternCodePage : FCodePage;
    try {
        // Checked once per code page: if the page maps 0 to 127 to the same byte values, pure
        // ASCII text is copied directly without calling the converter.
        if (FAsciiCheckedCodePage != codePage) {
            std::u16string ascii(128, u'\0');
            for (int c = 0; c < 128; ++c)
                ascii[c] = static_cast<char16_t>(c);
            const std::string bytes = platform::toCodePage(ascii, codePage);
            FAsciiIdentity = std::equal(ascii.begin(), ascii.end(), bytes.begin(), bytes.end(),
                [](char16_t c, char b) { return static_cast<unsigned char>(b) == c; });
            FAsciiCheckedCodePage = codePage;
        }
        if (FAsciiIdentity && isAscii(text)) {
            FBytes.resize(text.size());
            std::transform(text.begin(), text.end(), FBytes.begin(), [](char16_t c) { return static_cast<char>(c); });
        } else {
            FBytes = platform::toCodePage(text, codePage);
        }
    } catch (const std::invalid_argument&) {
        // Encode reports this as an unsupported code page and keeps no new symbol.
        return false;
    }
    return true;
}

void TfrxBarcodeDataMatrix::Encode()
{
    using namespace datamatrix;
    ProcessMarkers();
    if (!ConvertText()) {
        SetErrorText(unsupportedCodePage(FCodePage));
        return;
    }
    SetErrorText(std::u16string());

    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(FBytes.data()), FBytes.size());
    const std::span<std::uint8_t> area(FWork);
    // With FNC1, the first data codeword is FNC1, and the encodation starts at position 1, which
    // is where Base 256 randomisation counts from.
    const int start = FFnc1 ? 1 : 0;
    if (FFnc1)
        FWork[0] = kFnc1;

    DatamatrixEncoding chosen = FEncoding;
    // The first pass, at the largest capacity, finds the length needed and which encodation Auto
    // chooses.
    int used = encode(FEncoding, bytes, area, start, kMaxDataCodewords - start, &chosen);
    if (used == kEncodationFailed) {
        SetErrorText(kTooBig);
        return;
    }
    const SymbolAttributes* symbol = nullptr;
    if (attributesOf(FSymbolSize)) {
        symbol = &kSymbolSizes[static_cast<std::size_t>(FSymbolSize) - 1];
        // A fixed size encodes again against its own capacity; the first pass only showed that the
        // text fits some size.
        used = encode(FEncoding, bytes, area, start, symbol->dataCodewords - start);
        if (used == kEncodationFailed) {
            SetErrorText(kTooBigForSize);
            return;
        }
    } else {
        const int needed = start + used;
        // Always finds a size, since used is at most kMaxDataCodewords - start. For example,
        // needed = 20 skips 18x18 (18 codewords) and takes 20x20 (22).
        symbol = &*std::find_if(kSymbolSizes.begin(), kSymbolSizes.end(),
            [needed](const SymbolAttributes& s) { return s.dataCodewords >= needed; });
        // EDIFACT that ends within two codewords of the symbol's end is
        // written differently (no unlatch there): encode for this capacity.
        // Never longer than before, so it fits.
        if (chosen == DatamatrixEncoding::Edifact && symbol->dataCodewords - needed <= 1) {
            // The encoding kept in FEncoding, not the one chosen, is run again; for Auto, the
            // choice may differ at this capacity.
            used = encode(FEncoding, bytes, area, start, symbol->dataCodewords - start);
            if (used == kEncodationFailed) {
                SetErrorText(kTooBig);
                return;
            }
        }
    }

    // Fills from the end of the data up to the symbol's data capacity.
    pad(area, start + used, symbol->dataCodewords);
    const auto codewords = area.first(static_cast<std::size_t>(symbol->totalCodewords()));
    // Writes the interleaved error correction codewords into FWork right after the data.
    appendErrorCorrection(*symbol, codewords);
    // The mapping matrix depends on the size only: keep the last one.
    if (FPlaceRows != symbol->mappingRows() || FPlaceColumns != symbol->mappingColumns()) {
        buildMappingMatrix(FPlace, symbol->mappingRows(), symbol->mappingColumns());
        FPlaceRows = symbol->mappingRows();
        FPlaceColumns = symbol->mappingColumns();
    }

    // Draws into the spare buffer and keeps the current FImage as the next spare.
    std::vector<std::uint8_t> image = std::move(FSpareImage);
    drawSymbol(*symbol, FPlace, codewords, image);
    FSpareImage = std::move(FImage);
    SetImage(std::move(image), symbol->columns, symbol->rows);
    // Keeps the symbol's data and error correction codewords in the order they were placed.
    FCodewords.assign(codewords.begin(), codewords.end());
}
