#pragma once

#include <string>

namespace torvane {

struct RunChannels;

// The body of a run: opens its files, reads and echoes the record file,
// writes the input report, runs the simulation and ends the listing with the
// error or interruption line. Returns the last result code; never throws.
int vor_worker(const std::string& runDirectory, const std::string& runName, const RunChannels& channels);

}  // namespace torvane
