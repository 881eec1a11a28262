/*
 * Bounds-checked access to a triangle's three vertex indices. A bad position prints a message,
 * waits for input and exits.
 */
#include "math/KelmGeometryTriangleIndexed.h"

#include <cstdlib>
#include <iostream>

namespace Kelm
{

std::uint32_t& KelmGeometryTriangleIndexed::operator()(unsigned i)
{
    if (i > 2)
    {
        std::cout << "ERROR: KelmGeometryTriangleIndexed::operator()... User tried to retrieve the " << i
                  << "th index\n"
                  << "   KelmGeometryTriangleIndexed only has [0,2] indicies...\n"
                  << "Press ENTER to exit...\n"
                  << std::flush;
        std::cin.get();
        std::exit(-1);
    }
    return indices[i];
}

const std::uint32_t& KelmGeometryTriangleIndexed::operator()(unsigned i) const
{
    // Reuses the non-const check by casting constness away; nothing is written through it.
    return const_cast<KelmGeometryTriangleIndexed&>(*this)(i);
}

} // namespace Kelm
