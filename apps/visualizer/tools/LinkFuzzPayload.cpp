/*
 * Builds the payload bytes of each fuzzed message kind. `build` makes a one-shot instance bound to
 * the caller's random source and hostility share, and `write` picks a layout from the kind's
 * Shape. The helpers append big-endian u32, f32 and f64 fields and NUL-ended strings to `out`,
 * while `note` adds a capped text of the values to `description`. The value makers swap a normal
 * draw for `extremeFloat` with probability `hostility`, and `count` picks list lengths that are
 * mostly small but now and then at, past or far past the catalog limits. When a count is too large
 * to honour, the writers send only a few items, so the header promises more than follows.
 */
#include "tools/LinkFuzzPayload.h"

#include "messages/CatalogLimits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace Kelm
{
namespace
{

using Shape = LinkFuzzPayload::Shape;

// Each weight counts only against the other weights. For Shape::Floats the letter string sets the
// number and role of fields: "ppspss" writes six f32 (position, position, size, position, size,
// size). `kinds()` hands out this array in this order.
constexpr std::array Kinds{
    // Messages that switch the view, its mode, focus, projection, frame or ground.
    LinkFuzzPayload::Kind{"NetMsgVuGSInit", Shape::NoPayload, 3},
    LinkFuzzPayload::Kind{"NetMsgSetModelType", Shape::ModelType, 6},
    LinkFuzzPayload::Kind{"NetMsgEditorGainFocus", Shape::NoPayload, 4},
    LinkFuzzPayload::Kind{"NetMsgMainGainFocus", Shape::NoPayload, 4},
    LinkFuzzPayload::Kind{"NetMsgEditorLostFocus", Shape::NoPayload, 1},
    LinkFuzzPayload::Kind{"NetMsgMainLostFocus", Shape::NoPayload, 1},
    LinkFuzzPayload::Kind{"NetMsgOrthographicProjection", Shape::NoPayload, 3},
    LinkFuzzPayload::Kind{"NetMsgPerspectiveProjection", Shape::NoPayload, 3},
    LinkFuzzPayload::Kind{"NetMsgEditorWindowOpened", Shape::NoPayload, 3},
    LinkFuzzPayload::Kind{"NetMsgEditorWindowClosed", Shape::NoPayload, 3},
    LinkFuzzPayload::Kind{"NetMsgEditorScattererModeSwitched", Shape::ScattererMode, 3},
    LinkFuzzPayload::Kind{"NetMsgUpdateUnit", Shape::Count, 2},
    LinkFuzzPayload::Kind{"NetMsgSetPlaneTexture", Shape::Picture, 2},
    LinkFuzzPayload::Kind{"NetMsgSwitchCameraMode", Shape::FloatList, 1},
    // Runway, antennas and site.
    LinkFuzzPayload::Kind{"NetMsgRunwayHeading", Shape::Floats, 3, "d"},
    LinkFuzzPayload::Kind{"NetMsgRunwayLength", Shape::Floats, 4, "s"},
    LinkFuzzPayload::Kind{"NetMsgRunwayWidth", Shape::Floats, 4, "s"},
    LinkFuzzPayload::Kind{"NetMsgCounterpoise", Shape::Double1, 2},
    LinkFuzzPayload::Kind{"NetMsgMagVar", Shape::Floats, 2, "d"},
    LinkFuzzPayload::Kind{"NetMsgVuGSAntennaPositions", Shape::Floats, 3, "ppppppppp"},
    LinkFuzzPayload::Kind{"NetMsgAntGsArrayRotationDeg", Shape::Floats, 2, "d"},
    LinkFuzzPayload::Kind{"NetMsgAntGsElementPositions", Shape::ElementLists, 3},
    LinkFuzzPayload::Kind{"NetMsgAntGsGlidePathAngle", Shape::Floats, 2, "d"},
    LinkFuzzPayload::Kind{"NetMsgAntGsOffset", Shape::Floats, 3, "p"},
    LinkFuzzPayload::Kind{"NetMsgAntGsSetback", Shape::Floats, 2, "p"},
    LinkFuzzPayload::Kind{"NetMsgAntLocArrayRot", Shape::Floats, 2, "rr"},
    LinkFuzzPayload::Kind{"NetMsgAntLocElementPositions", Shape::ElementLists, 3},
    LinkFuzzPayload::Kind{"NetMsgAntLocMainHeight", Shape::Floats, 3, "ss"},
    LinkFuzzPayload::Kind{"NetMsgAntLocOffset", Shape::Floats, 2, "pp"},
    LinkFuzzPayload::Kind{"NetMsgAntLocSetback", Shape::Floats, 2, "pp"},
    LinkFuzzPayload::Kind{"NetMsgAntVORState", Shape::Floats, 3, "ppspss"},
    LinkFuzzPayload::Kind{"NetMsgDMEPosition", Shape::Floats, 2, "ppp"},
    LinkFuzzPayload::Kind{"NetMsgSetCrsCourseWidth", Shape::Floats, 2, "d"},
    LinkFuzzPayload::Kind{"NetMsgSetPlaneOrigin", Shape::Floats, 2, "pppr"},
    LinkFuzzPayload::Kind{"NetMsgSetPlaneScale", Shape::Floats, 2, "sss"},
    // Flight paths and rays.
    LinkFuzzPayload::Kind{"NetMsgAddFlightPathSegment", Shape::PointFloats, 3},
    LinkFuzzPayload::Kind{"NetMsgClearFlightPathSegments", Shape::NoPayload, 1},
    LinkFuzzPayload::Kind{"NetMsgToggleFlightPathVisibility", Shape::NoPayload, 1},
    LinkFuzzPayload::Kind{"NetMsgGetFlightPathVisibility", Shape::NoPayload, 1},
    LinkFuzzPayload::Kind{"NetMsgReplyGetFlightPathVisibility", Shape::Flag, 1},
    LinkFuzzPayload::Kind{"NetMsgSweepFlightPathReflections", Shape::Floats, 3, "d"},
    LinkFuzzPayload::Kind{"NetMsgClearFlightPathReflections", Shape::NoPayload, 2},
    LinkFuzzPayload::Kind{"NetMsgSetSweepRaysReflectionLimit", Shape::Count, 2},
    LinkFuzzPayload::Kind{"NetMsgUnobstructedRays", Shape::Flag, 1},
    LinkFuzzPayload::Kind{"NetMsgIterationPositions", Shape::IterationGroups, 2},
    // Scatterers, editing and raw objects.
    LinkFuzzPayload::Kind{"NetMsgUpdateInWorldScatterers", Shape::PlateSets, 3},
    LinkFuzzPayload::Kind{"NetMsgUpdateInWorldScatterersAndVORGroundPlanes", Shape::PlateSetsWithGround, 3},
    LinkFuzzPayload::Kind{"NetMsgUpdateInWorldScatterersPolyline", Shape::WireSets, 3},
    LinkFuzzPayload::Kind{"NetMsgUpdateEditableWO", Shape::EditablePlates, 2},
    LinkFuzzPayload::Kind{"NetMsgCurrentScattererSelected", Shape::Index, 2},
    LinkFuzzPayload::Kind{"NetMsgScattererNormals", Shape::Flag, 1},
    LinkFuzzPayload::Kind{"NetMsgAppendEditableWOPolyline", Shape::PointFloats, 2},
    LinkFuzzPayload::Kind{"NetMsgClearEditableWOPolyline", Shape::NoPayload, 1},
    LinkFuzzPayload::Kind{"NetMsgCreateRawWO", Shape::FloatList, 1},
    LinkFuzzPayload::Kind{"NetMsgCreateRawWOPolyLine", Shape::PointFloats, 1},
    // Camera, listing, screenshot; glide-slope terrain.
    LinkFuzzPayload::Kind{"NetMsgMoveCameraToWOviaSLERP", Shape::ObjectName, 2},
    LinkFuzzPayload::Kind{"NetMsgRotateCameraToLookAtWOviaSLERP", Shape::ObjectName, 2},
    LinkFuzzPayload::Kind{"NetMsgMoveCameraToEditableWOSubFace", Shape::Index, 1},
    LinkFuzzPayload::Kind{"NetMsgRotateCameraToEditableWOSubFace", Shape::Index, 1},
    LinkFuzzPayload::Kind{"NetMsgPravikRequestWOListing", Shape::NoPayload, 1},
    LinkFuzzPayload::Kind{"NetMsgPravikRequestWOListingReply", Shape::NameList, 1},
    LinkFuzzPayload::Kind{"NetMsgCaptureScreenshot", Shape::ScreenshotPath, 1},
    LinkFuzzPayload::Kind{"NetMsgVuGSTerrain3D", Shape::Terrain, 2},
    LinkFuzzPayload::Kind{"NetMsgVuGSTerrain2D", Shape::NoPayload, 1},
    // The engine's own.
    LinkFuzzPayload::Kind{"NetMsg", Shape::NoPayload, 1},
    LinkFuzzPayload::Kind{"NetMsgCreateWO", Shape::Floats, 1, "ppp"},
    LinkFuzzPayload::Kind{"NetMsgCreateWOReply", Shape::Index, 1},
};

// ModelType and ScattererMode payloads both draw from these five names through `word`.
constexpr std::array<std::string_view, 5> ModelTypes{"localizer", "glideslope", "vor", "dmep", "dmen"};
constexpr std::array<std::string_view, 10> ObjectNames{
    "Threshold",           "Runway 09 / 27",           "Runway Start End",         "Runway Stop End",
    "Localizer Course Array", "Localizer Clearance Array", "Glideslope Antenna Array", "DME Antenna Array",
    "VOR",                 "Plate Scatterer Set 0"};
// Relative names only: the program runs in the fuzzer's scratch folder.
constexpr std::array<std::string_view, 5> ScreenshotPaths{"", "shot.bmp", "missing/shot.bmp", "shots", "shot"};

// Kept as u32 so `count` can return exactly a limit or one past it without mixed-width arithmetic.
constexpr std::uint32_t maxObjects = static_cast<std::uint32_t>(CatalogLimits::MaxObjects);
constexpr std::uint32_t maxPoints = static_cast<std::uint32_t>(CatalogLimits::MaxPoints);
constexpr std::uint32_t maxPlates = static_cast<std::uint32_t>(CatalogLimits::MaxScattererPlates);
constexpr std::uint32_t maxPictureSide = static_cast<std::uint32_t>(CatalogLimits::MaxPictureSide);

// "%g" keeps six significant digits and prints infinities and NaN as text, so extreme values stay
// readable in the listing.
std::string numberText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Keeps the first 24 bytes. Printable ASCII other than the quote and backslash passes through, and
// every other byte becomes \xNN. A 5000-byte run of 'A' shows as 24 A's followed by ...(5000).
std::string quoted(const std::string& value)
{
    std::string text = "\"";
    for (const unsigned char c : value.substr(0, 24))
    {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
            text += static_cast<char>(c);
        else
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    return text + (value.size() > 24 ? "...(" + std::to_string(value.size()) + ")\"" : "\"");
}

} // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const LinkFuzzPayload::Kind> LinkFuzzPayload::kinds() { return Kinds; }

// A linear search by exact name. An unknown name throws, so a misspelt kind fails at once instead
// of sending something else.
const LinkFuzzPayload::Kind& LinkFuzzPayload::kindNamed(std::string_view name)
{
    for (const Kind& kind : Kinds)
        if (kind.name == name)
            return kind;
    throw std::invalid_argument("no message kind " + std::string(name));
}

// A fresh instance per payload starts with empty bytes and text. Its draws advance the caller's
// generator, so the same seed and the same order of calls give the same bytes.
LinkFuzzPayload::Built LinkFuzzPayload::build(const Kind& kind, LinkFuzzRandom& random, double hostility)
{
    LinkFuzzPayload payload(random, hostility);
    payload.write(kind);
    return {std::move(payload.out), std::move(payload.description)};
}

// Picks one of the 16 patterns uniformly. bit_cast keeps each exact bit pattern, including the
// sign of zero and the NaN payload.
float LinkFuzzPayload::extremeFloat(LinkFuzzRandom& random)
{
    static constexpr std::array<std::uint32_t, 16> bits{
        0x00000000, // 0
        0x80000000, // -0
        0xBF800000, // -1
        0xC3FA0000, // -500
        0x7FC00000, // NaN
        0xFFC00001, // NaN with sign and payload
        0x7F800000, // +inf
        0xFF800000, // -inf
        0x7F7FFFFF, // largest float
        0xFF7FFFFF, // lowest float
        0x00000001, // smallest denormal
        0x00800000, // smallest normal
        0x7149F2CA, // 1e30
        0xF149F2CA, // -1e30
        0x4B800001, // 2^24 + 2, past the last odd integer
        0x7F7FFFFE, // just below the largest
    };
    return std::bit_cast<float>(random.pick(std::span<const std::uint32_t>(bits)));
}

// Most significant byte first: 0x01020304 is written as 01 02 03 04.
void LinkFuzzPayload::u32(std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

void LinkFuzzPayload::f32(float value)
{
    u32(std::bit_cast<std::uint32_t>(value));
}

// The high word goes first, so all eight bytes are big-endian, like the u32 fields.
void LinkFuzzPayload::f64(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    u32(static_cast<std::uint32_t>(bits >> 32));
    u32(static_cast<std::uint32_t>(bits));
}

// The NUL follows the bytes, so an empty string writes one zero byte.
void LinkFuzzPayload::text(const std::string& value)
{
    out.insert(out.end(), value.begin(), value.end());
    out.push_back(0);
    note(quoted(value));
}

// Once the text reaches 160 characters, further tokens are dropped. The token that crosses the
// limit is kept whole and " ..." is added once, because every later call returns at the first
// check.
void LinkFuzzPayload::note(const std::string& token)
{
    constexpr std::size_t longest = 160;
    if (description.size() >= longest)
        return;
    description += (description.empty() ? "" : " ") + token;
    if (description.size() >= longest)
        description += " ...";
}

// Uniform in -3000..3000, or an extreme value with probability `hostility`.
float LinkFuzzPayload::position()
{
    return random.chance(hostility) ? extremeFloat(random) : random.between(-3000, 3000);
}

float LinkFuzzPayload::size()
{
    // exp of a uniform draw in -3..8.5 spreads sizes evenly over magnitudes, from about 0.05 up to
    // about 4900.
    return random.chance(hostility) ? extremeFloat(random) : static_cast<float>(std::exp(random.between(-3, 8.5)));
}

float LinkFuzzPayload::angleDeg()
{
    return random.chance(hostility) ? extremeFloat(random) : random.between(-720, 720);
}

float LinkFuzzPayload::angleRad()
{
    return random.chance(hostility) ? extremeFloat(random) : random.between(-7, 7);
}

// Any letter other than s, d or r, including 'p', gives a position.
float LinkFuzzPayload::ofRole(char role)
{
    switch (role)
    {
    case 's':
        return size();
    case 'd':
        return angleDeg();
    case 'r':
        return angleRad();
    default:
        return position();
    }
}

// One roll picks a bucket. Below 0.84 it returns 0..usual. Below 0.94 it returns usual..min(limit,
// 10·usual+10). Below 0.955 it returns the upper half of the limit, and below 0.97 exactly limit
// or limit+1. The remaining 3% gets a fixed absurd value. Once `out` holds more than 4 MiB the
// roll is 0, so only the first bucket is used. With usual 4 that means 0..4.
std::uint32_t LinkFuzzPayload::count(std::uint32_t usual, std::uint32_t limit)
{
    // Once a payload holds a few MiB, its further lists stay short.
    constexpr std::size_t largePayloadBytes = 4u << 20;
    const double roll = out.size() > largePayloadBytes ? 0 : random.unit();
    if (roll < 0.84)
        return static_cast<std::uint32_t>(random.below(usual + 1ull));
    if (roll < 0.94)
        return random.from(usual, std::min(limit, 10 * usual + 10));
    if (roll < 0.955)
        return random.from(limit / 2, limit);
    if (roll < 0.97)
        return random.chance(0.5) ? limit : limit + 1;
    static constexpr std::array<std::uint32_t, 5> absurd{0xFFFFFFFF, 0x80000000, 0x40000001, 0x15555556, 0x00FFFFFF};
    return random.pick(std::span<const std::uint32_t>(absurd));
}

// Writes the drawn count. It then calls `item` n·itemsPerCount times, unless n·itemsPerCount·4
// bytes would pass 8 MiB. In that case it writes only min(n, usual)·itemsPerCount items. For
// example, n = 0xFFFFFFFF with 3 per count and usual 6 gives 18 items behind a header that
// promises far more.
template <typename Item>
void LinkFuzzPayload::countedList(std::uint32_t usual, std::uint32_t limit, std::uint32_t itemsPerCount, Item item)
{
    const std::uint32_t n = count(usual, limit);
    u32(n);
    note("n=" + std::to_string(n));
    // A count past anything worth sending promises more than the payload holds.
    constexpr std::uint64_t mostBytes = 8u << 20;
    const std::uint64_t written = std::uint64_t{n} * itemsPerCount * 4 > mostBytes ? std::min(n, usual) : n;
    for (std::uint64_t i = 0; i < written * itemsPerCount; ++i)
        item();
}

// Each value is both written and noted, unlike the items of counted lists, which are only written.
void LinkFuzzPayload::floats(std::uint32_t n)
{
    for (std::uint32_t i = 0; i < n; ++i)
    {
        const float value = position();
        f32(value);
        note(numberText(value));
    }
}

// In 90% of cases an index in 0..within+1, so up to two past the last valid one. Otherwise any
// 32-bit value.
void LinkFuzzPayload::indexList(std::uint32_t within)
{
    countedList(4, maxPoints, 1, [&] {
        const std::uint32_t index =
            random.chance(0.9) ? static_cast<std::uint32_t>(random.below(within + 2ull)) : static_cast<std::uint32_t>(random.next());
        u32(index);
    });
}

// In 85% of cases one of the usual names. Otherwise one of five odd strings: empty, a fixed short
// name, 4096..8191 'A's, a fixed string with escaped high bytes, or 1..40 random bytes in 1..255.
void LinkFuzzPayload::word(std::span<const std::string_view> usual)
{
    if (random.chance(0.85))
    {
        text(std::string(random.pick(usual)));
        return;
    }
    switch (random.below(5))
    {
    case 0:
        text("");
        break;
    case 1:
        text("DME P");
        break;
    case 2:
        text(std::string(4096 + random.below(4096), 'A'));
        break;
    case 3:
        text("Pist\xC3\xA9 \xE9\xFF");
        break;
    default:
    {
        // No byte is zero, so the string written by `text` is never cut short by an inner NUL.
        std::string junk(1 + random.below(40), ' ');
        for (char& c : junk)
            c = static_cast<char>(1 + random.below(255));
        text(junk);
    }
    }
}

// Width and height are drawn separately. The pixel data repeats the four bytes of one random
// colour, lowest byte first. A 16 x 16 picture sends 1024 bytes. Above 16 MiB of pixels, at most
// 4096 bytes follow the header.
void LinkFuzzPayload::picture()
{
    const std::uint32_t width = count(16, maxPictureSide);
    const std::uint32_t height = count(16, maxPictureSide);
    u32(width);
    u32(height);
    note(std::to_string(width) + " x " + std::to_string(height));
    const std::uint64_t bytes = std::uint64_t{width} * height * 4;
    // Past one frame's 64 MiB only a few rows are sent.
    const std::uint64_t sent = bytes <= (std::uint64_t{16} << 20) ? bytes : std::min<std::uint64_t>(bytes, 4096);
    const auto colour = static_cast<std::uint32_t>(random.next());
    for (std::uint64_t i = 0; i < sent; ++i)
        out.push_back(static_cast<unsigned char>(colour >> (8 * (i % 4))));
}

// Writes a grid of x, y, height triples, 30 apart and starting at -500. With 12 columns, point 13
// is column 1, row 1: x = y = -470. Heights are in -20..80 or extreme. Grids above 2·maxPoints
// send only 64 points. The cols == 0 guard keeps the modulo and division defined.
void LinkFuzzPayload::terrain()
{
    const std::uint32_t rows = count(12, maxPoints);
    const std::uint32_t cols = count(12, maxPoints);
    u32(rows);
    u32(cols);
    note(std::to_string(rows) + " x " + std::to_string(cols));
    const std::uint64_t points = std::uint64_t{rows} * cols;
    const std::uint64_t sent = points <= 2ull * maxPoints ? points : std::min<std::uint64_t>(points, 64);
    for (std::uint64_t i = 0; i < sent; ++i)
    {
        f32(static_cast<float>(i % (cols == 0 ? 1 : cols)) * 30 - 500);
        f32(static_cast<float>(i / (cols == 0 ? 1 : cols)) * 30 - 500);
        f32(random.chance(hostility) ? extremeFloat(random) : random.between(-20, 80));
    }
}

// First a highlighted index of 0..5, then a counted list of groups. Each group holds a float
// count, the floats, and three counted lists: degrees first, then two lists of sizes. The float
// count is 3 per position in 95% of cases and one more otherwise. Past 3·maxPoints only 18 floats
// follow.
void LinkFuzzPayload::iterationGroups()
{
    const auto highlighted = static_cast<std::uint32_t>(random.below(6));
    u32(highlighted);
    note("highlight " + std::to_string(highlighted));
    countedList(3, maxObjects, 1, [&] {
        // Position floats mostly whole points; the editor may send a stray one.
        const std::uint32_t positions = count(6, maxObjects);
        const std::uint32_t floatCount = random.chance(0.95) ? positions * 3 : positions * 3 + 1;
        u32(floatCount);
        note("m=" + std::to_string(floatCount));
        const std::uint64_t sent = floatCount <= 3ull * maxPoints ? floatCount : 18;
        for (std::uint64_t i = 0; i < sent; ++i)
            f32(position());
        for (int list = 0; list < 3; ++list)
            countedList(3, maxObjects, 1, [&] { f32(list == 0 ? angleDeg() : size()); });
    });
}

// Each set writes its plate count, the plates and three index lists, and a final index list runs
// over the sets. Counts past twice the limit write only 4 sets or 6 plates. The index lists still
// range over the declared count, not over what was sent.
void LinkFuzzPayload::plateSets(std::uint32_t floatsPerPlate)
{
    const std::uint32_t scatterers = count(4, maxObjects);
    u32(scatterers);
    note("N=" + std::to_string(scatterers));
    const std::uint32_t sentScatterers = scatterers <= 2 * maxObjects ? scatterers : 4;
    for (std::uint32_t s = 0; s < sentScatterers; ++s)
    {
        const std::uint32_t plates = count(6, maxPlates);
        u32(plates);
        note("q=" + std::to_string(plates));
        const std::uint32_t sentPlates = plates <= 2 * maxPlates ? plates : 6;
        // A plate is a rectangle standing somewhere about the site, or any four points.
        for (std::uint32_t p = 0; p < sentPlates; ++p)
        {
            // Corners (x,y,0), (x+w,y,0), (x+w,y,h), (x,y,h) make a rectangle upright in the plane
            // of constant y. Each of the 12 floats may then turn extreme on its own.
            const float x = position(), y = position(), w = size(), h = size();
            const float corners[12] = {x, y, 0, x + w, y, 0, x + w, y, h, x, y, h};
            for (const float c : corners)
                f32(random.chance(hostility) ? extremeFloat(random) : c);
            // The ground variant adds a 13th float in -5..5 to each plate.
            if (floatsPerPlate == 13)
                f32(random.chance(hostility) ? extremeFloat(random) : random.between(-5, 5));
        }
        for (int list = 0; list < 3; ++list)
            indexList(plates);
    }
    indexList(scatterers);
}

// A counted list of wires, each with a segment count and 6 floats per segment. A count past
// maxPoints sends 5 segments' worth, which is 30 floats.
void LinkFuzzPayload::wireSets()
{
    countedList(4, maxObjects, 1, [&] {
        const std::uint32_t segments = count(5, maxPoints / 2);
        u32(segments);
        note("n=" + std::to_string(segments));
        const std::uint64_t sent = segments <= maxPoints ? segments : 5;
        for (std::uint64_t i = 0; i < sent * 6; ++i)
            f32(position());
    });
}

// In 80% of cases the float count is rounded down to whole 12-float plates (50 becomes 48).
// Otherwise it may leave a partial plate. Past 6·maxPoints only 24 floats follow. Four index lists
// then range over floatCount/12 plates.
void LinkFuzzPayload::editablePlates()
{
    const std::uint32_t n = count(48, 3 * maxPoints);
    const std::uint32_t floatCount = random.chance(0.8) ? n - n % 12 : n;
    u32(floatCount);
    note("n=" + std::to_string(floatCount));
    const std::uint64_t sent = floatCount <= 6ull * maxPoints ? floatCount : 24;
    for (std::uint64_t i = 0; i < sent; ++i)
        f32(position());
    for (int list = 0; list < 4; ++list)
        indexList(floatCount / 12);
}

// The Shape alone decides the layout. The kind's name is never written here, only its fields.
void LinkFuzzPayload::write(const Kind& kind)
{
    const auto noted = [this](float value) {
        f32(value);
        note(numberText(value));
    };
    switch (kind.shape)
    {
    case Shape::NoPayload:
        break;
    case Shape::Floats:
        for (const char role : kind.floats)
            noted(ofRole(role));
        break;
    // Extreme values are widened from float, so even the extreme doubles are ones a float can
    // hold.
    case Shape::Double1:
    {
        const double value = random.chance(hostility) ? static_cast<double>(extremeFloat(random))
                                                       : static_cast<double>(random.between(1, 300));
        f64(value);
        note(numberText(value));
        break;
    }
    // In 80% of cases a Flag is 0..1 and an Index is 0..11. Otherwise the value comes from the
    // shared odd list.
    case Shape::Flag:
    case Shape::Index:
    {
        static constexpr std::array<std::uint32_t, 4> odd{0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 5000};
        const std::uint32_t value =
            random.chance(0.8) ? static_cast<std::uint32_t>(random.below(kind.shape == Shape::Flag ? 2 : 12))
                               : random.pick(std::span<const std::uint32_t>(odd));
        u32(value);
        note(std::to_string(value));
        break;
    }
    // In 85% of cases 0..20. The odd values include 16 and 17.
    case Shape::Count:
    {
        static constexpr std::array<std::uint32_t, 5> odd{0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 16, 17};
        const std::uint32_t value = random.chance(0.85) ? static_cast<std::uint32_t>(random.below(21))
                                                        : random.pick(std::span<const std::uint32_t>(odd));
        u32(value);
        note(std::to_string(value));
        break;
    }
    // Two lists of elements, each element three floats in -30..30.
    case Shape::ElementLists:
        for (int list = 0; list < 2; ++list)
            countedList(6, maxObjects, 3, [&] { f32(random.chance(hostility) ? extremeFloat(random) : random.between(-30, 30)); });
        break;
    case Shape::FloatList:
        countedList(48, 3 * maxPoints, 1, [&] { f32(position()); });
        break;
    // The float count is 3 per point in 93% of cases. Otherwise 1 or 2 floats are added, so it is
    // not a multiple of 3. Past 6·maxPoints only 9 floats follow.
    case Shape::PointFloats:
    {
        const std::uint32_t points = count(20, maxPoints);
        const std::uint32_t n = random.chance(0.93) ? points * 3 : points * 3 + 1 + static_cast<std::uint32_t>(random.below(2));
        u32(n);
        note("n=" + std::to_string(n));
        floats(n <= 6ull * maxPoints ? n : 9);
        break;
    }
    case Shape::Picture:
        picture();
        break;
    case Shape::Terrain:
        terrain();
        break;
    case Shape::IterationGroups:
        iterationGroups();
        break;
    case Shape::PlateSets:
        plateSets(12);
        break;
    case Shape::PlateSetsWithGround:
        plateSets(13);
        break;
    case Shape::WireSets:
        wireSets();
        break;
    case Shape::EditablePlates:
        editablePlates();
        break;
    case Shape::NameList:
        countedList(4, maxObjects, 1, [&] { word(ObjectNames); });
        break;
    case Shape::ModelType:
    case Shape::ScattererMode:
        word(ModelTypes);
        break;
    case Shape::ObjectName:
        word(ObjectNames);
        break;
    // Paths come only from the fixed list, never from `word`'s odd strings. The list includes an
    // empty path and one inside a folder that is missing.
    case Shape::ScreenshotPath:
        text(std::string(random.pick(std::span<const std::string_view>(ScreenshotPaths))));
        break;
    }
}

} // namespace Kelm
