#pragma once
// A matrix of module values under construction: 0 light, 1 dark, 255 not
// yet set. Row-major, Bytes[y][x].
#include <cstdint>
#include <vector>

class TByteMatrix {
public:
    static constexpr std::uint8_t kEmpty = 255;

    // All cells 0; negative sizes count as 0.
    TByteMatrix(int width, int height);

    [[nodiscard]] int Width() const { return FWidth; }
    [[nodiscard]] int Height() const { return FHeight; }
    // -1 for an empty cell, else 0 or 1.
    [[nodiscard]] int Get(int x, int y) const
    {
        const std::uint8_t v = FBytes[Index(x, y)];
        return v == kEmpty ? -1 : v;
    }
    [[nodiscard]] std::uint8_t Raw(int x, int y) const { return FBytes[Index(x, y)]; }
    void SetBoolean(int x, int y, bool value) { FBytes[Index(x, y)] = value ? 1 : 0; }
    void SetInteger(int x, int y, int value) { FBytes[Index(x, y)] = static_cast<std::uint8_t>(value); }
    void Clear(std::uint8_t value);
    // The cells, row after row.
    [[nodiscard]] const std::vector<std::uint8_t>& GetArray() const { return FBytes; }
    [[nodiscard]] std::vector<std::uint8_t>& GetArray() { return FBytes; }

private:
    [[nodiscard]] std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(FWidth) + static_cast<std::size_t>(x);
    }

    int FWidth;
    int FHeight;
    std::vector<std::uint8_t> FBytes;
};
