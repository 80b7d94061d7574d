#pragma once
// The XLSX export with the library named, for the test of what the user is
// told when libxlsxwriter is not installed.
#include "report/export/frxExport.h"

#include <string>

namespace frx::xlsx::internal {

[[nodiscard]] report::ExportResult ExportWithLibrary(
    const std::string& soname, TfrxReport& report, const QString& fileName);

} // namespace frx::xlsx::internal
