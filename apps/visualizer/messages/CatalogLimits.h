#pragma once

#include <cstdint>
#include <string_view>

namespace Kelm
{

// What one editor message may ask of the visualizer: walls against mistakes and hostile peers, well
// above what an editor sends, set so that a message at the limits is handled in about a second
// (varlo_message_benchmark times each kind). A message over one is refused as it is read, with one
// line, and its connection goes on. The top-level README states them.
struct CatalogLimits
{
    // Objects a message makes or holds for the scene: plate and wire scatterers, ground planes,
    // antenna elements, markers of every kind and their groups, selected scatterers, listed names.
    static constexpr std::uint64_t MaxObjects = 5'000;
    // Points a message carries: plate corners (four a plate), line, ribbon and terrain points, wire
    // ends, marker positions and values; plate marks (the indices of the plate lists) likewise.
    static constexpr std::uint64_t MaxPoints = 200'000;
    // Plates of a plate scatterer set: every ray of a sweep is traced against all of them.
    static constexpr std::uint64_t MaxScattererPlates = 4'000;
    // Reflections a ray of the sweep follows.
    static constexpr std::uint64_t MaxSweepReflections = 16;
    // Width and height of a picture, each (the frame's 64 MiB bounds the pixels).
    static constexpr std::uint64_t MaxPictureSide = 8192;
};

// True when the count is within the limit; otherwise false after the line "ERROR: <message>: <count>
// <what> pass the limit of <limit> for one message; it is refused".
bool withinCatalogLimit(std::string_view messageName, std::uint64_t count, std::string_view what,
                        std::uint64_t limit);

// For the messages whose payload is one list of floats, three a point.
template <typename T>
bool floatPointsWithinLimit(const T& msg)
{
    return withinCatalogLimit(T::ClassName, msg.floats.size() / 3, "points", CatalogLimits::MaxPoints);
}

} // namespace Kelm
