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
    for (int i = 0; i < size && i < matrix->Width(); ++i)
        for (int j = 0; j < size; ++j)
            elements.Set(i, j, matrix->Get(i, j) == 1);
}
