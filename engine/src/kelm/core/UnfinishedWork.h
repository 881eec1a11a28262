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

private:
    static std::atomic<int>& count()
    {
        static std::atomic<int> pieces{0};
        return pieces;
    }
};

} // namespace Kelm
