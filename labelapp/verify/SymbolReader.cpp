#include "labelapp/verify/SymbolReader.h"

#include <dmtx.h>
#include <memory>
#include <zbar.h>

namespace labelapp {
namespace {

    // zbar.h puts its C interface into this namespace when C++ includes it.
    using namespace zbar;

    // The picture's grey levels, one byte a pixel, rows without padding (both
    // libraries want them so).
    std::vector<unsigned char> greyBytes(const QImage& picture)
    {
        const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
        std::vector<unsigned char> bytes(static_cast<std::size_t>(grey.width()) * grey.height());
        for (int y = 0; y < grey.height(); ++y)
            std::copy_n(grey.constScanLine(y), grey.width(), bytes.data() + static_cast<std::size_t>(y) * grey.width());
        return bytes;
    }

    std::vector<QByteArray> readZbar(std::vector<unsigned char>& bytes, int width, int height)
    {
        std::vector<QByteArray> found;
        std::unique_ptr<zbar_image_scanner_t, decltype(&zbar_image_scanner_destroy)> scanner(
            zbar_image_scanner_create(), zbar_image_scanner_destroy);
        std::unique_ptr<zbar_image_t, decltype(&zbar_image_destroy)> image(zbar_image_create(), zbar_image_destroy);
        if (!scanner || !image)
            return found;
        zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
        // UPC-A and UPC-E as themselves, not as the EAN-13 they also are.
        zbar_image_scanner_set_config(scanner.get(), ZBAR_UPCA, ZBAR_CFG_ENABLE, 1);
        zbar_image_scanner_set_config(scanner.get(), ZBAR_UPCE, ZBAR_CFG_ENABLE, 1);
        zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
        zbar_image_set_size(image.get(), static_cast<unsigned>(width), static_cast<unsigned>(height));
        zbar_image_set_data(image.get(), bytes.data(), bytes.size(), nullptr);
        if (zbar_scan_image(scanner.get(), image.get()) <= 0)
            return found;
        for (const zbar_symbol_t* s = zbar_image_first_symbol(image.get()); s; s = zbar_symbol_next(s))
            found.emplace_back(zbar_symbol_get_data(s), static_cast<qsizetype>(zbar_symbol_get_data_length(s)));
        return found;
    }

    std::vector<QByteArray> readDmtx(std::vector<unsigned char>& bytes, int width, int height)
    {
        // A bound on the search, so that a picture the reader cannot make
        // sense of ends the verification instead of holding it up.
        constexpr long kSearchMilliseconds = 10000;
        std::vector<QByteArray> found;
        DmtxImage* image = dmtxImageCreate(bytes.data(), width, height, DmtxPack8bppK);
        if (!image)
            return found;
        dmtxImageSetProp(image, DmtxPropImageFlip, DmtxFlipNone);
        DmtxDecode* decode = dmtxDecodeCreate(image, 1);
        if (decode) {
            DmtxTime timeout = dmtxTimeAdd(dmtxTimeNow(), kSearchMilliseconds);
            while (DmtxRegion* region = dmtxRegionFindNext(decode, &timeout)) {
                DmtxMessage* message = dmtxDecodeMatrixRegion(decode, region, DmtxUndefined);
                if (message) {
                    found.emplace_back(reinterpret_cast<const char*>(message->output), message->outputIdx);
                    dmtxMessageDestroy(&message);
                }
                dmtxRegionDestroy(&region);
                if (!found.empty())
                    break; // the picture holds one symbol
            }
            dmtxDecodeDestroy(&decode);
        }
        dmtxImageDestroy(&image);
        return found;
    }

} // namespace

std::vector<QByteArray> readSymbols(const QImage& picture, SymbolReader reader)
{
    if (picture.isNull())
        return {};
    std::vector<unsigned char> bytes = greyBytes(picture);
    return reader == SymbolReader::Zbar ? readZbar(bytes, picture.width(), picture.height())
                                        : readDmtx(bytes, picture.width(), picture.height());
}

} // namespace labelapp
