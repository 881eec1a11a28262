#pragma once
// Sequential reading of a run's binary field file: a 20-byte header (point
// count, sample time, time constant), then per point its position and its
// scattered and incident field records, little-endian without gaps.
#include "fields/FieldSums.h"
#include "post/PostFile.h"

#include <array>
#include <cstdint>
#include <string>

namespace fenwave::post {

class FieldFileReader {
public:
    // Opens `path`, or else the entry of its directory whose name matches it
    // ignoring case: the run writes ".fld" where the parameters name ".FLD".
    bool open(const std::string& path);

    // How many whole points the file can hold after its header.
    std::uintmax_t pointsInFile() const;

    // Each read is false on a short read; positions and records also on a
    // value that is not finite.
    bool readPointCount(std::int32_t& count);
    bool readDouble(double& value);
    bool readPosition(std::array<double, 3>& position);
    bool readRecord(FieldSums& record);

private:
    bool readDoubles(double* values, std::size_t count);

    FilePtr file_;
    std::uintmax_t size_ = 0;
};

} // namespace fenwave::post
