#pragma once
// Small readers over encoded symbols for the QR tests.
#include "barcode/matrix/qr/TByteMatrix.h"
#include "barcode/matrix/qr/TMatrixUtil.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qrtest {

// Format information bits as stored in the first and second copy.
inline int readFormatCopy1(const TByteMatrix& m)
{
    int v = 0;
    for (int i = 0; i < 15; ++i)
        v |= (m.Get(TMatrixUtil::kTypeInfoCoordinates[i][0], TMatrixUtil::kTypeInfoCoordinates[i][1]) == 1) << i;
    return v;
}

inline int readFormatCopy2(const TByteMatrix& m)
{
    const int w = m.Width();
    int v = 0;
    for (int i = 0; i < 15; ++i) {
        const int bit = i < 8 ? m.Get(w - 1 - i, 8) : m.Get(8, w - 15 + i);
        v |= (bit == 1) << i;
    }
    return v;
}

// Version information: lower-left block and upper-right block.
inline int readVersionCopy(const TByteMatrix& m, bool transposed)
{
    const int w = m.Width();
    int v = 0;
    for (int k = 0; k < 18; ++k) {
        const int bit = transposed ? m.Get(w - 11 + k % 3, k / 3) : m.Get(k / 3, w - 11 + k % 3);
        v |= (bit == 1) << k;
    }
    return v;
}

// Reads `n` bits from a byte sequence, most significant first.
class BitReader {
public:
    explicit BitReader(const std::vector<std::uint8_t>& bytes)
        : bytes_(bytes)
    {
    }
    int read(int n)
    {
        int v = 0;
        for (int i = 0; i < n; ++i, ++pos_) {
            const std::size_t byte = static_cast<std::size_t>(pos_ / 8);
            const int bit = byte < bytes_.size() ? (bytes_[byte] >> (7 - pos_ % 8)) & 1 : 0;
            v = (v << 1) | bit;
        }
        return v;
    }

private:
    const std::vector<std::uint8_t>& bytes_;
    int pos_ = 0;
};

inline std::u16string repeat(char16_t c, std::size_t n) { return std::u16string(n, c); }

} // namespace qrtest
