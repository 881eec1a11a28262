#pragma once

#include "math/VectorT.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kelm
{

class NetMsg;

// Pieces of the catalog messages' text forms.

// As printf "%g" prints it: six significant digits, trailing zeros dropped.
std::string floatText(double value);
// A u32 that the editor means as a signed value.
std::string signedText(std::uint32_t value);
// "(x, y, z)" with three decimals.
std::string pointText(const Vector& p);
// One point text and a newline per three floats.
std::string pointLines(const std::vector<float>& xyz);
// "   Payload: ", the value, "...\n".
std::string payloadLine(std::string_view value);

// The text form and the newline that leaves an empty line after it, written at once so that
// it does not tear with output of the other thread.
void printTextForm(const NetMsg& msg);
// Readers print on the network thread: one write per call.
void printAtOnce(const std::string& text);

} // namespace Kelm
