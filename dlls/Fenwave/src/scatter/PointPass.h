#pragma once
// One pass over every flight point and its field record, in flight order and
// in blocks, whether the stores live in memory (one block) or in their
// scratch files. With a file-backed field store the pass writes every record
// to the second field file and then puts that file in place of the first.
#include "fields/FlightProfile.h"

#include <cstdio>
#include <vector>

namespace fenwave {

struct PointBlock {
    std::size_t first = 0;   // index of the block's first point
    const FlightPoint* points = nullptr;
    const TrackRecord* tracks = nullptr;   // only when the pass reads the track
    FieldRecord* records = nullptr;
    std::size_t count = 0;
};

class PointPass {
public:
    PointPass(PointStores& stores, std::size_t pointCount, bool withTrack);
    ~PointPass();
    PointPass(const PointPass&) = delete;
    PointPass& operator=(const PointPass&) = delete;

    enum class End { Done, Stopped, Failed };

    // Calls `body` for each block while it returns true. Failed, with
    // `failedPath` set, when a scratch file cannot be read or written;
    // Stopped when `body` returned false, with the stores left as they were.
    template <class Body>
    End run(Body&& body)
    {
        if (!open())
            return End::Failed;
        for (std::size_t first = 0; first < count_; first += blockSize()) {
            PointBlock block;
            if (!load(first, block))
                return End::Failed;
            if (!body(block)) {
                closeFiles();
                return End::Stopped;
            }
            if (!store(block))
                return End::Failed;
        }
        return finish() ? End::Done : End::Failed;
    }

    const std::string& failedPath() const { return failedPath_; }

private:
    // Points a block of the scratch files holds: a few megabytes of records.
    static constexpr std::size_t kFileBlock = 16384;

    std::size_t blockSize() const;

    bool open();
    bool load(std::size_t first, PointBlock& block);
    bool store(const PointBlock& block);
    bool finish();
    void closeFiles();
    bool fail(const std::string& path);

    PointStores& stores_;
    std::size_t count_;
    bool withTrack_;
    std::FILE* flightFile_ = nullptr;
    std::FILE* trackFile_ = nullptr;
    std::FILE* fieldIn_ = nullptr;
    std::FILE* fieldOut_ = nullptr;
    std::vector<FlightPoint> flightBuffer_;
    std::vector<TrackRecord> trackBuffer_;
    std::vector<FieldRecord> fieldBuffer_;
    std::string failedPath_;
};

} // namespace fenwave
