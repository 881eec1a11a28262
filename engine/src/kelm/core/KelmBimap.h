#pragma once

#include <map>

namespace Kelm
{

// Two ordered maps kept in step: left to right and right to left.
template <typename Left, typename Right> class KelmBimap
{
public:
    KelmBimap() = default;
    KelmBimap(const KelmBimap&) = default;
    KelmBimap& operator=(const KelmBimap&) = default;
    virtual ~KelmBimap() { clear(); }

    void clear()
    {
        leftToRight.clear();
        rightToLeft.clear();
    }

    std::map<Left, Right> leftToRight;
    std::map<Right, Left> rightToLeft;
};

} // namespace Kelm
