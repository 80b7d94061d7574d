#pragma once
// The steps of a PDF417 encoding, one file each; the encoder runs them in
// order and the tests reach them here.
#include "barcode/matrix/pdf417/frxBarcodePDF417.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace pdf417 {

inline constexpr int kModulus = 929; // codeword values are 0..928
inline constexpr int kMaxCodewords = 928; // a symbol's whole sequence
inline constexpr int kMaxDataCodewords = 926; // with the length descriptor
inline constexpr int kMaxTextBytes = 5420;

inline constexpr int kLatchText = 900;
inline constexpr int kLatchByte = 901; // byte count not a multiple of 6
inline constexpr int kLatchNumeric = 902;
inline constexpr int kShiftByte = 913;
inline constexpr int kLatchByte6 = 924; // byte count a multiple of 6
inline constexpr int kPad = 900;

inline constexpr std::uint32_t kStartPattern = 0x1FEA8; // 17 modules
inline constexpr std::uint32_t kStopPattern = 0x3FA29; // 18 modules

// Codeword sequence under construction; slot 0 waits for the length descriptor.
struct CodewordBuffer {
    std::array<int, kMaxCodewords> cw;
    int count = 1;
};

// --- frxBarcodePDF417Segments.cpp
// Splits the bytes into compaction segments (replacing `segments`): one
// segment for a fixed mode, the automatic split and merge passes otherwise.
void BuildSegments(std::span<const std::uint8_t> bytes, PDF417CompactionMode mode, std::vector<Segment>& segments);

// --- frxBarcodePDF417Compaction.cpp
// Appends the latch and compacted codewords of every segment. Throws
// std::runtime_error("The text is too big.") past 926 codewords.
void AssembleDataCodewords(
    std::span<const std::uint8_t> bytes, const std::vector<Segment>& segments, CodewordBuffer& buffer);

// --- frxBarcodePDF417ErrorCorrection.cpp
// Largest level whose 2^(level+1) codewords fit into `freeSpace`, else 0.
[[nodiscard]] int LargestLevelFor(int freeSpace);
// The level asked for (automatic by size; an ordinal outside the enum asks
// for level 0 or more than 8), lowered to what fits beside n data codewords.
[[nodiscard]] int WorkingLevel(int dataCount, PDF417ErrorCorrection requested);
// Appends 2^(level+1) error correction codewords to `codewords[0..count)`,
// written to `out`.
void ComputeErrorCorrection(const int* codewords, int count, int level, int* out);
// The generator coefficients a0..a(k-1) of a level.
[[nodiscard]] std::span<const int> GeneratorCoefficients(int level);

// --- frxBarcodePDF417Grid.cpp
struct Grid {
    int columns;
    int rows;
};
struct GridRequest {
    int columns; // the Columns option
    int rows; // the Rows option
    long double aspectRatio; // clamped in place when it is used
    int pixelWidth;
    int pixelHeight;
};
// Data columns and rows for n data codewords and e error correction codewords.
[[nodiscard]] Grid SizeGrid(int dataCount, int ecCount, GridRequest& request);

// --- frxBarcodePDF417Rows.cpp
[[nodiscard]] constexpr int SymbolModuleWidth(int columns) { return 17 * columns + 69; }
// The packed module image of the rows (PackedRowStride of the module width).
void RenderRows(const int* codewords, Grid grid, int level, std::vector<std::uint8_t>& image);

} // namespace pdf417
