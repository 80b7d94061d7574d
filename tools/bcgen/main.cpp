// bcgen: the label program's barcode encoders on the command line.
#include "tools/bcgen/CommandLine.h"
#include "tools/bcgen/Render.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>

namespace {

std::vector<std::unique_ptr<bcgen::SymbolFamily>> families()
{
    std::vector<std::unique_ptr<bcgen::SymbolFamily>> all;
    for (auto make : {bcgen::makeLinearFamily, bcgen::makeQrFamily, bcgen::makePdf417Family,
             bcgen::makeDataMatrixFamily})
        if (auto f = make())
            all.push_back(std::move(f));
    return all;
}

bool writeOutput(const std::string& path, const std::string& bytes)
{
    if (path.empty() || path == "-") {
        std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::cout.flush();
        return static_cast<bool>(std::cout);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    const auto all = families();
    bcgen::CommandLine cl;
    const bcgen::SymbolFamily* family = nullptr;
    std::string format;
    try {
        cl = bcgen::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), all);
        if (cl.help) {
            std::cout << bcgen::usageText(all);
            return 0;
        }
        for (const auto& f : all)
            if (f->accepts(cl.request.type))
                family = f.get();
        format = bcgen::effectiveFormat(cl);
    } catch (const bcgen::UsageError& e) {
        std::cerr << "bcgen: " << e.what() << "\n\n" << bcgen::usageText(all);
        return 2;
    }

    bcgen::Symbol symbol;
    try {
        for (int i = 0; i < cl.request.repeat; ++i)
            symbol = family->encode(cl.request);
    } catch (const bcgen::UsageError& e) {
        std::cerr << "bcgen: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }

    std::string bytes;
    try {
        if (format == "svg" || format == "png") {
            bcgen::RenderOptions ro;
            ro.scale = cl.scale;
            ro.margin = cl.margin.value_or(symbol.defaultMargin);
            ro.height = cl.height;
            const auto picture = bcgen::layoutSymbol(symbol, ro);
            bytes = format == "svg" ? bcgen::toSvg(picture) : bcgen::toPng(picture);
        } else {
            const auto it = symbol.textFormats.find(format);
            if (it == symbol.textFormats.end()) {
                std::cerr << "bcgen: format " << format << " is not available for " << cl.request.type << "\n";
                return 2;
            }
            bytes = it->second + "\n";
        }
    } catch (const std::exception& e) {
        std::cerr << "bcgen: " << e.what() << "\n";
        return 1;
    }
    if (!writeOutput(cl.output, bytes)) {
        std::cerr << "bcgen: cannot write " << (cl.output.empty() ? "standard output" : cl.output) << "\n";
        return 1;
    }
    return 0;
}
