#pragma once

// A valid Wavefront OBJ that the import library reads in a moment and then triangulates for long, in
// one step that nothing interrupts: three positions and one face whose corners go round them again
// and again. The time grows faster than the corners: 20,000 take about a second, 200,000 over a
// minute. Written as users' files come: a comment and Windows line ends.

#include <fstream>
#include <string>

namespace Kelm::test
{

// With a material library, its material "skin" is the face's. False when the file cannot be written.
inline bool writeSlowPolygonObj(const std::string& path, long corners, const std::string& materialLibrary = "")
{
    std::ofstream out(path, std::ios::binary);
    out << "# One face of " << corners << " corners around three positions\r\n";
    if (!materialLibrary.empty())
        out << "mtllib " << materialLibrary << "\r\nusemtl skin\r\n";
    out << "v -0.5 0 0.5\r\nv 0.5 0 0.5\r\nv 0.5 0 -0.5\r\nf";
    for (long corner = 0; corner < corners; ++corner)
        out << ' ' << corner % 3 + 1;
    out << "\r\n";
    out.close();
    return !out.fail();
}

} // namespace Kelm::test
