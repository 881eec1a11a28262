#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Kelm
{

// The OpenGL version a "glContextVersion" text asks for: its first "digits.digits", blanks and other
// text around it allowed.
struct GLContextVersion
{
    int major = 2;
    int minor = 1;
};
std::optional<GLContextVersion> findGLContextVersion(std::string_view text);

// What a configuration key that holds a number may take from "kelm.conf" or the command line; a
// value outside it is refused there and the key keeps what it had. The table of every such key, with
// the reason for each range, is in the source file.
struct ConfigurationValueRange
{
    enum class Kind
    {
        WholeNumber, // an int: optional "-" and digits
        Number,      // a finite float
        SeedSource,  // "SDL_CLOCK", or leading digits of an unsigned 32-bit number
        GLVersion,   // a released OpenGL version, found as the readers find it
    };

    std::string_view key;
    Kind kind;
    // Lowest is the type's own lowest where the reader gives every low value one meaning.
    double minimum;
    double maximum;
    bool zeroRefused = false;

    // The text the key takes: the value without the blanks around it. Empty when it is refused.
    std::optional<std::string> accept(std::string_view text) const;
    // What the key takes, in words, e.g. "a whole number from 0 to 65535".
    std::string describe() const;
};

std::span<const ConfigurationValueRange> configurationValueRanges();
// Null for a key that does not hold a number.
const ConfigurationValueRange* findConfigurationValueRange(std::string_view key);

} // namespace Kelm
