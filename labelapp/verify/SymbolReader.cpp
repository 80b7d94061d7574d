/*
 * Reads barcodes back from a picture through zbar or libdmtx, each loaded at run time from a
 * shared library instead of being linked. The X-macro lists name every function once; from them
 * come a struct of typed pointers, the name list handed to the loader and the code that fills the
 * struct. readSymbols keeps one loaded table per reader for the process, internal::readSymbolsWith
 * loads a fresh one from a given soname, and both pass it with the picture to read, which converts
 * the pixels to packed grey bytes and hands them to readZbar or readDmtx.
 */
#include "labelapp/verify/SymbolReader.h"
#include "labelapp/verify/SymbolReader_internal.h"

#include "platform/system/DynamicLibrary.h"

#include <dmtx.h>
#include <memory>
#include <zbar.h>

namespace labelapp {
namespace {

    // zbar.h puts its C interface into this namespace when C++ includes it.
    using namespace zbar;

    // Every function of each library that is called here, taken once under
    // its own name and typed as its header declares it.
#define TP_ZBAR_FUNCTIONS(X)                                                                                           \
    X(zbar_image_scanner_create)                                                                                       \
    X(zbar_image_scanner_destroy)                                                                                      \
    X(zbar_image_scanner_set_config)                                                                                   \
    X(zbar_image_create)                                                                                               \
    X(zbar_image_destroy)                                                                                              \
    X(zbar_image_set_format)                                                                                           \
    X(zbar_image_set_size)                                                                                             \
    X(zbar_image_set_data)                                                                                             \
    X(zbar_scan_image)                                                                                                 \
    X(zbar_image_first_symbol)                                                                                         \
    X(zbar_symbol_next)                                                                                                \
    X(zbar_symbol_get_data)                                                                                            \
    X(zbar_symbol_get_data_length)

#define TP_DMTX_FUNCTIONS(X)                                                                                           \
    X(dmtxImageCreate)                                                                                                 \
    X(dmtxImageSetProp)                                                                                                \
    X(dmtxImageDestroy)                                                                                                \
    X(dmtxDecodeCreate)                                                                                                \
    X(dmtxDecodeDestroy)                                                                                               \
    X(dmtxDecodeMatrixRegion)                                                                                          \
    X(dmtxRegionFindNext)                                                                                              \
    X(dmtxRegionDestroy)                                                                                               \
    X(dmtxMessageDestroy)                                                                                              \
    X(dmtxTimeNow)                                                                                                     \
    X(dmtxTimeAdd)

// Each member gets the exact pointer type of the function as zbar.h declares it, so a call through
// the table is checked like a direct call.
#define TP_READER_POINTER(name) decltype(&zbar::name) name = nullptr;
    struct Zbar {
        TP_ZBAR_FUNCTIONS(TP_READER_POINTER)
    };
#undef TP_READER_POINTER
// libdmtx declares its functions at global scope, hence ::name rather than zbar::name.
#define TP_READER_POINTER(name) decltype(&::name) name = nullptr;
    struct Dmtx {
        TP_DMTX_FUNCTIONS(TP_READER_POINTER)
    };
#undef TP_READER_POINTER
#define TP_READER_NAME(name) #name,
// Expands inside zbarFrom and dmtxFrom, where `t` and `library` are in scope; the template
// argument gives the lookup the member's pointer type.
#define TP_READER_TAKE(name) t.name = library.function<decltype(t.name)>(#name);

    // Opens the reader's library (once) and takes its functions; throws
    // SymbolReaderMissing, in words for the user, when it cannot.
    void open(platform::DynamicLibrary& library, const char* reader)
    {
        // The library's own error text is appended so the message says why loading failed.
        if (!library.load())
            throw SymbolReaderMissing(
                std::string("reading the symbol back needs ") + reader + ", and " + library.error());
    }

    Zbar zbarFrom(const std::string& soname)
    {
        // The library stays open when this goes: the pointers taken stay good.
        platform::DynamicLibrary library(soname, { TP_ZBAR_FUNCTIONS(TP_READER_NAME) });
        open(library, "zbar");
        Zbar t;
        TP_ZBAR_FUNCTIONS(TP_READER_TAKE)
        return t;
    }

    Dmtx dmtxFrom(const std::string& soname)
    {
        platform::DynamicLibrary library(soname, { TP_DMTX_FUNCTIONS(TP_READER_NAME) });
        open(library, "libdmtx");
        Dmtx t;
        TP_DMTX_FUNCTIONS(TP_READER_TAKE)
        return t;
    }

#undef TP_READER_TAKE
#undef TP_READER_NAME
#undef TP_DMTX_FUNCTIONS
#undef TP_ZBAR_FUNCTIONS

    // The picture's grey levels, one byte a pixel, rows without padding (both
    // libraries want them so).
    std::vector<unsigned char> greyBytes(const QImage& picture)
    {
        // QImage pads each scanline to a four-byte boundary, so rows are copied one by one into a
        // buffer exactly width bytes wide.
        const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
        std::vector<unsigned char> bytes(static_cast<std::size_t>(grey.width()) * grey.height());
        for (int y = 0; y < grey.height(); ++y)
            std::copy_n(grey.constScanLine(y), grey.width(), bytes.data() + static_cast<std::size_t>(y) * grey.width());
        return bytes;
    }

