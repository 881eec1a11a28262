/*
 * Converts the first three pieces of a face line with std::from_chars, stopping with no result at
 * the first piece that fails.
 */
#include "model/ModelParserVRMLFace.h"

#include <charconv>

namespace Kelm
{

std::optional<std::array<std::int32_t, 3>> ModelParserVRMLFace::readIndices(std::string_view line)
{
    std::array<std::int32_t, 3> indices{};
    bool piecesLeft = true;
    for (std::int32_t& index : indices)
    {
        if (!piecesLeft)
            return std::nullopt;
        // A '-' cuts like a comma, so a negative number among the first three leaves an empty
        // piece and refuses the line.
        const std::size_t cut = line.find_first_of(",-");
        std::string_view piece = line.substr(0, cut);
        piecesLeft = cut != std::string_view::npos;
        if (piecesLeft)
            line.remove_prefix(cut + 1);
        while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t'))
            piece.remove_prefix(1);
        // from_chars stops at the first non-digit, so text after a number is ignored; a value that
        // does not fit in int32 fails.
        if (std::from_chars(piece.data(), piece.data() + piece.size(), index).ec != std::errc())
            return std::nullopt;
    }
    return indices;
}

} // namespace Kelm
