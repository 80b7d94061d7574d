// Fuzz target of the template reader: any bytes go through the report's own
// loading. A template that loads must also save and load back to the same
// bytes, and lays out and draws its first page in bounded time (nothing a
// template holds may hang the run); anything else that counts is a crash,
// a hang or a sanitizer report. Errors of the layout are expected.
#include "elements/Registration.h"
#include "elements/linear/frxBarcode.h"
#include "elements/matrix/frxBarcode2D.h"
#include "platform/qtgui/Canvas.h"
#include "report/engine/frxReport.h"
#include "report/extraviews/frxElements.h"
#include "report/template/frxClassFactory.h"
#include "report/views/frxViews.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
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

// Lays the template out (every data step runs) and draws its first page
// small: the elements' own limits keep both short.
void layOutAndDraw(TfrxReport& report)
{
    if (!report.PrepareReport(true, true))
        return;
    QImage image(200, 280, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    platform::Canvas canvas(painter);
    const QSizeF page = report.PageSizePixels(0);
    const double scale = std::min(200 / page.width(), 280 / page.height());
    report.DrawPage(0, canvas, scale, scale);
}

} // namespace

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "template_fuzz";
        static char* argv[] = { name, nullptr };
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    static const bool registered = [] {
        elements::registerTemplateClasses();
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
    layOutAndDraw(report);
    return 0;
}
