#pragma once
// Data Matrix ECC 200 encoder (ISO/IEC 16022): the text becomes a module
// image at once, in the setters of the text and the options.
#include "barcode/matrix/datamatrix/DataMatrixEncodation.h"
#include "barcode/matrix/datamatrix/DataMatrixSymbols.h"
#include "barcode/matrix/frxBarcode2DBase.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TfrxBarcodeDataMatrix : public TfrxBarcode2DBase {
public:
    // The text's marker for FNC1 as first codeword, and what it becomes.
    static constexpr std::u16string_view kFnc1Marker = u"&1;";
    static constexpr char16_t kFnc1Character = u'\u00E8';
    static constexpr char16_t kGroupSeparator = u'\u001D';
    static constexpr int kDefaultCodePage = 1251;

    TfrxBarcodeDataMatrix();
    ~TfrxBarcodeDataMatrix() override = default;

    void Assign(const TfrxBarcode2DBase& src) override;
    // Re-encodes when the text differs from the stored one.
    void SetText(const std::u16string& value) override;

    // The option setters re-encode, also when the value is unchanged.
    [[nodiscard]] DatamatrixSymbolSize SymbolSize() const { return FSymbolSize; }
    void SetSymbolSize(DatamatrixSymbolSize value);
    [[nodiscard]] DatamatrixEncoding Encoding() const { return FEncoding; }
    void SetEncoding(DatamatrixEncoding value);
    // Windows code page number of the bytes the text becomes; 0 means 1252.
    [[nodiscard]] int CodePage() const { return FCodePage; }
    void SetCodePage(int value);
    // Module size in report pixels; does not re-encode.
    [[nodiscard]] int PixelSize() const { return PixelWidth; }
    void SetPixelSize(int value);

    // The codewords of the symbol in the image, in placement order: data,
    // padding, then the interleaved error correction.
    [[nodiscard]] const std::vector<std::uint8_t>& Codewords() const { return FCodewords; }

private:
    void Encode();
    void ProcessMarkers();
    // False when the code page has no converter here.
    [[nodiscard]] bool ConvertText();

    std::vector<std::int32_t> FPlace;
    int FPlaceRows = 0;
    int FPlaceColumns = 0;
    DatamatrixSymbolSize FSymbolSize = DatamatrixSymbolSize::AutoSize;
    DatamatrixEncoding FEncoding = DatamatrixEncoding::Auto;
    int FCodePage = kDefaultCodePage;

    // Scratch of the encoding in progress; kept between encodings so they
    // allocate nothing once warm.
    std::string FBytes;
    bool FFnc1 = false;
    std::array<std::uint8_t, datamatrix::kWorkingAreaSize> FWork {};
    std::vector<std::uint8_t> FSpareImage;
    std::vector<std::uint8_t> FCodewords;
    // Whether FAsciiCheckedCodePage writes the 128 ASCII characters as
    // themselves, so an ASCII text needs no converter.
    int FAsciiCheckedCodePage = -1;
    bool FAsciiIdentity = false;
};
