/*
 * Checks a count read from an editor message against its limit: a count equal to the limit passes,
 * and one above prints one ERROR line and returns false.
 */
#include "messages/CatalogLimits.h"

#include "messages/CatalogText.h"

#include <fmt/format.h>

namespace Kelm
{

bool withinCatalogLimit(std::string_view messageName, std::uint64_t count, std::string_view what,
                        std::uint64_t limit)
{
    if (count <= limit)
        return true;
    printAtOnce(fmt::format("ERROR: {}: {} {} pass the limit of {} for one message; it is refused\n", messageName,
                            count, what, limit));
    return false;
}

} // namespace Kelm
