// bcgen: the label program's barcode encoders on the command line.
#include "tools/bcgen/CommandLine.h"
#include "tools/bcgen/ElementPicture.h"

#include "report/model/frxClass.h"

#include <QGuiApplication>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <string_view>
#include <unistd.h>

namespace {

// Builds the four encoder families in a fixed order. main asks every family whether it accepts the
// requested type and keeps the last one that does, so this order decides which family wins when
// two accept the same type.
std::vector<std::unique_ptr<bcgen::SymbolFamily>> families()
{
    std::vector<std::unique_ptr<bcgen::SymbolFamily>> all;
    for (auto make :
        { bcgen::makeLinearFamily, bcgen::makeQrFamily, bcgen::makePdf417Family, bcgen::makeDataMatrixFamily })
        all.push_back(make());
    return all;
}

// An empty path or "-" means standard output; any other path is created or truncated and written
// in binary mode. The result is the stream's state after the flush or close, so a failed open,
// write or close all return false.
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

// These three formats are drawn through the Qt picture renderer; every other format is text that
// the family's encoder returns directly.
bool isPicture(const std::string& format) { return format == "svg" || format == "png" || format == "pdf"; }

// Qt wants a private runtime folder and complains on standard error when
// there is none (as under a bare service account); give it a fresh one.
class RuntimeFolder {
public:
    // An existing XDG_RUNTIME_DIR is left alone. Otherwise mkdtemp creates a uniquely named folder
    // from the template, and the variable is pointed at it. If mkdtemp fails, the variable stays
    // unset and path_ stays empty.
    RuntimeFolder()
    {
        if (std::getenv("XDG_RUNTIME_DIR"))
            return;
        char name[] = "/tmp/bcgen-runtime-XXXXXX";
        if (mkdtemp(name)) {
            path_ = name;
            setenv("XDG_RUNTIME_DIR", name, 1);
        }
    }
    // Removes only a folder this object created; rmdir fails on a folder that is not empty, which
    // leaves it in place.
    ~RuntimeFolder()
    {
        if (!path_.empty())
            rmdir(path_.c_str());
    }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

private:
    // Empty unless this object created the folder.
    std::string path_;
};

} // namespace

int main(int argc, char** argv)
{
    // One set of families serves the completion script, the parser, the usage text and the
    // encoding, so all four see the same types.
    const auto all = families();
    // Hidden: the build writes the installed completion script with it.
    if (argc == 2 && std::string_view(argv[1]) == "--bash-completion") {
        std::cout << completion::bashScript("bcgen", bcgen::completionOptions(all), true);
        return std::cout ? 0 : 1;
    }
    bcgen::CommandLine cl;
    const bcgen::SymbolFamily* family = nullptr;
    std::string format;
    try {
        cl = bcgen::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), all);
        if (cl.help) {
            std::cout << bcgen::usageText(all);
            return 0;
        }
        // There is no break, so the last accepting family in the order of families() is used.
        for (const auto& f : all)
            if (f->accepts(cl.request.type))
                family = f.get();
        format = bcgen::formatFor(cl, *family);
    } catch (const bcgen::UsageError& e) {
        std::cerr << "bcgen: " << e.what() << "\n\n" << bcgen::usageText(all);
        return 2;
    }

    std::string bytes;
    try {
        // Pictures still run the encoder, with an empty format, and its bytes are then replaced by
        // the rendered picture. Each pass overwrites bytes, so only the last encoding is kept.
        // With repeat 0 no encode runs, and a text format writes just a newline.
        const std::string textFormat = isPicture(format) ? std::string() : format;
        for (int i = 0; i < cl.repeat; ++i)
            bytes = family->encode(cl.request, textFormat);
        if (isPicture(format)) {
            // Fonts need the application; pictures need no display.
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
            // RuntimeFolder is declared before the application so the variable is set before Qt
            // starts. It is destroyed after the application, so the folder is removed only once Qt
            // has finished with it.
            const RuntimeFolder runtimeFolder;
            int qtArgc = 1;
            // Qt is given only the program name, so bcgen's own options never reach Qt's argument
            // handling.
            QGuiApplication app(qtArgc, argv);
            bcgen::PictureOptions po;
            po.scale = cl.scale;
            // Without --margin, the family's own default margin is used.
            po.margin = cl.margin.value_or(family->defaultMargin());
            po.barHeight = cl.height;
            po.rotation = cl.rotation;
            po.zoom = cl.zoom;
            po.showText = cl.showText;
            po.fontSize = cl.fontSize;
            const auto view = family->makeView(cl.request);
            bytes = bcgen::renderPicture(*view, po, format);
        } else {
            // Text output ends with a newline; pictures are written byte for byte.
            bytes += "\n";
        }
    } catch (const bcgen::UsageError& e) {
        std::cerr << "bcgen: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    if (!writeOutput(cl.output, bytes)) {
        std::cerr << "bcgen: cannot write " << (cl.output.empty() ? "standard output" : cl.output) << "\n";
        return 1;
    }
    return 0;
}
