#pragma once
// Reads a PDF417 module image back row by row, the way a scanner meets it:
// start and stop patterns, every 17-module symbol character decoded by its
// bar and space widths (cluster from the widths, value from the cluster
// table), the row indicators checked against the grid they announce, and the
// Reed-Solomon syndromes of the codeword sequence. There is no PDF417
// decoder to install here, so the tests bring this one.
#include "barcode/matrix/frxBarcode2DBase.h"
#include "barcode/matrix/pdf417/frxBarcodePDF417_tables.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace pdf417test {

struct ReadResult {
    std::string error; // empty when the symbol reads cleanly
    int rows = 0;
    int columns = 0; // data columns
    int level = -1;
    std::vector<int> codewords; // row by row, left to right
};

inline std::uint32_t ModulesAt(const TfrxBarcode2DBase& image, int row, int column, int count)
{
    std::uint32_t v = 0;
    for (int k = 0; k < count; ++k)
        v = (v << 1) | (image.IsDark(row, column + k) ? 1u : 0u);
    return v;
}

// Cluster number (0, 3, 6) of a 17-module pattern from its widths, or -1
// when it is not 4 bars and 4 spaces of 1..6 modules starting with a bar.
inline int ClusterOf(std::uint32_t pattern)
{
    int widths[8] = {};
    int run = 0;
    int previous = 1;
    if (((pattern >> 16) & 1) != 1)
        return -1;
    for (int k = 16; k >= 0; --k) {
        const int bit = static_cast<int>((pattern >> k) & 1);
        if (bit != previous) {
            if (++run >= 8)
                return -1;
            previous = bit;
        }
        ++widths[run];
    }
    if (run != 7)
        return -1;
    for (int w : widths)
        if (w < 1 || w > 6)
            return -1;
    return (widths[0] - widths[2] + widths[4] - widths[6] + 9) % 9;
}

inline const std::unordered_map<std::uint32_t, int>& ValuesOfCluster(int index)
{
    static const auto maps = [] {
        std::array<std::unordered_map<std::uint32_t, int>, 3> m;
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v < 929; ++v)
                m[c][pdf417::kSymbolCharacters[c][v]] = v;
        return m;
    }();
    return maps[index];
}

inline int PowMod(int base, int exp)
{
    long long r = 1, b = base % 929;
    for (; exp > 0; exp >>= 1, b = b * b % 929)
        if (exp & 1)
            r = r * b % 929;
    return static_cast<int>(r);
}

inline ReadResult ReadRows(const TfrxBarcode2DBase& image)
{
    ReadResult r;
    const int width = image.ModuleColumns();
    r.rows = image.ModuleRows();
    if (width < 86 || (width - 69) % 17 != 0)
        return r.error = "module width " + std::to_string(width) + " is not 17 x columns + 69", r;
    r.columns = (width - 69) / 17;
    if (r.rows < 3 || r.rows > 90 || r.columns > 30)
        return r.error = "grid " + std::to_string(r.columns) + " x " + std::to_string(r.rows) + " out of range", r;

    int announcedLevel = -1;
    for (int row = 0; row < r.rows; ++row) {
        const std::string where = "row " + std::to_string(row) + ": ";
        if (ModulesAt(image, row, 0, 17) != 0x1FEA8)
            return r.error = where + "no start pattern", r;
        if (ModulesAt(image, row, width - 18, 18) != 0x3FA29)
            return r.error = where + "no stop pattern", r;
        const int cluster = row % 3;
        std::vector<int> values;
        for (int k = 0; k < r.columns + 2; ++k) {
            const std::uint32_t pattern = ModulesAt(image, row, 17 + 17 * k, 17);
            if (ClusterOf(pattern) != 3 * cluster)
                return r.error
                       = where + "character " + std::to_string(k) + " not in cluster " + std::to_string(3 * cluster),
                       r;
            const auto& map = ValuesOfCluster(cluster);
            const auto it = map.find(pattern);
            if (it == map.end())
                return r.error = where + "character " + std::to_string(k) + " is no symbol character", r;
            values.push_back(it->second);
        }
        // Row indicators: which of rows, columns, level each side carries depends on the cluster.
        const int base = 30 * (row / 3);
        const int left = values.front() - base;
        const int right = values.back() - base;
        const int rowInfo = (r.rows - 1) / 3;
        const int columnInfo = r.columns - 1;
        int levelInfo;
        bool ok;
        switch (cluster) {
        case 0:
            ok = left == rowInfo && right == columnInfo;
            levelInfo = -1;
            break;
        case 1:
            ok = right == rowInfo;
            levelInfo = left;
            break;
        default:
            ok = left == columnInfo;
            levelInfo = right;
            break;
        }
        if (!ok)
            return r.error = where + "row indicators " + std::to_string(values.front()) + ", "
                       + std::to_string(values.back()) + " do not match the grid",
                   r;
        if (levelInfo >= 0) {
            if (levelInfo < 0 || levelInfo % 3 != (r.rows - 1) % 3 || levelInfo / 3 > 8)
                return r.error = where + "row indicator level part " + std::to_string(levelInfo) + " is wrong", r;
            if (announcedLevel >= 0 && announcedLevel != levelInfo / 3)
                return r.error = where + "rows announce different levels", r;
            announcedLevel = levelInfo / 3;
        }
        r.codewords.insert(r.codewords.end(), values.begin() + 1, values.end() - 1);
    }
    r.level = announcedLevel;
    if (r.level < 0)
        return r.error = "no row announces the level", r;

    const int total = static_cast<int>(r.codewords.size());
    const int k = 2 << r.level;
    if (r.codewords[0] != total - k)
        return r.error
               = "length descriptor " + std::to_string(r.codewords[0]) + ", expected " + std::to_string(total - k),
               r;
    for (int i = 1; i <= k; ++i) {
        const int x = PowMod(3, i);
        long long s = 0;
        for (const int c : r.codewords)
            s = (s * x + c) % 929;
        if (s != 0)
            return r.error = "syndrome " + std::to_string(i) + " is " + std::to_string(s), r;
    }
    return r;
}

} // namespace pdf417test
