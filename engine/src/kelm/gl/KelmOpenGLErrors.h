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
// The same with the caller's file and line, put into words only when there is an error to print.
std::size_t printOpenGLErrors(int tag, const WO* wo,
                              const std::source_location& caller = std::source_location::current());

// "file:line" of the caller, the location text the error lines carry.
std::string glErrorLocation(const std::source_location& caller = std::source_location::current());

} // namespace Kelm
