/*
 * Mirrors the element type and the encoders' option enums as Q_ENUM_NS enumerations, so the
 * meta-object system can convert between value names and numbers for templates and scripts. Each
 * mirrored value is defined from the encoder's own constant, so the static_casts in the options
 * classes map one to one in both directions. A value added to an encoder enum needs adding here
 * too, or the meta-object system knows no name for it.
 */
#pragma once
// The enumerations of the two-dimensional element as the meta-object system
// knows them, so templates and scripts name their values ("bcCodeQR",
// "ecM", "Size16x16"). The values are the encoders' own.
#include "barcode/matrix/datamatrix/DataMatrixEncodation.h"
#include "barcode/matrix/datamatrix/DataMatrixSymbols.h"
#include "barcode/matrix/pdf417/frxBarcodePDF417.h"
#include "barcode/matrix/qr/frxQRCodeEnums.h"

#include <QObject>

namespace frx2D {
Q_NAMESPACE

enum class TfrxBarcode2DType { bcCodePDF417, bcCodeDataMatrix, bcCodeQR };
// The order 0, 1, 2 is relied on by SetBarType's range check and by the designer's flags.
Q_ENUM_NS(TfrxBarcode2DType)

enum class TQRCodeEncoding {
    // Each value takes the number of the unscoped encoder constant of the same name, so converting
    // never shifts a value.
    qrAuto = ::qrAuto,
    qrNumeric = ::qrNumeric,
    qrAlphanumeric = ::qrAlphanumeric,
    qrISO88591 = ::qrISO88591,
    qrUTF8NoBOM = ::qrUTF8NoBOM,
    qrUTF8BOM = ::qrUTF8BOM,
    qrShift_JIS = ::qrShift_JIS,
};
Q_ENUM_NS(TQRCodeEncoding)

enum class TQRErrorLevels { ecL = ::ecL, ecM = ::ecM, ecQ = ::ecQ, ecH = ::ecH };
Q_ENUM_NS(TQRErrorLevels)

#define TP_DM_ENC(name) name = static_cast<int>(::DatamatrixEncoding::name)
enum class DatamatrixEncoding {
    // The macro keeps the name and takes the number of the encoder's scoped enumerator, so the two
    // lists stay equal in value.
    TP_DM_ENC(Auto),
    TP_DM_ENC(Ascii),
    TP_DM_ENC(C40),
    TP_DM_ENC(Txt),
    TP_DM_ENC(Base256),
    TP_DM_ENC(X12),
    TP_DM_ENC(Edifact)
};
#undef TP_DM_ENC
Q_ENUM_NS(DatamatrixEncoding)

#define TP_DM_SIZE(name) name = static_cast<int>(::DatamatrixSymbolSize::name)
enum class DatamatrixSymbolSize {
    TP_DM_SIZE(AutoSize),
    TP_DM_SIZE(Size10x10),
    TP_DM_SIZE(Size12x12),
    TP_DM_SIZE(Size8x18),
    TP_DM_SIZE(Size14x14),
    TP_DM_SIZE(Size8x32),
    TP_DM_SIZE(Size16x16),
    TP_DM_SIZE(Size12x26),
    TP_DM_SIZE(Size18x18),
    TP_DM_SIZE(Size20x20),
    TP_DM_SIZE(Size12x36),
    TP_DM_SIZE(Size22x22),
    TP_DM_SIZE(Size16x36),
    TP_DM_SIZE(Size24x24),
    TP_DM_SIZE(Size26x26),
    TP_DM_SIZE(Size16x48),
    TP_DM_SIZE(Size32x32),
    TP_DM_SIZE(Size36x36),
    TP_DM_SIZE(Size40x40),
    TP_DM_SIZE(Size44x44),
    TP_DM_SIZE(Size48x48),
    TP_DM_SIZE(Size52x52),
    TP_DM_SIZE(Size64x64),
    TP_DM_SIZE(Size72x72),
    TP_DM_SIZE(Size80x80),
    TP_DM_SIZE(Size88x88),
    TP_DM_SIZE(Size96x96),
    TP_DM_SIZE(Size104x104),
    TP_DM_SIZE(Size120x120),
    TP_DM_SIZE(Size132x132),
    TP_DM_SIZE(Size144x144)
};
#undef TP_DM_SIZE
Q_ENUM_NS(DatamatrixSymbolSize)

#define TP_PDF_ECL(name) name = static_cast<int>(::PDF417ErrorCorrection::name)
enum class PDF417ErrorCorrection {
    // Names must match the encoder's enumerators exactly, since the macro pastes each name into
    // both sides.
    TP_PDF_ECL(AutoCorr),
    TP_PDF_ECL(Level0),
    TP_PDF_ECL(Level1),
    TP_PDF_ECL(Level2),
    TP_PDF_ECL(Level3),
    TP_PDF_ECL(Level4),
    TP_PDF_ECL(Level5),
    TP_PDF_ECL(Level6),
    TP_PDF_ECL(Level7),
    TP_PDF_ECL(Level8)
};
#undef TP_PDF_ECL
Q_ENUM_NS(PDF417ErrorCorrection)

#define TP_PDF_MODE(name) name = static_cast<int>(::PDF417CompactionMode::name)
enum class PDF417CompactionMode {
    TP_PDF_MODE(AutoCompaction),
    TP_PDF_MODE(TextComp),
    TP_PDF_MODE(Numeric),
    TP_PDF_MODE(Binary)
};
#undef TP_PDF_MODE
Q_ENUM_NS(PDF417CompactionMode)

} // namespace frx2D
