#pragma once
// The versions of QR Code: size, alignment pattern centres and the error
// correction block structure per level (ISO/IEC 18004).
#include "barcode/matrix/qr/TErrorCorrectionLevel.h"

#include <array>
#include <optional>
#include <span>

// One group of blocks of equal size.
struct TECB {
    int Count = 0;
    int DataCodewords = 0;
};

// The blocks of one version and level: one or two groups.
class TECBlocks {
public:
    TECBlocks() = default;
    TECBlocks(int ecCodewordsPerBlock, TECB group1, TECB group2);

    [[nodiscard]] int ECCodewordsPerBlock() const { return FECCodewordsPerBlock; }
    [[nodiscard]] std::span<const TECB> ECBlocks() const
    {
        return { FGroups.data(), static_cast<std::size_t>(FGroupCount) };
    }
    [[nodiscard]] int GetNumBlocks() const;
    [[nodiscard]] int GetTotalECCodewords() const { return FECCodewordsPerBlock * GetNumBlocks(); }

private:
    int FECCodewordsPerBlock = 0;
    std::array<TECB, 2> FGroups {};
    int FGroupCount = 0;
};

class TVersion {
public:
    // Versions 1..40; nothing for any other number.
    [[nodiscard]] static std::optional<TVersion> GetVersionForNumber(int versionNumber);
    // The smallest version whose data capacity at the level holds
    // (numInputBits + 7) div 8 bytes; nothing when version 40 is too small.
    [[nodiscard]] static std::optional<TVersion> ChooseVersion(int numInputBits, const TErrorCorrectionLevel& ecLevel);

    [[nodiscard]] int VersionNumber() const { return FVersionNumber; }
    [[nodiscard]] std::span<const int> AlignmentPatternCenters() const;
    [[nodiscard]] int GetTotalCodewords() const { return FTotalCodewords; }
    // EC codewords per block of level L (informational).
    [[nodiscard]] int ECCodewords() const { return FECBlocks[0].ECCodewordsPerBlock(); }
    // By the level's ordinal.
    [[nodiscard]] const TECBlocks& GetECBlocksForLevel(const TErrorCorrectionLevel& ecLevel) const;
    [[nodiscard]] int GetDimensionForVersion() const { return 17 + 4 * FVersionNumber; }
    // Total codewords less the level's EC codewords.
    [[nodiscard]] int GetNumDataBytes(const TErrorCorrectionLevel& ecLevel) const;

private:
    explicit TVersion(int versionNumber);

    int FVersionNumber;
    std::array<TECBlocks, 4> FECBlocks;
    int FTotalCodewords = 0;
};
