#pragma once

// The payloads the link fuzzer sends: for every message kind of the editor's catalog and the
// engine, bytes laid out as the editor writes them (big-endian fields, counted lists), with values
// that are mostly what an editor sends and now and then zero, negative, not finite or extreme, and
// counts from none up to past the limits of one message. Each payload also gets a short text of
// its values for the fuzzer's listing of frames.

#include "tools/LinkFuzzRandom.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Kelm
{

class LinkFuzzPayload
{
public:
    using Bytes = std::vector<unsigned char>;

    // How a kind's payload is laid out.
    enum class Shape
    {
        NoPayload,
        Floats,              // f32 fields, each in the role its letter in `floats` gives
        Double1,             // one f64 (the counterpoise)
        Flag,                // one u32 that is 0 or anything else
        Index,               // one u32 index
        Count,               // one u32 count (reflection limit, unit)
        ElementLists,        // u32 n, 3n f32, u32 m, 3m f32
        FloatList,           // u32 n, n f32
        PointFloats,         // u32 n, n f32 with n mostly a multiple of 3
        Picture,             // u32 width, u32 height, 4 bytes a pixel
        Terrain,             // u32 rows, u32 cols, three f32 a point
        IterationGroups,     // groups of positions and value lists
        PlateSets,           // plate scatterers, 12 f32 a plate
        PlateSetsWithGround, // plate scatterers, 13 f32 a plate
        WireSets,            // wire scatterers, 6 f32 a segment
        EditablePlates,      // u32 n, n f32, four u32 lists
        NameList,            // u32 count, strings
        ModelType,           // string
        ScattererMode,       // string
        ObjectName,          // string
        ScreenshotPath,      // string
    };

    struct Kind
    {
        std::string_view name;
        Shape shape;
        // How often the fuzzer picks it, against the others.
        unsigned weight;
        // Of Shape::Floats, a letter a field: p a position, s a length or scale, d an angle in degrees,
        // r one in radians.
        std::string_view floats = "";
    };

    // Every kind the fuzzer sends, the catalog's and the engine's. Two are left out: the save
    // message goes with a deck saved before it, a step of its own (LinkFuzzSequence); the shutdown
    // message ends the program (the fuzzer sends it once, at the end of each program's run).
    static std::span<const Kind> kinds();
    static const Kind& kindNamed(std::string_view name);

    struct Built
    {
        Bytes bytes;
        std::string text;
    };

    // `hostility`: the share of values that are zero, negative, not finite or extreme.
    static Built build(const Kind& kind, LinkFuzzRandom& random, double hostility);

    // A value an editor would not send: 0, -0, negatives, NaN, infinities, the largest floats, a
    // denormal.
    static float extremeFloat(LinkFuzzRandom& random);

private:
    LinkFuzzPayload(LinkFuzzRandom& random, double hostility) : random(random), hostility(hostility) {}

    void write(const Kind& kind);

    void u32(std::uint32_t value);
    void f32(float value);
    void f64(double value);
    void text(const std::string& value);
    void note(const std::string& token);

    float position();
    float size();
    float angleDeg();
    float angleRad();
    float ofRole(char role);
    // Mostly small; now and then near or past `limit`, or far beyond what the payload holds.
    std::uint32_t count(std::uint32_t usual, std::uint32_t limit);
    // Writes a count, then that many items (fewer when the count is absurd).
    template <typename Item>
    void countedList(std::uint32_t usual, std::uint32_t limit, std::uint32_t itemsPerCount, Item item);
    void floats(std::uint32_t n);
    void indexList(std::uint32_t within);
    void word(std::span<const std::string_view> usual);
    void picture();
    void terrain();
    void iterationGroups();
    void plateSets(std::uint32_t floatsPerPlate);
    void wireSets();
    void editablePlates();

    LinkFuzzRandom& random;
    const double hostility;
    Bytes out;
    std::string description;
};

} // namespace Kelm
