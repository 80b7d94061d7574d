#pragma once
// One call from a text to the module array of its QR Code symbol.
#include "barcode/matrix/qr/TErrorCorrectionLevel.h"
#include "barcode/matrix/qr/frxQRCodeEnums.h"

#include <cstdint>
#include <string_view>
#include <vector>

// A square array of modules, first index the column, second the row; true
// is dark. Stored flat, one byte a module.
class T2DBooleanArray {
public:
    [[nodiscard]] int Length() const { return FSize; }
    [[nodiscard]] bool Empty() const { return FSize == 0; }
    [[nodiscard]] bool At(int column, int row) const
    {
        return FCells[static_cast<std::size_t>(column) * static_cast<std::size_t>(FSize)
                   + static_cast<std::size_t>(row)]
            != 0;
    }
    void Set(int column, int row, bool dark)
    {
        FCells[static_cast<std::size_t>(column) * static_cast<std::size_t>(FSize) + static_cast<std::size_t>(row)]
            = dark ? 1 : 0;
    }
    void Resize(int size)
    {
        FSize = size < 0 ? 0 : size;
        FCells.assign(static_cast<std::size_t>(FSize) * static_cast<std::size_t>(FSize), 0);
    }
    void Clear() { Resize(0); }
    // Cells column after column (FSize entries each), 1 dark, 0 light.
    [[nodiscard]] const std::uint8_t* Data() const { return FCells.data(); }
    [[nodiscard]] std::uint8_t* Data() { return FCells.data(); }

private:
    int FSize = 0;
    std::vector<std::uint8_t> FCells;
};

// Encodes content; `elements` becomes the symbol's modules, or empty when
// no version holds the data.
void GenerateQRCode(std::u16string_view content, TQRCodeEncoding encoding, const TErrorCorrectionLevel& level,
    T2DBooleanArray& elements);
