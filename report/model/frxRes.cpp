/*
 * Looks up the engine's English resource strings in a fixed table, turned into a hash on first
 * use; a key not in the table comes back unchanged.
 */
#include "report/model/frxRes.h"

#include <QHash>

namespace {

struct Entry {
    const char* key;
    const char* text;
};

constexpr Entry kStrings[] = {
    { "obBarC", "Barcode object" },
    { "obCatBarcode", "Barcode" },
    { "bcCalcChecksum", "Calc Checksum" },
    { "bcShowText", "Show Text" },
    { "bcFormCaption", "Barcode Editor" },
    { "bcCodeLbl", "Code" },
    { "bcTypeLbl", "Type of Bar" },
    { "bcZoomLbl", "Zoom:" },
    { "bcOptionsLbl", "Options" },
    { "bcRotationLbl", "Rotation" },
};

} // namespace

namespace report {

QString resourceText(const QString& key)
{
    // Built on the first call only; later calls reuse the same hash.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const auto& e : kStrings)
            t.insert(QString::fromLatin1(e.key), QString::fromLatin1(e.text));
        return t;
    }();
    return table.value(key, key);
}

} // namespace report
