#pragma once

// One sequence of what a hostile or faulty editor does on the link, made from a seed alone: frames
// of every message kind on up to three TCP connections, mode switches mixed with scene messages,
// payloads cut short, padded or with bytes changed, generic frames, frames split over many writes,
// datagrams, type codes without a class, headers that promise more than one frame may hold,
// frames left unfinished when the connection goes, closes, resets and pauses, and saves of the
// editor's deck with its save message.

#include "tools/LinkFuzzDeck.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kelm
{

struct LinkFuzzStep
{
    enum class Action
    {
        Frame,      // the bytes on a TCP connection (opened first when it is not)
        SplitFrame, // the same, in a few writes with pauses between them
        Datagram,   // the bytes as one UDP datagram
        Close,      // the connection ends in order
        Reset,      // the connection ends with a reset
        Pause,      // nothing for a few milliseconds
        Save,       // the deck written where the editor saves it, then the bytes (the save message) as a Frame
    };

    Action action = Action::Frame;
    int connection = 0;
    std::vector<unsigned char> bytes;
    // The program closes the connection on these bytes, or the fuzzer ends it after them.
    bool endsConnection = false;
    unsigned pauseMilliseconds = 0;
    LinkFuzzDeck::Saved deck;
    // One line for the listing of what was sent.
    std::string text;
};

class LinkFuzzSequence
{
public:
    static constexpr int Connections = 3;

    static std::vector<LinkFuzzStep> generate(std::uint64_t seed);
};

} // namespace Kelm
