#include "barcode/matrix/qr/GenerateQRCode.h"

#include "barcode/matrix/qr/TEncoder.h"
#include "barcode/matrix/qr/TQRCode.h"
#include "barcode/matrix/qr/frxQRCode_internal.h"

namespace qrinternal {

thread_local long long generateCount = 0;

long long GenerateCount() { return generateCount; }

} // namespace qrinternal

void GenerateQRCode(std::u16string_view content, TQRCodeEncoding encoding, const TErrorCorrectionLevel& level,
    T2DBooleanArray& elements)
{
    ++qrinternal::generateCount;
    // Every character takes at least a numeric digit's room, and the largest
    // symbol holds 7089 digits: a longer text (a field's blob of megabytes)
    // fails here at once instead of after seconds of mode choosing.
    constexpr std::size_t kMostCharacters = 7089;
    if (content.size() > kMostCharacters) {
        elements.Clear();
        return;
    }
    TEncoder encoder;
    TQRCode qrCode;
    encoder.Encode(content, encoding, qrCode, level);
    const TByteMatrix* matrix = qrCode.Matrix();
    if (!matrix) {
        elements.Clear();
        return;
    }
    const int size = matrix->Height();
    elements.Resize(size);
    if (matrix->Width() != size)
        return; // never so: the matrix is square
    // Elements[i][j] is the module at column i, row j.
    const std::uint8_t* rows = matrix->GetArray().data();
    std::uint8_t* columns = elements.Data();
    const auto n = static_cast<std::size_t>(size);
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t i = 0; i < n; ++i)
            columns[i * n + j] = rows[j * n + i] == 1 ? 1 : 0;
}
