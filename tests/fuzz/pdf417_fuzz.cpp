// Fuzzes the PDF417 encoder with any text and options. The encoder's own
// errors ("Text cannot be null.", "The text is too big.") are expected;
// anything else (a crash, a sanitizer report, a broken symbol) is a finding.
//
// Input: 8 option bytes (compaction, level, columns, rows, aspect ratio,
// module width, module height, option order), then the text as UTF-16
// code units, little-endian.
#include "barcode/matrix/pdf417/frxBarcodePDF417.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// What every symbol the encoder holds must satisfy.
void CheckSymbol(const TfrxBarcodePDF417& e)
{
    const int columns = e.DataColumns();
    const int rows = e.ModuleRows();
    Require(columns >= 1 && columns <= 30 && rows >= 3 && rows <= 90);
    Require(e.ModuleColumns() == 17 * columns + 69);
    Require(e.Image().size() == static_cast<std::size_t>(PackedRowStride(e.ModuleColumns())) * rows);
    const auto cw = e.Codewords();
    Require(cw.size() == static_cast<std::size_t>(columns * rows) && cw.size() <= 928);
    Require(e.ErrorLevel() >= 0 && e.ErrorLevel() <= 8);
    Require(cw[0] + (2 << e.ErrorLevel()) == static_cast<int>(cw.size()));
    for (const int v : cw)
        Require(v >= 0 && v <= 928);
}

template <typename Set> void Try(TfrxBarcodePDF417& e, Set set)
{
    try {
        set();
    } catch (const std::runtime_error&) {
        // An encoder error: the value stays, the previous symbol stays.
    }
    CheckSymbol(e);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8)
        return 0;
    const auto mode = static_cast<PDF417CompactionMode>(data[0] % 4);
    const auto level = static_cast<PDF417ErrorCorrection>(data[1] % 10);
    const int columns = static_cast<std::int8_t>(data[2]); // negative and over 30 too
    const int rows = static_cast<std::int8_t>(data[3]);
    const long double aspects[] = { 0.5L, 0, -1, 0.001L, 0.25L, 1, 3, 1000, 5000, 1e-9L, 7.5L };
    const long double aspect = aspects[data[4] % (sizeof aspects / sizeof aspects[0])];
    const int pixelWidth = static_cast<std::int8_t>(data[5]) % 5;
    const int pixelHeight = static_cast<std::int8_t>(data[6]) % 12;
    const bool textFirst = data[7] & 1;

    std::u16string text;
    for (std::size_t i = 8; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if ((size - 8) % 2)
        text += static_cast<char16_t>(data[size - 1]);

    TfrxBarcodePDF417 e;
    e.PixelWidth = pixelWidth;
    e.PixelHeight = pixelHeight;
    if (textFirst)
        Try(e, [&] { e.SetText(text); });
    Try(e, [&] { e.SetCompactionMode(mode); });
    Try(e, [&] { e.SetErrorCorrection(level); });
    Try(e, [&] { e.SetColumns(columns); });
    Try(e, [&] { e.SetRows(rows); });
    Try(e, [&] { e.SetAspectRatio(aspect); });
    if (!textFirst)
        Try(e, [&] { e.SetText(text); });

    TfrxBarcodePDF417 copy;
    Try(copy, [&] { copy.Assign(e); });
    return 0;
}
