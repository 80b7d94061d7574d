/*
 * Builds a packed sequence of bits and reads it back as bytes. Every append first calls
 * EnsureCapacity, which adds zeroed words, so the appenders only need to OR in the set bits.
 * Values go in most significant bit first. ToBytes packs the first bit read into each byte's top
 * position.
 */
#include "barcode/matrix/qr/TBitArray.h"

#include <stdexcept>

void TBitArray::EnsureCapacity(int size)
{
    // Rounds up to whole 32-bit words, so 33 bits need 2 words. The vector only grows here, and
    // any new words are zero.
    const std::size_t words = (static_cast<std::size_t>(size) + 31) / 32;
    if (FBits.size() < words)
        FBits.resize(words, 0);
}

void TBitArray::AppendBit(bool bit)
{
    EnsureCapacity(FSize + 1);
    if (bit)
        FBits[static_cast<std::size_t>(FSize) >> 5] |= 1u << (FSize & 31);
    ++FSize;
}

void TBitArray::AppendBits(std::uint32_t value, int numBits)
{
    if (numBits < 0 || numBits > 32)
        throw std::invalid_argument("number of bits must be between 0 and 32");
    EnsureCapacity(FSize + numBits);
    // Counts down from bit numBits-1 to bit 0, so value 5 with numBits 3 appends 1, 0, 1.
    for (int left = numBits; left > 0; --left) {
        if ((value >> (left - 1)) & 1u)
            FBits[static_cast<std::size_t>(FSize) >> 5] |= 1u << (FSize & 31);
        ++FSize;
    }
}

void TBitArray::AppendBitArray(const TBitArray& other)
{
    EnsureCapacity(FSize + other.FSize);
    for (int i = 0; i < other.FSize; ++i)
        AppendBit(other.Get(i));
}

void TBitArray::ToBytes(int bitOffset, std::span<std::uint8_t> target, int offset, int numBytes) const
{
    for (int i = 0; i < numBytes; ++i) {
        int byte = 0;
        for (int j = 0; j < 8; ++j) {
            const int bit = bitOffset + i * 8 + j;
            if (bit >= 0 && bit < FSize && Get(bit))
                byte |= 1 << (7 - j);
        }
        const std::size_t at = static_cast<std::size_t>(offset) + static_cast<std::size_t>(i);
        // A byte that would land before the target or past its end is skipped rather than written.
        if (offset >= 0 && at < target.size())
            target[at] = static_cast<std::uint8_t>(byte);
    }
}

void TBitArray::XorOperation(const TBitArray& other)
{
    if (FBits.size() != other.FBits.size())
        return;
    for (std::size_t i = 0; i < FBits.size(); ++i)
        FBits[i] ^= other.FBits[i];
}
