#pragma once
// A growing sequence of bits: bit i is bit (i mod 32) of word i div 32.
#include <cstdint>
#include <span>
#include <vector>

class TBitArray {
public:
    TBitArray() = default;

    [[nodiscard]] int GetSize() const { return FSize; }
    [[nodiscard]] int GetSizeInBytes() const { return (FSize + 7) / 8; }
    [[nodiscard]] bool Get(int i) const { return ((FBits[static_cast<std::size_t>(i) >> 5] >> (i & 31)) & 1u) != 0; }
    [[nodiscard]] const std::vector<std::uint32_t>& Bits() const { return FBits; }

    void AppendBit(bool bit);
    // Appends the low numBits bits of value (0..32), most significant first.
    // Throws std::invalid_argument for a count outside 0..32.
    void AppendBits(std::uint32_t value, int numBits);
    void AppendBitArray(const TBitArray& other);
    // numBytes bytes from bitOffset on, eight bits a byte, the first bit into
    // the most significant position; bits beyond the end read as 0.
    void ToBytes(int bitOffset, std::span<std::uint8_t> target, int offset, int numBytes) const;
    // Word-by-word XOR when both hold the same number of words; otherwise
    // nothing happens.
    void XorOperation(const TBitArray& other);
    void Clear()
    {
        FBits.clear();
        FSize = 0;
    }
    void Reserve(int bits) { FBits.reserve(static_cast<std::size_t>(bits + 31) / 32); }

private:
    void EnsureCapacity(int size);

    std::vector<std::uint32_t> FBits;
    int FSize = 0;
};
