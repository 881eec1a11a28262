/*
 * Converts byte colours to floats and maps channel indices 0 to 3 onto r, g, b and a. Any other
 * index aborts after printing a message that names the call's location.
 */
#include "gl/kelmColor4f.h"

#include "gl/KelmOpenGLErrors.h"
#include "gl/kelmColor4ub.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <source_location>

namespace Kelm
{

namespace
{

// The defaulted argument captures the line of the call inside operator[], and the message names
// that line.
[[noreturn]] void abortOnBadChannel(const std::source_location& caller = std::source_location::current())
{
    std::cout << "ERROR: " << glErrorLocation(caller)
              << "kelmColor4f::operator[] - index out of bounds (not 0,1,2,3)... Fix this call... Now going to "
                 "std::abort().";
    // Both streams are flushed before abort, which does not flush them, so the message is not
    // lost.
    std::cout.flush();
    std::fflush(stdout);
    std::abort();
}

} // namespace

kelmColor4f::kelmColor4f(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha)
    : r(static_cast<float>(red) / 255.0f), g(static_cast<float>(green) / 255.0f),
      b(static_cast<float>(blue) / 255.0f), a(static_cast<float>(alpha) / 255.0f)
{
}

kelmColor4f::kelmColor4f(const kelmColor4ub& bytes) : kelmColor4f(bytes.r, bytes.g, bytes.b, bytes.a) {}

float& kelmColor4f::operator[](std::size_t index)
{
    switch (index)
    {
    case 0: return r;
    case 1: return g;
    case 2: return b;
    case 3: return a;
    default: abortOnBadChannel();
    }
}

// Reuses the non-const switch; the cast only lets it read.
float kelmColor4f::operator[](std::size_t index) const { return const_cast<kelmColor4f&>(*this)[index]; }

} // namespace Kelm
