#pragma once
// The lab's template deck as the editor saves it (both arrays, an approach,
// one scatterer before EN, a Windows editor's line ends), and the plate and
// wire that the tests and the benchmark move up to its element E1 (0, -5, 8).
#include <string>

namespace fenwave::test {

// The approach's points lie `step` ft apart from 3000 ft out: "100" gives the
// template's 31 points.
inline std::string labDeck(const std::string& scatterer, const std::string& step = "100")
{
    std::string deck = "SY\nL C A G\n110.1 8\n"
                       "CO\n2 F M D\n0 0 0 0\nE1    0 -5 8 1 0 0.5 0\nE2    0 5 8 1 0 0.5 180\nF 0\n"
                       "CL\n1 F M D\n-20 0 0 0\nE1    0 0 8 1 0 0.5 90\nD 0\n"
                       "FP\nA F K F\n0 0 0\n3000 0 -" + step + " 0 3 2000 50\n140\n"
                       "CM the scatterer the editor placed\n" +
                       scatterer + "EN\n";
    std::string crlf;
    for (const char c : deck)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

// A plate and a wire 100 ft long along x at y, beside E1 on the side away from
// the arrays, -5 - y ft from it: the plate's end 2 and the wire's end 1 are
// nearest. The plate reflects towards the arrays.
inline std::string plateAlong(const std::string& y)
{
    return "SP\nF 0 0 1\n100 " + y + " 0 " + y + " 8 20 0\n";
}

inline std::string wireAlong(const std::string& y)
{
    return "SW\nF 0 0\n0 " + y + " 100 " + y + " 8 8 0.02\n";
}

} // namespace fenwave::test
