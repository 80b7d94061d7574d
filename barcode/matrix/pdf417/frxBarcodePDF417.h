#pragma once
// PDF417 encoder (ISO/IEC 15438): text, byte and numeric compaction with
// automatic segmentation, error correction levels 0 to 8, automatic or fixed
// grid, and the rows with start/stop patterns and row indicators. No macro
// PDF417, ECI, compact or Micro PDF417.
//
// Every effective change of the text or an option re-encodes inside its
// setter. A failure leaves the setter as std::runtime_error with the message
// the element shows; the new value stays stored and the previous symbol stays.
#include "barcode/matrix/frxBarcode2DBase.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class PDF417ErrorCorrection { AutoCorr, Level0, Level1, Level2, Level3, Level4, Level5, Level6, Level7, Level8 };

enum class PDF417CompactionMode { AutoCompaction, TextComp, Numeric, Binary };

namespace pdf417 {
// A run of the text's bytes compacted one way: 'T' text, 'N' numeric, 'B'
// byte; `end` is exclusive.
struct Segment {
    char16_t type;
    int start;
    int end;
    [[nodiscard]] int length() const { return end - start; }
};
}

class TfrxBarcodePDF417 : public TfrxBarcode2DBase {
public:
    // Module 2 x 8 report pixels, aspect ratio 0.5, code page 437, automatic
    // grid, level and compaction; encodes the default text "12345678".
    TfrxBarcodePDF417();

    // The base settings and text, then (from another PDF417 encoder) the
    // options through their setters; re-encodes when the text changed and
    // no option setter did.
    void Assign(const TfrxBarcode2DBase& src) override;

    void SetText(const std::u16string& value) override;

    [[nodiscard]] long double AspectRatio() const { return FAspectRatio; }
    void SetAspectRatio(long double value);
    [[nodiscard]] int Columns() const { return FColumns; }
    void SetColumns(int value);
    [[nodiscard]] int Rows() const { return FRows; }
    void SetRows(int value);
    [[nodiscard]] PDF417ErrorCorrection ErrorCorrection() const { return FErrorCorrection; }
    void SetErrorCorrection(PDF417ErrorCorrection value);
    // Stored and copied; the bytes are always the low eight bits of the text.
    [[nodiscard]] int CodePage() const { return FCodePage; }
    void SetCodePage(int value);
    [[nodiscard]] PDF417CompactionMode CompactionMode() const { return FCompactionMode; }
    void SetCompactionMode(PDF417CompactionMode value);

    // What the last successful encoding built: the whole codeword sequence
    // (length descriptor, data, padding, error correction), the data columns
    // and the error correction level; the rows are ModuleRows().
    [[nodiscard]] std::span<const int> Codewords() const
    {
        return std::span<const int>(codewords.data(), static_cast<std::size_t>(lenCodewords));
    }
    [[nodiscard]] int DataColumns() const { return codeColumns; }
    [[nodiscard]] int ErrorLevel() const { return errorLevel; }

private:
    void Encode();

    int codeColumns = 0;
    int FRows = 0;
    int FColumns = 0;
    std::array<int, 928> codewords {};
    int lenCodewords = 0;
    int errorLevel = 0;
    PDF417ErrorCorrection FErrorCorrection = PDF417ErrorCorrection::AutoCorr;
    PDF417CompactionMode FCompactionMode = PDF417CompactionMode::AutoCompaction;
    std::vector<std::uint8_t> bytes;
    long double FAspectRatio = 0.5L;
    int FCodePage = 437;
    // Kept between encodings only for its capacity.
    std::vector<pdf417::Segment> segmentList;
};
