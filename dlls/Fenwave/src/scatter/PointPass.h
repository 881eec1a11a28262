#pragma once
// One pass over every flight point and its field record, in flight order and
// in blocks, whether the stores live in memory or in their scratch files.
// With a file-backed field store the pass writes every record to the second
// field file and then puts that file in place of the first.
#include "fields/FlightProfile.h"

#include <cstdio>
#include <vector>

namespace fenwave {

struct PointBlock {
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

    // Calls `body` for each block. False, with `failedPath` set, when a
    // scratch file cannot be read or written.
    template <class Body>
    bool run(Body&& body)
    {
        if (!open())
            return false;
        for (std::size_t first = 0; first < count_; first += kBlock) {
            PointBlock block;
            if (!load(first, block))
                return false;
            body(block);
            if (!store(block))
                return false;
        }
        return finish();
    }

    const std::string& failedPath() const { return failedPath_; }

private:
    static constexpr std::size_t kBlock = 256;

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
