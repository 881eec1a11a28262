#include "scene/SelectionQueryResult.h"

#include <chrono>

namespace Kelm
{

SelectionQueryResult::SelectionQueryResult()
    : timeStamp(std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count())
{
}

} // namespace Kelm
