#include "scatter/FacetReflection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace fenwave {
namespace {

// A facet of a plate along y at x = 500, tilted by `tilt`, lit by a source
// near the origin; the numbers need not come from a whole plate.
FacetLight facetLight(double tilt, int array)
{
    FacetLight light;
    light.source = {0, -20, 8};
    light.centre = {500, 30, 12};
    light.heading = headingOf(-kPi / 2);   // reflecting side towards -x
    light.array = array;
    light.wavenumber = 0.7;
    light.in = incidence(light.source, light.centre, light.heading);
    const double cosT = std::cos(tilt);
    const double sinT = std::sin(tilt);
    light.cosIncidence = light.in.eh * light.in.cn * cosT - light.in.ez * sinT;
    light.s2 = incidenceSineSquared(light.in, cosT, sinT);
    light.fresnel = material_reflection(1.2566e-6, 8.85e-11, 0.01, light.wavenumber * kSpeedOfLight,
                                        light.cosIncidence, light.s2);
    light.geometry = {cosT, sinT, light.in.cn, light.in.ct, light.in.eh, light.in.ez, light.cosIncidence, light.s2,
                      0.0, 0.0, 0.0, 0.0};
    light.factors = incidenceFactors(light.geometry);
    light.direct = {Complex(1e-3, 2e-3), Complex(3e-4, -1e-4)};
    light.grounded = {Complex(-1e-3, 5e-4), Complex(1e-4, 2e-4)};
    light.scale = Complex(0.0, 1.0 / (2.0 * 8.93)) * 12.0;
    light.halfKdL = light.wavenumber * 4.0 / 2.0;
    light.halfKdH = light.wavenumber * 3.0 / 2.0;
    light.incidentLean = light.in.eh * light.in.cn * sinT + light.in.ez * cosT;
    light.imageTerm = 2.0 * light.source.z * cosT / light.in.rho;
    return light;
}

// The facet's field at one receiver step by step as the model states it,
// with the C library's sines.
void modelField(const FacetLight& light, const FlightPoint& p, double captureWeight, FieldRecord& record)
{
    const Departure way = departure(p.position.x - light.centre.x, p.position.y - light.centre.y, light.heading);
    ReflectionGeometry g = light.geometry;
    g.c = way.c;
    g.ct2 = way.ct2;
    const double k = light.wavenumber;
    Complex u;
    Complex v;
    for (const double pass : {1.0, -1.0}) {
        const double dz = pass > 0 ? p.position.z - light.centre.z : -(light.centre.z + p.position.z);
        const double r2 = std::sqrt(way.rho2 * way.rho2 + dz * dz);
        g.sh = way.rho2 / r2;
        g.sz = dz / r2;
        const double x1 = light.halfKdL * (light.in.eh * light.in.ct - g.sh * g.ct2);
        const double w = light.incidentLean - (g.sz * g.cosTilt - g.sh * g.c * g.sinTilt);
        const Complex q =
            pass * sinc(x1) * plate_reflection(light.fresnel, g) * std::exp(Complex(0.0, k * r2)) / r2;
        u += q * sinc(light.halfKdH * w);
        v += q * sinc(light.halfKdH * (light.imageTerm + w));
    }
    const Complex csb = light.scale * (light.direct.csb * u + light.grounded.csb * v);
    const Complex sbo = light.scale * (light.direct.sbo * u + light.grounded.sbo * v);
    addScatteredFields(light.array, captureWeight, csb, sbo,
                       tone_averaging(light.source, light.centre, p.position, p.velocity, k), record);
}

// Receivers in front of the facet (x < 500) and behind it, moving and still,
// on the ground and far off.
std::vector<FlightPoint> receivers()
{
    return {{{100, 30, 50}, {-150, 3, -8}},   {{450, -300, 5}, {0, 0, 0}},     {{600, 30, 50}, {-150, 0, -8}},
            {{-9000, 700, 900}, {-200, 0, 0}}, {{499, 30, 2}, {10, 10, 10}},    {{20, 25, 300}, {0, -90, 0}},
            {{700, -40, 20}, {-150, 0, 0}},    {{-30000, 0, 1500}, {-230, 0, -12}}, {{300, 400, 60}, {0, 0, 0}}};
}

struct LightCase {
    const char* name;
    double tilt;
    int array;
    bool forced;
};

class FacetReflectionTest : public ::testing::TestWithParam<LightCase> {};

// Every receiver in front of the facet gets the model's field, within
// rounding, and those behind it keep their records unless forced.
TEST_P(FacetReflectionTest, GivesTheModelsFieldToTheReceiversInFront)
{
    const LightCase c = GetParam();
    const FacetLight light = facetLight(c.tilt, c.array);
    const std::vector<FlightPoint> points = receivers();
    const FieldRecord start = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    std::vector<FieldRecord> records(points.size(), start);
    const ReflectionOptions options{c.forced, 0.75};
    const long long made = reflectToReceivers(light, options, points.data(), records.data(), points.size());

    long long inFront = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const bool computed = c.forced || points[i].position.x < light.centre.x;
        inFront += computed ? 1 : 0;
        if (!computed) {
            EXPECT_EQ(records[i], start) << "receiver " << i;
            continue;
        }
        FieldRecord expected{};
        FieldRecord added{};
        modelField(light, points[i], 0.75, expected);
        double size = 0.0;
        for (int d = 0; d < 18; ++d)
            size = std::max(size, std::abs(expected[d]));
        ASSERT_GT(size, 0.0) << "receiver " << i;
        for (int d = 0; d < 18; ++d) {
            added[d] = records[i][d] - start[d];
            EXPECT_NEAR(records[i][d], start[d] + expected[d], 1e-12 * size + 2e-16 * std::abs(start[d]))
                << "receiver " << i << " double " << d;
        }
    }
    EXPECT_EQ(made, inFront);
}

INSTANTIATE_TEST_SUITE_P(Facets, FacetReflectionTest,
                         ::testing::Values(LightCase{"Upright", 0.0, 0, false},
                                           LightCase{"LeaningClearance", 0.3, 1, false},
                                           LightCase{"LeaningBackForced", -0.2, 0, true},
                                           LightCase{"UprightClearanceForced", 0.0, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A receiver's sums come out the same, bit for bit, whether it is passed
// alone, first, last or in the middle of a group: the threads split the
// points differently and must still agree.
TEST(FacetReflectionGroupsTest, ReceiverSumsDoNotDependOnTheGroup)
{
    const FacetLight light = facetLight(0.1, 0);
    const std::vector<FlightPoint> points = receivers();
    const ReflectionOptions options{true, 1.0};
    std::vector<FieldRecord> together(points.size(), FieldRecord{});
    reflectToReceivers(light, options, points.data(), together.data(), points.size());
    for (std::size_t first = 0; first < points.size(); ++first) {
        for (std::size_t count = 1; first + count <= points.size(); ++count) {
            std::vector<FieldRecord> part(count, FieldRecord{});
            reflectToReceivers(light, options, points.data() + first, part.data(), count);
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(part[i], together[first + i]) << "receiver " << first + i << " of " << first << "+" << count;
        }
    }
}

} // namespace
} // namespace fenwave
