#pragma once
// The post-processor behind `ZOZAdiv`: "ZOZADIV.TMP" and a run's field file
// in, "ZOZADIV.LOG" and the ".PTS" trace table out.
#include "run/Listing.h"
#include "post/PostParameters.h"

#include <string>

namespace fenwave::post {

class TraceComputer;

enum PostResult {
    kPostDone = 0,
    kDirectoryUnusable = 1,
    kNoParameterFile = 2,
    kParameterError = 3,
    kComputationError = 4,
};

class PostProcessor {
public:
    // `directory` is empty or ends in "/".
    explicit PostProcessor(std::string directory) : directory_(std::move(directory)) {}

    // A PostResult other than kDirectoryUnusable.
    int doPost();

private:
    int runSteps(Listing& log);
    int printoutput(Listing& log, const PostParameters& params, const TraceComputer& traces);

    std::string directory_;
};

// `ZOZAdiv` on a caller's directory text: a PostResult.
int zozaDiv(const char* directory);

} // namespace fenwave::post
