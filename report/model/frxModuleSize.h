#pragma once
// Symbol modules given in millimetres. A printer can only print whole dots,
// so a module of 0.33 mm is 3.9 dots at 300 dpi: printed as it falls, some
// bars come out a dot wider than others and the bar-width ratios the
// reader relies on drift. The width is therefore snapped to whole dots of
// the printer the label is meant for, and every device that draws the
// label keeps to that grid.
#include <QString>

class TfrxComponent;
class TfrxReport;

namespace frx {

// The printer resolution a template assumes when it names none.
inline constexpr int kDefaultTargetDpi = 300;

// Whether a printer resolution is one a template may name.
[[nodiscard]] bool IsTargetDpi(int dpi);

// Whole dots of a module `mm` wide at `dpi`, at least one; 0 when mm is not
// a positive number (module widths in millimetres switched off). Widths no
// label could hold stop at a bound instead of overflowing.
[[nodiscard]] int ModuleDots(double mm, int dpi);

// Report pixels (96 to the inch) of `dots` printer dots at `dpi`.
[[nodiscard]] double DotsToReportPixels(int dots, int dpi);

// A device resolution that is a whole multiple of `targetDpi`, as near to
// `preferred` as that allows and never below targetDpi: drawing there puts
// every module edge on a device pixel edge.
[[nodiscard]] int ResolutionMultiple(int targetDpi, int preferred);

// The target resolution of the report that owns `component`, or the default
// for a component outside any report or a report naming none that is valid.
[[nodiscard]] int TargetDpiOf(const TfrxComponent& component);
[[nodiscard]] int TargetDpiOf(const TfrxReport& report);

// "Module 0.330 mm = 4 dots at 300 dpi; symbol 37.29 x 25.90 mm": what a
// designer shows of a symbol whose module is `dots` dots at `dpi` and whose
// element is width x height report pixels.
[[nodiscard]] QString ModuleSizeText(int dots, int dpi, double width, double height);

} // namespace frx
