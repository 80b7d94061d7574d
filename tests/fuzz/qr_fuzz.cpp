// Fuzz target for the QR Code encoder: any UTF-16 text (unpaired
// surrogates included) with any encoding, level and quiet zone must encode
// without a crash, and the image must match its announced size.
#include "barcode/matrix/qr/frxBarcodeQR.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    // Byte 0: encoding (7 values); byte 1: level; byte 2: quiet zone, with
    // values beyond 0..100 to exercise the ignored range.
    const auto encoding = static_cast<TQRCodeEncoding>(data[0] % 7);
    const auto level = static_cast<TQRErrorLevels>(data[1] % 4);
    const int quiet = static_cast<int>(data[2]) - 20;
    std::u16string text;
    for (std::size_t i = 3; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));

    TfrxBarcodeQR qr;
    qr.SetEncoding(encoding);
    qr.SetErrorLevels(level);
    qr.SetQuietZone(quiet);
    qr.SetText(text);

    const int w = qr.ModuleColumns();
    const int h = qr.ModuleRows();
    if (w != h || w < 0
        || qr.Image().size() != static_cast<std::size_t>(PackedRowStride(w)) * static_cast<std::size_t>(h))
        std::abort();
    const int zone = qr.GetQuietZone();
    if (zone < 0 || zone > 100)
        std::abort();
    // A symbol is 21..177 modules plus the zone on both sides; a blank result is the zone alone.
    const int n = w - 2 * zone;
    if (n != 0 && (n < 21 || n > 177 || (n - 17) % 4 != 0))
        std::abort();
    return 0;
}
