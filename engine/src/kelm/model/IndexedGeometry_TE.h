#pragma once

#include "math/VectorT.h"

#include <fmt/core.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <source_location>
#include <variant>
#include <vector>

namespace Kelm
{

// A vertex list and an index list of the width its fill function chose; the segment test reads it
// through the 32-bit conversion.
struct IndexedGeometry_TE
{
    std::vector<Vector> vertexList;
    std::variant<std::vector<std::uint8_t>, std::vector<std::uint16_t>, std::vector<std::uint32_t>> indexList;

    std::size_t getNumIndices(const std::source_location& caller = std::source_location::current()) const
    {
        if (indexList.valueless_by_exception())
        {
            fmt::print("ERROR: {:s}:{:d}: Invalid index storage unit in index list!\nFor your index list in your "
                       "IndexedGeometry_TE, have\nyour index list in fill_indexed_geometry_func return\none of the "
                       "following types:\nstd::vector<GLubyte>\nstd::vector<GLushort>\nstd::vector<GLuint>...\n",
                       caller.file_name(), caller.line());
            std::fflush(stdout);
            std::abort();
        }
        return std::visit([](const auto& list) { return list.size(); }, indexList);
    }

    // Throws std::bad_variant_access when the list holds no alternative.
    std::vector<std::uint32_t> getIndexListAsUInt32() const
    {
        return std::visit(
            [](const auto& list) {
                std::vector<std::uint32_t> wide;
                wide.reserve(list.size());
                wide.insert(wide.end(), list.begin(), list.end());
                return wide;
            },
            indexList);
    }
};

} // namespace Kelm
