#pragma once

// The decks the link fuzzer saves as the editor does before its save message: the lab's template deck
// with plates and wires of a building's or a power line's size before its EN line, in any of the
// deck's units, now and then with an end on an antenna element or a millimetre, a centimetre, a tenth
// of a wavelength or a wavelength from one, and with either line end.

#include "tools/LinkFuzzRandom.h"

#include <string>

namespace Kelm
{

class LinkFuzzDeck
{
public:
    struct Saved
    {
        // SP and SW commands, each line ended by a line feed.
        std::string commands;
        bool crlf = false;
        // A short text of what was saved, for the fuzzer's listing.
        std::string text;
    };

    static Saved scatterers(LinkFuzzRandom& random);

    // The template deck with the commands before its last EN line, every line ended as saved.
    static std::string deck(const std::string& templateDeck, const Saved& saved);
};

} // namespace Kelm
