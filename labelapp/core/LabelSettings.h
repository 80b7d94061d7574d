#pragma once
// Installation settings of the label program: tagpress.ini in the program
// folder, overridden by the environment.
//   [locale] decimal_separator  one character; TAGPRESS_DECIMAL_SEPARATOR
//            wins over the file; default: the user's numeric locale's full
//            stop or comma (localeDecimalSeparator)
//   [labels] max_labels         labels one run may make, 1 .. 2147483647;
//            default 1000000
//   [labels] check_before_printing  true/false: the print button encodes
//            every label's barcodes before the preview opens; default true
//   [labels] verify_before_printing  true/false: the check also prints each
//            distinct symbol at verify_dpi and reads it back; default false
//   [labels] verify_dpi         the label printer's resolution, 1 .. 4800;
//            default 300 (203 for most thermal printers)
// A value that cannot be used keeps the default and is named in a problem line.
#include "labelapp/core/NumberText.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace labelapp {

inline constexpr std::int64_t kDefaultMaxLabels = 1'000'000;

struct LabelSettings {
    char16_t decimalSeparator = u'.';
    std::int64_t maxLabels = kDefaultMaxLabels;
    bool checkBeforePrinting = true;
    bool verifyBeforePrinting = false;
    int verifyDpi = 300;
};

struct LoadedLabelSettings {
    LabelSettings settings;
    QStringList problems; // one line per value that could not be used
};

// A missing file gives the defaults; `localeSeparator` is the one the
// user's locale gives.
[[nodiscard]] LoadedLabelSettings loadLabelSettings(const QString& programFolder,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
    char16_t localeSeparator = localeDecimalSeparator());

} // namespace labelapp
