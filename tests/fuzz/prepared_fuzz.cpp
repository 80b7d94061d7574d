// Fuzz target of the prepared report reader: any bytes go through the
// report's own opening. A file that opens has its pages' texts taken (every
// placement's record is read) and must save and open back to the same bytes
// as its first save; anything else that counts is a crash or a sanitizer
// report.
#include "elements/Registration.h"
#include "tests/fuzz/ReportFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    elements::registerTemplateClasses();
    const fuzz::Format prepared { &TfrxReport::SavePreparedPagesToStream, &TfrxReport::LoadPreparedPagesFromStream };
    TfrxReport report;
    if (!fuzz::load(report, fuzz::input(data, size), prepared))
        return 0;
    for (int page = 0; page < report.PageCount() && page < 50; ++page)
        (void)report.PageTexts(page);
    (void)fuzz::checkRoundTrip(report, prepared);
    return 0;
}