    std::vector<QByteArray> readZbar(const Zbar& z, std::vector<unsigned char>& bytes, int width, int height)
    {
        std::vector<QByteArray> found;
        // The deleters are the library's destroy functions, so scanner and image are released on
        // every return path.
        std::unique_ptr<zbar_image_scanner_t, decltype(z.zbar_image_scanner_destroy)> scanner(
            z.zbar_image_scanner_create(), z.zbar_image_scanner_destroy);
        std::unique_ptr<zbar_image_t, decltype(z.zbar_image_destroy)> image(
            z.zbar_image_create(), z.zbar_image_destroy);
        if (!scanner || !image)
            return found;
        // ZBAR_NONE applies the setting to every symbology.
        z.zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
        // UPC-A and UPC-E as themselves, not as the EAN-13 they also are.
        z.zbar_image_scanner_set_config(scanner.get(), ZBAR_UPCA, ZBAR_CFG_ENABLE, 1);
        z.zbar_image_scanner_set_config(scanner.get(), ZBAR_UPCE, ZBAR_CFG_ENABLE, 1);
        // Y800: one byte of grey per pixel, matching greyBytes.
        z.zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
        z.zbar_image_set_size(image.get(), static_cast<unsigned>(width), static_cast<unsigned>(height));
        // With no cleanup handler zbar never frees `bytes`; the caller keeps the buffer alive
        // until the image is destroyed on return.
        z.zbar_image_set_data(image.get(), bytes.data(), bytes.size(), nullptr);
        // Zero means nothing was found and a negative count an error; both give an empty list.
        if (z.zbar_scan_image(scanner.get(), image.get()) <= 0)
            return found;
        for (const zbar_symbol_t* s = z.zbar_image_first_symbol(image.get()); s; s = z.zbar_symbol_next(s))
            found.emplace_back(z.zbar_symbol_get_data(s), static_cast<qsizetype>(z.zbar_symbol_get_data_length(s)));
        return found;
    }

    std::vector<QByteArray> readDmtx(const Dmtx& d, std::vector<unsigned char>& bytes, int width, int height)
    {
        // A bound on the search, so that a picture the reader cannot make
        // sense of ends the verification instead of holding it up.
        constexpr long kSearchMilliseconds = 10000;
        std::vector<QByteArray> found;
        DmtxImage* image = d.dmtxImageCreate(bytes.data(), width, height, DmtxPack8bppK);
        if (!image)
            return found;
        d.dmtxImageSetProp(image, DmtxPropImageFlip, DmtxFlipNone);
        DmtxDecode* decode = d.dmtxDecodeCreate(image, 1);
        if (decode) {
            // The deadline is set once, so the 10 seconds cover the whole search over all regions,
            // not each one.
            DmtxTime timeout = d.dmtxTimeAdd(d.dmtxTimeNow(), kSearchMilliseconds);
            while (DmtxRegion* region = d.dmtxRegionFindNext(decode, &timeout)) {
                // A region that fails to decode is dropped and the search goes on to the next.
                DmtxMessage* message = d.dmtxDecodeMatrixRegion(decode, region, DmtxUndefined);
                if (message) {
                    found.emplace_back(reinterpret_cast<const char*>(message->output), message->outputIdx);
                    d.dmtxMessageDestroy(&message);
                }
                d.dmtxRegionDestroy(&region);
                if (!found.empty())
                    break; // the picture holds one symbol
            }
            d.dmtxDecodeDestroy(&decode);
        }
        // Teardown runs in reverse order of creation: message, region, decoder, then image.
        d.dmtxImageDestroy(&image);
        return found;
    }

    // With the one reader given.
    std::vector<QByteArray> read(const QImage& picture, const Zbar* z, const Dmtx* d)
    {
        // A null picture gives no symbols, but by then readSymbols has already loaded the reader's
        // library.
        if (picture.isNull())
            return {};
        // Kept here so the buffer outlives both readers' use of it.
        std::vector<unsigned char> bytes = greyBytes(picture);
        return z ? readZbar(*z, bytes, picture.width(), picture.height())
                 : readDmtx(*d, bytes, picture.width(), picture.height());
    }

} // namespace

std::vector<QByteArray> readSymbols(const QImage& picture, SymbolReader reader)
{
    // Opened once for the process; an initialiser that throws is tried
    // again on the next call, and says again why it failed.
    if (reader == SymbolReader::Zbar) {
        // Each reader's library is loaded only the first time it is asked for, so reading only
        // with zbar never needs libdmtx.
        static const Zbar z = zbarFrom("libzbar.so.0");
        return read(picture, &z, nullptr);
    }
    static const Dmtx d = dmtxFrom("libdmtx.so.0");
    return read(picture, nullptr, &d);
}

namespace internal {

    std::vector<QByteArray> readSymbolsWith(const QImage& picture, SymbolReader reader, const std::string& soname)
    {
        // No table is kept between calls: each call loads `soname` again, and a failing one throws
        // every time.
        if (reader == SymbolReader::Zbar) {
            const Zbar z = zbarFrom(soname);
            return read(picture, &z, nullptr);
        }
        const Dmtx d = dmtxFrom(soname);
        return read(picture, nullptr, &d);
    }

} // namespace internal

} // namespace labelapp
