// Fuzz target of the template reader: any bytes go through the report's own
// loading. A template that loads must also save and load back to the same
// bytes; anything else that counts is a crash or a sanitizer report.
#include "barcode/linear/frxBarcode.h"
#include "barcode/matrix/frxBarcode2D.h"
#include "report/frxClassFactory.h"
#include "report/frxReport.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

namespace {

QByteArray saved(TfrxReport& report, bool& ok)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ok = report.SaveToStream(out);
    return out.data();
}

bool loaded(TfrxReport& report, const QByteArray& bytes)
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    return report.LoadFromStream(in);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        frxRegisterClass<TfrxBarCodeView>();
        frxRegisterClass<TfrxBarcode2DView>();
        return true;
    }();
    (void)registered;

    TfrxReport report;
    if (!loaded(report, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))))
        return 0;
    bool ok = false;
    const QByteArray first = saved(report, ok);
    if (!ok)
        return 0; // a text the file cannot carry is refused, not written
    TfrxReport again;
    if (!loaded(again, first))
        std::abort();
    const QByteArray second = saved(again, ok);
    if (!ok || second != first)
        std::abort();
    return 0;
}
