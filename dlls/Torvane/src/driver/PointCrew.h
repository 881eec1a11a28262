#pragma once

#include <functional>

namespace torvane {

// The threads this machine lets the calling thread run on: the CPUs of its
// affinity mask, or the online cores when that cannot be read; at least 1.
int machineThreadCount();

// A crew of threads that computes the observation points of one segment and
// hands them over in point order. Every thread takes the next point not yet
// taken; as soon as the points up to one are all computed they are handed
// over, one at a time, whichever thread computed them.
class PointCrew {
public:
    // `threads` counts the calling thread, which works with the crew; threads
    // that cannot be started are done without.
    PointCrew(int points, int threads);

    // compute(thread, point) works out one point on crew thread `thread` (0
    // is the caller) and must not throw. deliver(point) is called in point
    // order; once it returns false no further point is taken or delivered.
    // Returns how many points were delivered and accepted.
    int run(const std::function<void(int thread, int point)>& compute, const std::function<bool(int point)>& deliver);

    int threads() const { return threads_; }
    // Points in hand at the most: taken but not yet handed over. Point m and
    // point m + window() are never in hand together.
    int window() const { return window_; }

private:
    int points_;
    int threads_;
    int window_;
};

}  // namespace torvane
