#pragma once

#include <mutex>

namespace Kelm
{

// A container and the mutex that guards it; users lock the mutex around every access.
template <typename T>
struct MutexedContainer
{
    std::mutex mutex;
    T container;
};

} // namespace Kelm
