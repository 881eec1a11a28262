#pragma once
// One record per flight point, held in memory or, when memory cannot be
// had, in a scratch file that is written and read strictly in order.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace fenwave {

template <class Record>
class PointStore {
    static_assert(std::is_trivially_copyable_v<Record> && std::is_trivially_destructible_v<Record>,
                  "records are plain bytes, in memory as on disk");

public:
    PointStore() = default;
    ~PointStore() { release(); }
    PointStore(const PointStore&) = delete;
    PointStore& operator=(const PointStore&) = delete;

    // Zeroed memory for `count` records; the scratch file `path` when memory
    // cannot be had or `forceFile` is set. With `zeroFile` the file is made
    // at once with `count` zeroed records. False when that file cannot be
    // written, or when `stop` is set while it is being written.
    bool prepare(std::size_t count, const std::string& path, bool forceFile, bool zeroFile,
                 const std::atomic<bool>* stop = nullptr)
    {
        release();
        count_ = count;
        path_ = path;
        inMemory_ = !forceFile && allocate(count);
        if (inMemory_ || !zeroFile)
            return true;
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (file == nullptr)
            return false;
        fileMade_ = true;
        const std::vector<Record> zeros(std::min<std::size_t>(count, 4096));
        bool ok = true;
        for (std::size_t done = 0; done < count && ok; done += zeros.size()) {
            const std::size_t n = std::min(zeros.size(), count - done);
            ok = (stop == nullptr || !stop->load(std::memory_order_relaxed)) &&
                 std::fwrite(zeros.data(), sizeof(Record), n, file) == n;
        }
        return std::fclose(file) == 0 && ok;
    }

    static constexpr std::uint64_t recordBytes(std::uint64_t count) { return count * sizeof(Record); }

    // Frees the memory and deletes the scratch file.
    void release()
    {
        memory_.reset();
        if (!inMemory_ || fileMade_)
            std::remove(path_.c_str());
        inMemory_ = true;
        fileMade_ = false;
        count_ = 0;
        path_.clear();
    }

    bool inMemory() const { return inMemory_; }
    std::size_t size() const { return count_; }
    Record* records() { return memory_.get(); }
    const std::string& path() const { return path_; }
    void noteFileMade() { fileMade_ = true; }

private:
    // Large blocks come from the kernel as zero pages that cost memory only
    // once written: a huge store is laid down at once, and a stop that comes
    // while its points are written is not kept waiting for it to fill.
    bool allocate(std::size_t count)
    {
        memory_.reset(count == 0 ? nullptr : static_cast<Record*>(std::calloc(count, sizeof(Record))));
        return count == 0 || memory_ != nullptr;
    }

    struct FreeRecords {
        void operator()(Record* records) const { std::free(records); }
    };

    std::unique_ptr<Record[], FreeRecords> memory_;
    std::string path_;
    std::size_t count_ = 0;
    bool inMemory_ = true;
    bool fileMade_ = false;
};

// Visits the records of a store in flight order, to read or to write them.
template <class Record>
class StoreCursor {
public:
    enum class Mode { Read, Write };

    StoreCursor(PointStore<Record>& store, Mode mode) : store_(store)
    {
        if (store.inMemory())
            return;
        file_ = std::fopen(store.path().c_str(), mode == Mode::Read ? "rb" : "wb");
        if (mode == Mode::Write && file_ != nullptr)
            store.noteFileMade();
    }
    ~StoreCursor() { close(); }
    StoreCursor(const StoreCursor&) = delete;
    StoreCursor& operator=(const StoreCursor&) = delete;

    bool ok() const { return store_.inMemory() || file_ != nullptr; }

    bool get(Record& record)
    {
        if (store_.inMemory()) {
            if (index_ >= store_.size())
                return false;
            record = store_.records()[index_++];
            return true;
        }
        return file_ != nullptr && std::fread(&record, sizeof record, 1, file_) == 1;
    }

    bool put(const Record& record)
    {
        if (store_.inMemory()) {
            if (index_ >= store_.size())
                return false;
            store_.records()[index_++] = record;
            return true;
        }
        return file_ != nullptr && std::fwrite(&record, sizeof record, 1, file_) == 1;
    }

    // The record just read, in memory; null for a file-backed store.
    Record* lastInMemory() { return store_.inMemory() && index_ > 0 ? &store_.records()[index_ - 1] : nullptr; }

    bool close()
    {
        if (file_ == nullptr)
            return true;
        const bool ok = std::fclose(file_) == 0;
        file_ = nullptr;
        return ok;
    }

private:
    PointStore<Record>& store_;
    std::FILE* file_ = nullptr;
    std::size_t index_ = 0;
};

} // namespace fenwave
