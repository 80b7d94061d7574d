#include "report/export/pdf/frxPdfSettings.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<int> compressionLevel { kPdfDefaultCompression };
} // namespace

int frxPdfCompression() { return compressionLevel.load(); }

void frxSetPdfCompression(int level) { compressionLevel.store(std::clamp(level, 0, 9)); }
