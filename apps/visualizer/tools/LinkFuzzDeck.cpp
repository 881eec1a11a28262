#include "tools/LinkFuzzDeck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <span>
#include <string_view>

namespace Kelm
{
namespace
{

// The template deck's elements, in feet: the course array's two and the clearance array's one.
constexpr std::array<std::array<double, 3>, 3> kElements{{{0, -5, 8}, {0, 5, 8}, {-20, 0, 8}}};
// Touching, a millimetre, a centimetre, a tenth of the course wavelength and the wavelength, in feet.
constexpr std::array<double, 5> kNearDistances{0, 0.00328084, 0.0328084, 0.8933, 8.933};

struct Units
{
    char letter;
    double feet; // feet per unit
};
constexpr std::array<Units, 4> kUnits{{{'F', 1.0}, {'M', 3.280839895013123}, {'I', 1.0 / 12}, {'W', 8.93311}}};

struct Point
{
    double x, y, z;
};

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// The first end: on or near an element, or anywhere ahead of the arrays and beside the runway.
Point firstEnd(LinkFuzzRandom& random, std::string& where)
{
    if (random.chance(0.6))
    {
        where = "away from the elements";
        return {random.between(-200, 3000), random.between(-500, 500), random.between(0, 40)};
    }
    const auto& element = kElements[random.below(kElements.size())];
    const double distance = kNearDistances[random.below(kNearDistances.size())];
    const double bearing = random.between(0, 2 * 3.141592653589793);
    where = number(distance) + " ft from an element";
    return {element[0] + distance * std::cos(bearing), element[1] + distance * std::sin(bearing), element[2]};
}

Point secondEnd(LinkFuzzRandom& random, const Point& first, double shortest, double longest)
{
    const double bearing = random.between(0, 2 * 3.141592653589793);
    const double length = random.between(shortest, longest);
    return {first.x + length * std::cos(bearing), first.y + length * std::sin(bearing), first.z};
}

// Sign 0 adds, 1 subtracts, 2 skips the scatterer.
unsigned signCode(LinkFuzzRandom& random) { return random.chance(0.75) ? 0 : random.chance(0.6) ? 1 : 2; }

// Every value is drawn into a name of its own first: the order in which the operands of one
// expression are evaluated is not fixed, and a seed must make the same deck everywhere.
std::string plate(LinkFuzzRandom& random, const Units& units, std::string& text)
{
    std::string where;
    const Point a = firstEnd(random, where);
    // At most 100 by 20 ft: a plate that touches an element is then a few seconds' work under the sanitizers.
    const Point b = secondEnd(random, a, 2, 100);
    const double height = random.between(1, 20);
    const double tilt = random.chance(0.8) ? 0 : random.between(-45, 45);
    const unsigned sign = signCode(random);
    const auto facing = random.below(2);
    const auto material = random.below(11);
    const auto in = [&units](double feet) { return number(feet / units.feet); };
    text += " plate " + where;
    return "SP\n" + std::string(1, units.letter) + " " + std::to_string(sign) + " " + std::to_string(facing) + " " +
           std::to_string(material) + "\n" + in(a.x) + " " + in(a.y) + " " + in(b.x) + " " + in(b.y) + " " + in(a.z) +
           " " + in(height) + " " + number(tilt) + "\n";
}

std::string wire(LinkFuzzRandom& random, const Units& units, std::string& text)
{
    std::string where;
    const Point a = firstEnd(random, where);
    const Point b = secondEnd(random, a, 5, 300);
    const double z2 = std::max(0.0, a.z + random.between(-10, 30));
    const double radius = random.between(0.005, 0.5);
    const unsigned sign = signCode(random);
    const auto in = [&units](double feet) { return number(feet / units.feet); };
    text += " wire " + where;
    return "SW\n" + std::string(1, units.letter) + " " + std::to_string(sign) + " 0\n" + in(a.x) + " " + in(a.y) +
           " " + in(b.x) + " " + in(b.y) + " " + in(a.z) + " " + in(z2) + " " + in(radius) + "\n";
}

} // namespace

LinkFuzzDeck::Saved LinkFuzzDeck::scatterers(LinkFuzzRandom& random)
{
    Saved saved;
    saved.crlf = random.chance(0.5);
    const auto count = random.below(3);
    saved.text = std::to_string(count) + " scatterer(s)" + (saved.crlf ? ", CRLF" : "");
    for (std::uint64_t i = 0; i < count; ++i)
    {
        const Units& units = kUnits[random.chance(0.6) ? 0 : random.below(kUnits.size())];
        saved.text += std::string(i == 0 ? ":" : ",") + " " + units.letter;
        const bool isPlate = random.chance(0.7);
        saved.commands += isPlate ? plate(random, units, saved.text) : wire(random, units, saved.text);
    }
    return saved;
}

std::string LinkFuzzDeck::deck(const std::string& templateDeck, const Saved& saved)
{
    std::string text = templateDeck;
    const std::size_t end = text.rfind("EN");
    text.insert(end == std::string::npos ? text.size() : end, saved.commands);
    if (!saved.crlf)
        return text;
    std::string crlf;
    for (const char c : text)
    {
        if (c == '\n' && (crlf.empty() || crlf.back() != '\r'))
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

} // namespace Kelm
