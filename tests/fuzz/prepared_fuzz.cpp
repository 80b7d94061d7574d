// Fuzz target of the prepared report reader: any bytes go through the
// report's own opening. A file that opens has its pages' texts taken (every
// placement's record is read) and must save and open back to the same bytes
// as its first save; anything else that counts is a crash or a sanitizer
// report.
#include "elements/Registration.h"
#include "elements/linear/frxBarcode.h"
#include "elements/matrix/frxBarcode2D.h"
#include "report/engine/frxReport.h"
#include "report/template/frxClassFactory.h"
#include "report/views/frxViews.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

namespace {

QByteArray saved(TfrxReport& report, bool& ok)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ok = report.SavePreparedPagesToStream(out);
    return out.data();
}

bool loaded(TfrxReport& report, const QByteArray& bytes)
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    return report.LoadPreparedPagesFromStream(in);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        elements::registerTemplateClasses();
        return true;
    }();
    (void)registered;

    TfrxReport report;
    if (!loaded(report, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))))
        return 0;
    for (int page = 0; page < report.PageCount() && page < 50; ++page)
        (void)report.PageTexts(page);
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
