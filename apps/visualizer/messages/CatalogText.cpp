/*
 * Builds the catalog messages' text pieces and writes whole texts to standard output in one
 * flushed write, so that a block printed from the network thread stays in one piece.
 */
#include "messages/CatalogText.h"

#include "net/NetMsg.h"

#include <cstdio>
#include <iostream>

namespace Kelm
{

std::string floatText(double value)
{
    char text[32];
    // A 32-byte buffer is ample for "%g": 12.5 prints as 12.5, and 123456792 prints as
    // 1.23457e+08.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string signedText(std::uint32_t value) { return std::to_string(static_cast<std::int32_t>(value)); }

std::string pointText(const Vector& p) { return p.toStringWithPrecision(3); }

std::string pointLines(const std::vector<float>& xyz)
{
    std::string lines;
    // The bound i + 3 <= size skips a partial point, so 7 floats print two lines.
    for (std::size_t i = 0; i + 3 <= xyz.size(); i += 3)
        lines += pointText(Vector(xyz[i], xyz[i + 1], xyz[i + 2])) + "\n";
    return lines;
}

std::string payloadLine(std::string_view value) { return "   Payload: " + std::string(value) + "...\n"; }

void printTextForm(const NetMsg& msg) { printAtOnce(msg.toString() + "\n"); }

void printAtOnce(const std::string& text) { std::cout << text << std::flush; }

} // namespace Kelm
