/*
 * Holds the process-wide PDF deflate level in an atomic; setting clamps any level into 0 to 9, so
 * 12 becomes 9 and -3 becomes 0.
 */
#include "report/export/pdf/frxPdfSettings.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<int> compressionLevel { kPdfDefaultCompression };
} // namespace

namespace report {

int pdfCompression() { return compressionLevel.load(); }

void setPdfCompression(int level) { compressionLevel.store(std::clamp(level, 0, 9)); }

} // namespace report
