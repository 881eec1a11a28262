#pragma once

#include <cstddef>
#include <source_location>
#include <string>

namespace Kelm
{

class WO;

// Drains the OpenGL error queue, one line per error; returns how many were printed.
std::size_t printOpenGLErrors(int tag, const WO* wo, const std::string& location);
std::size_t printOpenGLErrors(const std::string& location);

// "file:line" of the caller, the location text the error lines carry.
std::string glErrorLocation(const std::source_location& caller = std::source_location::current());

} // namespace Kelm
