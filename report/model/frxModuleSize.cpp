/*
 * Converts module widths in millimetres to whole printer dots and those dots to report pixels, and
 * picks device resolutions that are whole multiples of the target dpi. The target dpi comes from
 * the owning report's print options, with the default when it is out of range or there is no
 * report.
 */
#include "report/model/frxModuleSize.h"

#include "report/engine/frxReport.h"

#include <algorithm>
#include <cmath>

namespace frx {

namespace {

    // A module a little over 80 mm at 4800 dpi: far beyond any label, and
    // small enough that sums of thousands of modules stay in range.
    constexpr int kMaxModuleDots = 1 << 14;
    constexpr int kMinTargetDpi = 72;
    constexpr int kMaxTargetDpi = 4800;

} // namespace

bool IsTargetDpi(int dpi) { return dpi >= kMinTargetDpi && dpi <= kMaxTargetDpi; }

int ModuleDots(double mm, int dpi)
{
    // Written as !(mm > 0) so that NaN is rejected too.
    if (!(mm > 0) || !std::isfinite(mm) || !IsTargetDpi(dpi))
        return 0;
    // E.g. 0.33 mm at 300 dpi: 0.33 / 25.4 * 300 = 3.898, rounded to 4 dots.
    const double dots = std::round(mm / 25.4 * dpi);
    return static_cast<int>(std::clamp(dots, 1.0, static_cast<double>(kMaxModuleDots)));
}

double DotsToReportPixels(int dots, int dpi) { return dpi > 0 ? dots * 96.0 / dpi : 0.0; }

int ResolutionMultiple(int targetDpi, int preferred)
{
    if (targetDpi <= 0)
        return preferred;
    // E.g. target 300, preferred 1000: 1000 / 300 = 3.33 rounds to 3, giving 900; the multiple is
    // at least 1, and the result stops at 19200.
    const long long times = std::max(1LL, std::llround(static_cast<double>(preferred) / targetDpi));
    return static_cast<int>(std::min<long long>(times * targetDpi, kMaxTargetDpi * 4LL));
}

int TargetDpiOf(const TfrxReport& report)
{
    const int dpi = report.PrintOptions()->TargetDpi;
    return IsTargetDpi(dpi) ? dpi : kDefaultTargetDpi;
}

int TargetDpiOf(const TfrxComponent& component)
{
    const TfrxReport* report = component.Report();
    return report ? TargetDpiOf(*report) : kDefaultTargetDpi;
}

QString ModuleSizeText(int dots, int dpi, double width, double height)
{
    const double mmPerPixel = 25.4 / 96.0;
    return QStringLiteral("Module %1 mm = %2 dots at %3 dpi; symbol %4 \u00d7 %5 mm")
        .arg(dots * 25.4 / dpi, 0, 'f', 3)
        .arg(dots)
        .arg(dpi)
        .arg(width * mmPerPixel, 0, 'f', 2)
        .arg(height * mmPerPixel, 0, 'f', 2);
}

} // namespace frx
