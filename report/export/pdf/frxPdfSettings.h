#pragma once
// The PDF writer's deflate level (0 none, 1 fastest, 9 smallest), which the
// program hands in (from `[pdf] compression` of its settings file); the
// engine reads no settings file.
// The default: of levels 1 to 9, 1 made the label sheets fastest (a quarter
// less processor time than 6) at a fifth more bytes.
inline constexpr int kPdfDefaultCompression = 1;

namespace report {

// The level in force for the PDF exports of this process.
[[nodiscard]] int pdfCompression();
void setPdfCompression(int level);

} // namespace report
