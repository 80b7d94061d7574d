#pragma once
// Reads a picture back with an independent decoder (zbarimg, dmtxread):
// the picture goes to a temporary PNG, the decoder's output comes back
// without its final newline.
#include "support/Process.h"

#include <QImage>
#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace testsupport {

inline std::string temporaryPng(const char* stem)
{
    static std::atomic<int> counter { 0 };
    return (std::filesystem::temp_directory_path()
        / (std::string(stem) + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".png"))
        .string();
}

inline ProcessResult readWith(std::vector<std::string> decoder, const QImage& image)
{
    const std::string png = temporaryPng("tp-decode");
    ProcessResult r;
    if (!image.save(QString::fromStdString(png), "PNG")) {
        r.err = "cannot write " + png;
        return r;
    }
    decoder.push_back(png);
    r = runProcess(decoder);
    std::filesystem::remove(png);
    if (!r.out.empty() && r.out.back() == '\n')
        r.out.pop_back();
    return r;
}

inline ProcessResult zbarRead(const QImage& image, const std::vector<std::string>& options = {})
{
    std::vector<std::string> cmd = { "zbarimg", "--nodbus", "-q", "--raw" };
    cmd.insert(cmd.end(), options.begin(), options.end());
    return readWith(cmd, image);
}

} // namespace testsupport
