#pragma once

#include <atomic>

namespace Kelm
{

// Work on a thread of its own that cannot be asked to stop (a library call, a parse inside another
// library) and that the program may leave behind when it ends. Each guard counts one piece while it
// lives; the end of the program looks at the count.
class UnfinishedWork
{
public:
    class Guard
    {
    public:
        Guard() { ++count(); }
        ~Guard() { --count(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    };

    // Pieces of work that hold a guard now.
    static int inFlight() { return count().load(); }

    // With work in flight: says what it leaves behind, flushes standard output and error and ends the
    // process with the status, running no destructor and no exit handler, so that none waits for that
    // work or frees what it still uses. Otherwise returns.
    static void exitAtOnceIfAnyInFlight(int status);

private:
    static std::atomic<int>& count()
    {
        static std::atomic<int> pieces{0};
        return pieces;
    }
};

} // namespace Kelm
