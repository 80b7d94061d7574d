#pragma once
// The label table's runs in order: each run's first record and its packed
// record, in blocks of about 64 KB. Past a few blocks the full ones go to an
// unnamed temporary file and come back one block at a time, so a run of a
// million distinct labels keeps well under a megabyte of them in memory.
// The report reads the records in order, which reads each block once.
// Where no temporary file can be written, the blocks stay in memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace labelapp {

class RunStore {
public:
    RunStore() = default;
    ~RunStore();
    RunStore(const RunStore&) = delete;
    RunStore& operator=(const RunStore&) = delete;

    // Drops every run and the temporary file.
    void clear();
    [[nodiscard]] bool empty() const { return blocks_.empty() && tail_.empty(); }

    // A run starting at `firstRecord`, after the last one's.
    void append(std::int32_t firstRecord, std::string_view packed);
    // The last run's packed record; empty when there is none.
    [[nodiscard]] std::string_view lastPacked() const { return lastPacked_; }

    struct Found {
        std::uint64_t run; // tells runs apart
        std::string_view packed; // valid until the next find
    };
    // The run holding `record`, which must lie within the runs appended.
    // Throws LabelError when the temporary file cannot be read back.
    [[nodiscard]] Found find(std::int32_t record) const;

    // Blocks at most kept in memory besides the one being filled.
    static constexpr std::size_t kBlocksInMemory = 4;
    static constexpr std::size_t kBlockSize = 64 * 1024;

private:
    struct Block {
        std::int32_t firstRecord;
        std::string bytes; // empty once in the file
        std::int64_t fileOffset = -1;
        std::uint32_t size = 0;
    };
    void closeBlock();
    [[nodiscard]] bool spill(Block& block);
    [[nodiscard]] const std::string& bytesOf(std::size_t block) const;

    std::vector<Block> blocks_; // full blocks
    std::string tail_; // the block being filled
    std::int32_t tailFirst_ = 0;
    std::string lastPacked_;
    int fd_ = -1;
    bool fileRefused_ = false;
    std::int64_t fileSize_ = 0;
    mutable std::string cache_; // a block read back from the file
    mutable std::size_t cachedBlock_ = SIZE_MAX;
    // Where the last find ended: block (blocks_.size() for the tail) and
    // the entry's place in it.
    mutable std::size_t cursorBlock_ = SIZE_MAX;
    mutable std::size_t cursorPos_ = 0;
};

} // namespace labelapp
