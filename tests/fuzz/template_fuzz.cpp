// Fuzz target of the template reader: any bytes go through the report's own
// loading. A template that loads must also save and load back to the same
// bytes, and lays out and draws its first page in bounded time (nothing a
// template holds may hang the run); anything else that counts is a crash,
// a hang or a sanitizer report. Errors of the layout are expected.
#include "elements/Registration.h"
#include "platform/qtgui/Canvas.h"
#include "tests/fuzz/ReportFuzz.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

namespace {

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
    fuzz::guiApplication("template_fuzz");
    elements::registerTemplateClasses();
    const fuzz::Format templateFile { &TfrxReport::SaveToStream, &TfrxReport::LoadFromStream };
    TfrxReport report;
    if (!fuzz::load(report, fuzz::input(data, size), templateFile))
        return 0;
    if (fuzz::checkRoundTrip(report, templateFile))
        layOutAndDraw(report);
    return 0;
}
