/*
 * Builds one sequence of link steps from a seed. `generate` rolls each step's kind and connection,
 * and the step builders draw a catalog payload, sometimes damage it, wrap it in an 8-byte header
 * and describe it in one text line. All choices come from the one `LinkFuzzRandom` made from the
 * seed, in call order. Adding, removing or reordering a draw in any helper therefore changes every
 * later step a given seed produces.
 */
#include "tools/LinkFuzzSequence.h"

#include "net/NetMsgID.h"
#include "tools/LinkFuzzPayload.h"
#include "tools/LinkFuzzRandom.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace Kelm
{
namespace
{

using Bytes = std::vector<unsigned char>;

// 64 MiB. `connectionEndingStep` promises a length above it, so that header alone is a step marked
// as ending the connection.
constexpr std::uint32_t OneFrameLimitBytes = 64u << 20;

// Writes the four bytes most significant first, so 0x01020304 becomes 01 02 03 04.
void appendWord(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

// The header is the type code then the payload length, each as a big-endian word; the length is
// cast to 32 bits.
Bytes framed(std::uint32_t typeCode, const Bytes& payload)
{
    Bytes frame;
    frame.reserve(8 + payload.size());
    appendWord(frame, typeCode);
    appendWord(frame, static_cast<std::uint32_t>(payload.size()));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

// Up to `most` bytes from `from` as space-separated uppercase pairs, with " ..." when more follow.
// For example, {0A, FF} from 0 gives "0A FF"; a `from` past the end gives an empty string.
std::string hexOf(const Bytes& bytes, std::size_t from, std::size_t most)
{
    std::string text;
    char digits[4];
    for (std::size_t i = from; i < std::min(bytes.size(), from + most); ++i)
    {
        std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
        text += (i == from ? "" : " ") + std::string(digits);
    }
    return bytes.size() > from + most ? text + " ..." : text;
}

// Walks the kinds subtracting weights until the roll falls inside one. With weights 3 and 1, a
// roll of 3 passes the first (3 - 3 = 0) and picks the second.
const LinkFuzzPayload::Kind& weightedKind(LinkFuzzRandom& random)
{
    unsigned total = 0;
    for (const auto& kind : LinkFuzzPayload::kinds())
        total += kind.weight;
    auto roll = static_cast<unsigned>(random.below(total));
    for (const auto& kind : LinkFuzzPayload::kinds())
    {
        if (roll < kind.weight)
            return kind;
        roll -= kind.weight;
    }
    return LinkFuzzPayload::kinds().front();
}

// Most messages are what an editor sends; some carry a few hostile values, a few mostly those.
double hostility(LinkFuzzRandom& random)
{
    const double roll = random.unit();
    // 55% none, 30% 0.05, 12% 0.3, 3% fully hostile.
    return roll < 0.55 ? 0 : roll < 0.85 ? 0.05 : roll < 0.97 ? 0.3 : 1;
}

// Cut short, padded, bytes changed, emptied, or left as built; returns what was done.
std::string damage(Bytes& payload, LinkFuzzRandom& random)
{
    // 80% untouched, 7% cut, 6% padded, 4% bytes changed, 3% emptied. A change roll on an empty
    // payload falls through to emptied.
    const double roll = random.unit();
    if (roll < 0.80)
        return "";
    const std::size_t built = payload.size();
    if (roll < 0.87)
    {
        // `below(built)` is at most built - 1, so a non-empty payload always gets shorter,
        // possibly to nothing.
        payload.resize(built == 0 ? 0 : random.below(built));
        return " [cut from " + std::to_string(built) + "]";
    }
    if (roll < 0.93)
    {
        // The rare 65536-byte pad makes the frame too big for `frameStep` to split and gets cut
        // back in `datagramStep`.
        const std::size_t extra = random.chance(0.05) ? 65536 : 1 + random.below(64);
        for (std::size_t i = 0; i < extra; ++i)
            payload.push_back(static_cast<unsigned char>(random.next()));
        return " [padded by " + std::to_string(extra) + "]";
    }
    if (roll < 0.97 && built > 0)
    {
        const auto changes = 1 + random.below(4);
        // Indices are drawn independently, so two changes can hit the same byte.
        for (std::uint64_t i = 0; i < changes; ++i)
            payload[random.below(built)] = static_cast<unsigned char>(random.next());
        return " [" + std::to_string(changes) + " bytes changed]";
    }
    payload.clear();
    return " [emptied from " + std::to_string(built) + "]";
}

// The class name a generic frame carries, now and then one that is not registered.
std::string genericName(const LinkFuzzPayload::Kind& kind, LinkFuzzRandom& random)
{
    // Includes the empty name, which still gets its terminating zero in `catalogFrame`.
    static constexpr std::array<std::string_view, 4> odd{"NetMsgNoSuchClass", "NetMsgGeneric", "netmsgrunwaywidth", ""};
    return random.chance(0.9) ? std::string(kind.name) : std::string(random.pick(std::span<const std::string_view>(odd)));
}

struct Frame
{
    Bytes bytes;
    std::string text;
};

Frame catalogFrame(LinkFuzzRandom& random)
{
    const LinkFuzzPayload::Kind& kind = weightedKind(random);
    const double hostile = hostility(random);
    LinkFuzzPayload::Built built = LinkFuzzPayload::build(kind, random, hostile);
    const std::string damaged = damage(built.bytes, random);
    std::string text = std::string(kind.name) + damaged;
    // 96% of frames go under their own kind's type code. The rest are wrapped in a generic frame:
    // the name, a zero byte, then the built payload.
    if (!random.chance(0.04))
    {
        Frame frame{framed(computeNetMsgID(kind.name), built.bytes), {}};
        // The hex starts at offset 8 to skip the header and show the first 16 payload bytes.
        frame.text = text + " " + std::to_string(built.bytes.size()) + " bytes: " + built.text + " {" +
                     hexOf(frame.bytes, 8, 16) + "}";
        return frame;
    }
    const std::string name = genericName(kind, random);
    Bytes payload(name.begin(), name.end());
    payload.push_back(0);
    payload.insert(payload.end(), built.bytes.begin(), built.bytes.end());
    return {framed(NetMsgGenericID, payload),
            "NetMsgGeneric naming \"" + name + "\" around " + text + " " + std::to_string(built.bytes.size()) +
                " bytes: " + built.text};
}

std::string connectionText(int connection) { return "tcp " + std::to_string(connection) + ": "; }

LinkFuzzStep frameStep(LinkFuzzRandom& random, int connection)
{
    Frame frame = catalogFrame(random);
    LinkFuzzStep step;
    step.connection = connection;
    if (frame.bytes.size() < 65536 && random.chance(0.02))
    {
        step.action = LinkFuzzStep::Action::SplitFrame;
        frame.text += " (in pieces)";
    }
    step.text = connectionText(connection) + frame.text;
    step.bytes = std::move(frame.bytes);
    return step;
}

// A frame the program cannot take: the connection is gone after it.
LinkFuzzStep connectionEndingStep(LinkFuzzRandom& random, int connection)
{
    LinkFuzzStep step;
    step.connection = connection;
    step.endsConnection = true;
    // Thirds: a type code without a class, an oversized length header, or a catalog frame cut
    // short.
    const auto roll = random.below(3);
    if (roll == 0)
    {
        const auto typeCode = static_cast<std::uint32_t>(random.next()) | 0x10u;
        step.bytes = framed(typeCode, Bytes(random.below(16), 0x55));
        step.text = connectionText(connection) + "type code " + std::to_string(typeCode) + " of no class";
    }
    else if (roll == 1)
    {
        // The promise lies between the limit + 1 and 0x04000000 + 0xF0000000 = 0xF4000000, so it
        // stays within 32 bits. The trailing word 3 begins a payload that never arrives.
        const std::uint32_t promised = OneFrameLimitBytes + 1 + static_cast<std::uint32_t>(random.below(0xF0000000u));
        appendWord(step.bytes, computeNetMsgID("NetMsgCreateRawWOPolyLine"));
        appendWord(step.bytes, promised);
        appendWord(step.bytes, 3);
        step.text = connectionText(connection) + "NetMsgCreateRawWOPolyLine header promising " +
                    std::to_string(promised) + " bytes, past one frame's limit";
    }
    else
    {
        Frame frame = catalogFrame(random);
        // A frame is at least its 8-byte header, so `kept` lies between 1 and size - 1 and at
        // least one byte is always dropped. The text is built before the resize so it can report
        // the full size.
        const std::size_t kept = 1 + random.below(frame.bytes.size() - 1);
        step.text = connectionText(connection) + frame.text + ", cut after " + std::to_string(kept) + " of " +
                    std::to_string(frame.bytes.size()) + " bytes and the connection ended";
        frame.bytes.resize(kept);
        step.bytes = std::move(frame.bytes);
    }
    return step;
}

LinkFuzzStep datagramStep(LinkFuzzRandom& random)
{
    LinkFuzzStep step;
    step.action = LinkFuzzStep::Action::Datagram;
    // 10% are runts shorter than the 8-byte header, 10% carry two frames back to back, and the
    // rest carry one.
    const auto roll = random.below(10);
    if (roll == 0)
    {
        step.bytes.resize(random.below(8), 0x42);
        step.text = "udp: " + std::to_string(step.bytes.size()) + " bytes, less than a header";
        return step;
    }
    Frame frame = catalogFrame(random);
    step.text = "udp: " + frame.text;
    if (roll == 1)
    {
        const Frame second = catalogFrame(random);
        frame.bytes.insert(frame.bytes.end(), second.bytes.begin(), second.bytes.end());
        step.text += ", then " + second.text;
    }
    // One datagram on the loopback holds at most 65507 bytes.
    if (frame.bytes.size() > 65507)
    {
        frame.bytes.resize(65507);
        step.text += ", cut to one datagram";
    }
    step.bytes = std::move(frame.bytes);
    return step;
}

// The editor saves its deck, then sends its save message: the program runs the ILS library on it.
LinkFuzzStep saveStep(LinkFuzzRandom& random, int connection)
{
    LinkFuzzStep step;
    step.action = LinkFuzzStep::Action::Save;
    step.connection = connection;
    step.deck = LinkFuzzDeck::scatterers(random);
    // The save message has an empty payload; the deck travels through the work folder instead.
    step.bytes = framed(computeNetMsgID("NetMsgOnSave"), {});
    step.text = connectionText(connection) + "NetMsgOnSave after saving the deck with " + step.deck.text;
    return step;
}

} // namespace

std::vector<LinkFuzzStep> LinkFuzzSequence::generate(std::uint64_t seed)
{
    LinkFuzzRandom random(seed);
    // Between 10 and 159 steps.
    const auto length = 10 + random.below(150);
    std::vector<LinkFuzzStep> steps;
    steps.reserve(length);
    for (std::uint64_t i = 0; i < length; ++i)
    {
        const double roll = random.unit();
        // The same roll picks both the connection and the action. Rolls under 0.7 are always frame
        // steps on connection 0. Every other action draws its connection from all three, 0
        // included.
        const int connection = roll < 0.7 ? 0 : static_cast<int>(random.below(Connections));
        // Shares: frames 81.5%, saves 0.5%, datagrams 4%, connection-ending frames 3%, close or
        // reset 3%, pauses 8%.
        if (roll < 0.815)
            steps.push_back(frameStep(random, connection));
        else if (roll < 0.82)
            steps.push_back(saveStep(random, connection));
        else if (roll < 0.86)
            steps.push_back(datagramStep(random));
        else if (roll < 0.89)
            steps.push_back(connectionEndingStep(random, connection));
        else if (roll < 0.92)
        {
            LinkFuzzStep step;
            step.action = random.chance(0.5) ? LinkFuzzStep::Action::Close : LinkFuzzStep::Action::Reset;
            step.connection = connection;
            step.text = connectionText(connection) + (step.action == LinkFuzzStep::Action::Close ? "close" : "reset");
            steps.push_back(std::move(step));
        }
        else
        {
            LinkFuzzStep step;
            step.action = LinkFuzzStep::Action::Pause;
            // 1 to 60 ms.
            step.pauseMilliseconds = 1 + static_cast<unsigned>(random.below(60));
            step.text = "pause " + std::to_string(step.pauseMilliseconds) + " ms";
            steps.push_back(std::move(step));
        }
    }
    return steps;
}

} // namespace Kelm
