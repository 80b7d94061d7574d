#pragma once
// The data and error correction codewords of one Reed-Solomon block.
#include <cstdint>
#include <vector>

struct TBlockPair {
    std::vector<std::uint8_t> FDataBytes;
    std::vector<std::uint8_t> FErrorCorrectionBytes;
};
