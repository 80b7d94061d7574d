/*
 * Builds each version's data from the shared tables. The constructor copies the four levels' block
 * groups and sums the total codewords, and the lookups derive data capacity from them.
 */
#include "barcode/matrix/qr/TVersion.h"

#include "barcode/matrix/qr/frxQRCode_tables.h"

// The group count is 2 only when group2 has blocks, so ECBlocks never exposes an empty second
// group.
TECBlocks::TECBlocks(int ecCodewordsPerBlock, TECB group1, TECB group2)
    : FECCodewordsPerBlock(ecCodewordsPerBlock)
    , FGroups { group1, group2 }
    , FGroupCount(group2.Count > 0 ? 2 : 1)
{
}

int TECBlocks::GetNumBlocks() const
{
    int total = 0;
    for (const TECB& group : ECBlocks())
        total += group.Count;
    return total;
}

TVersion::TVersion(int versionNumber)
    : FVersionNumber(versionNumber)
{
    // Indexes the table by versionNumber - 1, so the number must be 1..40; both factories stay
    // within that range.
    const auto& row = qrtables::kECBlocks[static_cast<std::size_t>(versionNumber - 1)];
    for (std::size_t level = 0; level < 4; ++level) {
        const qrtables::ECBlocksRow& r = row[level];
        FECBlocks[level] = TECBlocks(r.ecCodewordsPerBlock, TECB { r.group1Blocks, r.group1DataCodewords },
            TECB { r.group2Blocks, r.group2DataCodewords });
    }
    // The same for every level; taken from L.
    const TECBlocks& l = FECBlocks[0];
    // Each group adds Count x (data codewords + EC codewords per block).
    for (const TECB& group : l.ECBlocks())
        FTotalCodewords += group.Count * (group.DataCodewords + l.ECCodewordsPerBlock());
}

std::optional<TVersion> TVersion::GetVersionForNumber(int versionNumber)
{
    if (versionNumber < 1 || versionNumber > 40)
        return std::nullopt;
    return TVersion(versionNumber);
}

std::optional<TVersion> TVersion::ChooseVersion(int numInputBits, const TErrorCorrectionLevel& ecLevel)
{
    // Rounds up to whole bytes in long long so the + 7 cannot overflow; e.g. 100 bits need 13
    // bytes.
    const long long neededBytes = (static_cast<long long>(numInputBits) + 7) / 8;
    for (int v = 1; v <= 40; ++v) {
        const TVersion candidate(v);
        if (candidate.GetNumDataBytes(ecLevel) >= neededBytes)
            return candidate;
    }
    return std::nullopt;
}

std::span<const int> TVersion::AlignmentPatternCenters() const
{
    const auto& row = qrtables::kAlignmentCentres[static_cast<std::size_t>(FVersionNumber - 1)];
    return { row.centres.data(), static_cast<std::size_t>(row.count) };
}

const TECBlocks& TVersion::GetECBlocksForLevel(const TErrorCorrectionLevel& ecLevel) const
{
    // The & 3 keeps the index inside the four levels.
    return FECBlocks[static_cast<std::size_t>(ecLevel.Ordinal() & 3)];
}

int TVersion::GetNumDataBytes(const TErrorCorrectionLevel& ecLevel) const
{
    return FTotalCodewords - GetECBlocksForLevel(ecLevel).GetTotalECCodewords();
}
