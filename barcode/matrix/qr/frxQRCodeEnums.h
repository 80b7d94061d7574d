#pragma once
// The enumerations of the QR Code encoder. Their names and order are part of
// the label templates and of the script registrations: never reorder them.
#include <cstdint>

enum TQRCodeEncoding : std::uint8_t {
    qrAuto,
    qrNumeric,
    qrAlphanumeric,
    qrISO88591,
    qrUTF8NoBOM,
    qrUTF8BOM,
    qrShift_JIS,
};

enum TQRErrorLevels : std::uint8_t { ecL, ecM, ecQ, ecH };

// Segment modes of ISO/IEC 18004. Only numeric, alphanumeric, byte and Kanji
// are ever produced; the others exist for the indicator table.
enum class TMode : std::uint8_t {
    qmTerminator,
    qmNumeric,
    qmAlphanumeric,
    qmStructuredAppend,
    qmByte,
    qmECI,
    qmKanji,
    qmFNC1FirstPosition,
    qmFNC1SecondPosition,
    qmHanzi,
};

// ISO/IEC 18004 table of mode indicators and character count widths.
struct TModeInfo {
    int indicator; // four bits
    int countBits[3]; // versions 1-9, 10-26, 27-40
};

[[nodiscard]] constexpr TModeInfo ModeInfo(TMode mode)
{
    switch (mode) {
    case TMode::qmTerminator:
        return { 0x0, { 0, 0, 0 } };
    case TMode::qmNumeric:
        return { 0x1, { 10, 12, 14 } };
    case TMode::qmAlphanumeric:
        return { 0x2, { 9, 11, 13 } };
    case TMode::qmStructuredAppend:
        return { 0x3, { 0, 0, 0 } };
    case TMode::qmByte:
        return { 0x4, { 8, 16, 16 } };
    case TMode::qmECI:
        return { 0x7, { 0, 0, 0 } };
    case TMode::qmKanji:
        return { 0x8, { 8, 10, 12 } };
    case TMode::qmFNC1FirstPosition:
        return { 0x5, { 0, 0, 0 } };
    case TMode::qmFNC1SecondPosition:
        return { 0x9, { 0, 0, 0 } };
    case TMode::qmHanzi:
        return { 0xD, { 8, 10, 12 } };
    }
    return { 0, { 0, 0, 0 } };
}

// Width of the character count field of `mode` in a symbol of `version`.
[[nodiscard]] constexpr int CharacterCountBits(TMode mode, int version)
{
    const TModeInfo info = ModeInfo(mode);
    return version <= 9 ? info.countBits[0] : version <= 26 ? info.countBits[1] : info.countBits[2];
}
