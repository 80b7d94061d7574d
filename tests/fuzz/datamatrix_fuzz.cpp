// Fuzz target of the Data Matrix encoder: text and options from the input.
// Layout: size, encoding, code page choice, flags, then the text (UTF-8, or
// UTF-16LE units when flags bit 0 is set, unpaired surrogates included).
// Checks only that nothing crashes and the encoder's own promises hold.
#include "barcode/matrix/datamatrix/frxBarcodeDataMatrix.h"
#include "platform/system/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr int kCodePages[] = { 1251, 1252, 0, 437, 65001, 932, 1200, 20127, 28591, 866, 12345 };

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void checkSymbol(const TfrxBarcodeDataMatrix& dm)
{
    const auto size = dm.SymbolSize();
    const auto fixed = datamatrix::attributesOf(size);
    bool known = false;
    for (const auto& s : datamatrix::kSymbolSizes) {
        if (s.rows == dm.ModuleRows() && s.columns == dm.ModuleColumns()) {
            known = true;
            check(dm.Codewords().size() == static_cast<std::size_t>(s.totalCodewords()));
        }
    }
    check(known);
    check(!fixed || (fixed->rows == dm.ModuleRows() && fixed->columns == dm.ModuleColumns()));
    check(dm.Image().size() == static_cast<std::size_t>(PackedRowStride(dm.ModuleColumns()) * dm.ModuleRows()));
    check(dm.Text().find(u"&1;") == std::u16string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const auto symbolSize = static_cast<DatamatrixSymbolSize>(data[0] % 31);
    const auto encoding = static_cast<DatamatrixEncoding>(data[1] % 7);
    const int codePage = kCodePages[data[2] % std::size(kCodePages)];
    const std::uint8_t flags = data[3];
    data += 4;
    size -= 4;

    std::u16string text;
    if (flags & 1) {
        for (std::size_t i = 0; i + 1 < size; i += 2)
            text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    } else {
        text = platform::utf8ToUtf16(std::string(reinterpret_cast<const char*>(data), size));
    }

    TfrxBarcodeDataMatrix dm;
    checkSymbol(dm);
    if (flags & 2) { // options after the text
        dm.SetText(text);
        dm.SetCodePage(codePage);
        dm.SetEncoding(encoding);
        dm.SetSymbolSize(symbolSize);
    } else {
        dm.SetSymbolSize(symbolSize);
        dm.SetEncoding(encoding);
        dm.SetCodePage(codePage);
        dm.SetText(text);
    }
    if (dm.ErrorText().empty())
        checkSymbol(dm);

    // Encoding the processed text again changes neither text nor symbol.
    const std::u16string processed = dm.Text();
    const auto image = dm.Image();
    const auto codewords = dm.Codewords();
    const int rows = dm.ModuleRows();
    const int columns = dm.ModuleColumns();
    const bool ok = dm.ErrorText().empty();
    dm.SetEncoding(dm.Encoding());
    check(dm.Text() == processed);
    check(dm.ErrorText().empty() == ok);
    check(dm.Image() == image && dm.Codewords() == codewords);

    // A longer text that fails keeps the symbol there was.
    dm.SetText(processed + processed + processed);
    if (dm.ErrorText().empty()) {
        checkSymbol(dm);
    } else {
        check(dm.Image() == image && dm.Codewords() == codewords);
        check(dm.ModuleRows() == rows && dm.ModuleColumns() == columns);
    }
    return 0;
}
