/*
 * Registers the linear barcode element with the designer, one entry per symbology, and with the
 * report scripts. The script enum's value names come from the meta-object keys of TfrxBarcodeType.
 */
#include "elements/linear/frxBarcodeRTTI.h"

#include "elements/linear/frxBarcode.h"
#include "report/template/frxRegistry.h"

#include <QMetaEnum>

namespace {

// The designer's captions of the 25 entries, in symbology order.
constexpr const char* kCaptions[kBarcodeTypeCount]
    = { "2_5_interleaved", "2_5_industrial", "2_5_matrix", "Code39", "Code39 Extended", "Code128", "Code128A",
          "Code128B", "Code128C", "Code93", "Code93Extended", "MSI", "PostNet", "Codabar", "EAN8", "EAN13", "UPC_A",
          "UPC_E0", "UPC_E1", "UPC_Supp2", "UPC_Supp5", "EAN128", "EAN128A", "EAN128B", "EAN128C" };

} // namespace

// The bounds check keeps kCaptions from being read outside its 25 entries, so -1 or 25 give an
// empty caption.
const char* LinearBarcodeCaption(int type) { return type >= 0 && type < kBarcodeTypeCount ? kCaptions[type] : ""; }

void RegisterLinearBarcode(ObjectRegistry& objects)
{
    objects.RegisterCategory({ "Barcode", "obCatBarcode", 23 });
    // Each entry passes its index i as flags, so DesignCreate receives the symbology picked in the
    // designer.
    for (int i = 0; i < kBarcodeTypeCount; ++i)
        objects.RegisterObject({ "Barcode", "TfrxBarCodeView", kCaptions[i], i,
            [](QObject* owner, int flags) -> TfrxComponent* { return TfrxBarCodeView::DesignCreate(owner, flags); } });
    objects.RegisterComponentClass("TfrxBarCodeObject", "Controls");
}

void UnregisterLinearBarcode(ObjectRegistry& objects)
{
    objects.UnregisterClass("TfrxBarCodeView");
    objects.UnregisterClass("TfrxBarCodeObject");
}

void RegisterLinearBarcodeScript(ScriptRegistry& script)
{
    const QMetaEnum e = QMetaEnum::fromType<frxBarcodeTypes::TfrxBarcodeType>();
    QStringList names;
    // Keys are read in the enum's declaration order and joined with a comma and a space.
    for (int i = 0; i < e.keyCount(); ++i)
        names << QString::fromLatin1(e.key(i));
    script.AddEnum("TfrxBarcodeType", names.join(", "));
    script.AddClass("TfrxBarCodeView", "TfrxView");
}
