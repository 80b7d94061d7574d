// An entry is the run's first record (4 bytes), the packed record's length
// (2 bytes) and the packed record.
#include "labelapp/core/RunStore.h"

#include "labelapp/core/LabelError.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace labelapp {

namespace {

    // Each entry starts with the run's first record and the packed length; both are copied in the
    // process's own byte order and read back by the same process.
    constexpr std::size_t kHeader = sizeof(std::int32_t) + sizeof(std::uint16_t);

    std::int32_t firstOf(const std::string& bytes, std::size_t pos)
    {
        std::int32_t v;
        std::memcpy(&v, bytes.data() + pos, sizeof v);
        return v;
    }
    std::size_t lengthOf(const std::string& bytes, std::size_t pos)
    {
        std::uint16_t v;
        std::memcpy(&v, bytes.data() + pos + sizeof(std::int32_t), sizeof v);
        return v;
    }

    // An unnamed file in the temporary folder; -1 when there is none.
    int temporaryFile()
    {
        const QByteArray folder = QDir::tempPath().toLocal8Bit();
        int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        QByteArray name = folder + "/.tagpress-labels-XXXXXX";
        fd = ::mkstemp(name.data());
        if (fd >= 0)
            ::unlink(name.constData());
        return fd;
    }

} // namespace

// Closing the temporary file in clear means no file descriptor outlives the store.
RunStore::~RunStore() { clear(); }

void RunStore::clear()
{
    // Swapping with empty values frees the memory itself; clear() on a string would keep its
    // capacity.
    std::vector<Block>().swap(blocks_);
    std::string().swap(tail_);
    std::string().swap(cache_);
    lastPacked_.clear();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    // A new fill after clear may try the temporary file again.
    fileRefused_ = false;
    fileSize_ = 0;
    // SIZE_MAX marks "no cached block" and "no cursor", so the next find does a fresh search.
    cachedBlock_ = SIZE_MAX;
    cursorBlock_ = SIZE_MAX;
    cursorPos_ = 0;
}

void RunStore::append(std::int32_t firstRecord, std::string_view packed)
{
    // The length field is 16 bits, so a longer packed record could not be recorded.
    if (packed.size() > UINT16_MAX)
        throw LabelError("The label table cannot hold a record this long");
    // An entry that does not fit closes the tail first; an empty tail still takes it, so one
    // oversized entry makes a block larger than kBlockSize.
    if (tail_.size() + kHeader + packed.size() > kBlockSize && !tail_.empty())
        closeBlock();
    // A block's first record is the first record of its first entry, which find's binary search
    // compares against.
    if (tail_.empty())
        tailFirst_ = firstRecord;
    const auto length = static_cast<std::uint16_t>(packed.size());
    tail_.append(reinterpret_cast<const char*>(&firstRecord), sizeof firstRecord);
    tail_.append(reinterpret_cast<const char*>(&length), sizeof length);
    tail_.append(packed);
    lastPacked_.assign(packed);
}

void RunStore::closeBlock()
{
    Block block { tailFirst_, std::move(tail_) };
    block.size = static_cast<std::uint32_t>(block.bytes.size());
    tail_ = std::string();
    // Reserving the full block size keeps the appends that follow from reallocating.
    tail_.reserve(kBlockSize);
    // The first kBlocksInMemory full blocks stay in memory; from the fifth on, each goes to the
    // file unless writing has failed before.
    if (blocks_.size() >= kBlocksInMemory && spill(block))
        std::string().swap(block.bytes);
    // A cursor in the tail keeps its index: the tail's index is this block's.
    blocks_.push_back(std::move(block));
}

bool RunStore::spill(Block& block)
{
    // After one failure no later block is written, so the file only ever holds a run of blocks
    // from the start of the spilling.
    if (fileRefused_)
        return false;
    if (fd_ < 0 && (fd_ = temporaryFile()) < 0) {
        fileRefused_ = true;
        return false;
    }
    std::size_t done = 0;
    while (done < block.bytes.size()) {
        // Blocks are written end to end at fileSize_; a short write goes on from where it stopped.
        const ssize_t n = ::pwrite(fd_, block.bytes.data() + done, block.bytes.size() - done, fileSize_ + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A full disk: this block and the ones after it stay in memory.
            fileRefused_ = true;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // The offset is set only after the whole block is written, so a block whose write failed still
    // reads as in memory.
    block.fileOffset = fileSize_;
    fileSize_ += static_cast<std::int64_t>(done);
    return true;
}

const std::string& RunStore::bytesOf(std::size_t index) const
{
    // Index blocks_.size() stands for the tail, which is always in memory.
    if (index == blocks_.size())
        return tail_;
    const Block& block = blocks_[index];
    if (block.fileOffset < 0)
        return block.bytes;
    if (cachedBlock_ != index) {
        // The cache is marked empty before reading, so a read that throws part-way through never
        // leaves it claiming the block.
        cachedBlock_ = SIZE_MAX;
        cache_.resize(block.size);
        std::size_t done = 0;
        while (done < block.size) {
            // One block is cached at a time: reading records in order reads each spilled block
            // once, while jumping back and forth between two spilled blocks reads the file each
            // time.
            const ssize_t n = ::pread(fd_, cache_.data() + done, block.size - done, block.fileOffset + done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw LabelError(std::string("The label table cannot read its temporary file: ")
                    + (n < 0 ? std::strerror(errno) : "it is shorter than written"));
            done += static_cast<std::size_t>(n);
        }
        cachedBlock_ = index;
    }
    return cache_;
}

RunStore::Found RunStore::find(std::int32_t record) const
{
    const std::size_t tailIndex = blocks_.size();
    const auto blockFirst = [&](std::size_t b) { return b == tailIndex ? tailFirst_ : blocks_[b].firstRecord; };
    // Records are read in order: the run found last or the ones after it.
    if (cursorBlock_ > tailIndex || record < firstOf(bytesOf(cursorBlock_), cursorPos_)) {
        std::size_t lo = 0;
        // With block firsts 0, 500 and 1200 and a tail starting at 1800, record 900 ends with lo =
        // 2 and a cursor in block 1.
        std::size_t hi = tailIndex + 1; // the first block starting past the record
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (blockFirst(mid) <= record)
                lo = mid + 1;
            else
                hi = mid;
        }
        // lo is 0 only when the record lies before every block's first; the walk then starts at
        // block 0.
        cursorBlock_ = lo == 0 ? 0 : lo - 1;
        cursorPos_ = 0;
    }
    for (;;) {
        const std::string& bytes = bytesOf(cursorBlock_);
        const std::size_t next = cursorPos_ + kHeader + lengthOf(bytes, cursorPos_);
        const bool lastInBlock = next >= bytes.size();
        const bool lastRun = lastInBlock && cursorBlock_ == tailIndex;
        // The last run of the tail ends at INT32_MAX, so any record past the last first record
        // belongs to it; between blocks, the next block's first ends the current run.
        const std::int32_t nextFirst = lastRun ? INT32_MAX
            : lastInBlock                      ? blockFirst(cursorBlock_ + 1)
                                               : firstOf(bytes, next);
        if (record < nextFirst)
            return { (static_cast<std::uint64_t>(cursorBlock_) << 32) | cursorPos_,
                std::string_view(bytes).substr(cursorPos_ + kHeader, lengthOf(bytes, cursorPos_)) };
        if (lastInBlock) {
            ++cursorBlock_;
            cursorPos_ = 0;
        } else {
            cursorPos_ = next;
        }
    }
}

} // namespace labelapp
