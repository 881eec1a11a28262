// The ILS wire field against nec2c's method-of-moments solution of the same
// scene: a half-wave dipole 10 ft over perfect ground lights a 300 ft wire
// broadside to it, 1000 ft away. Run by nec/check_wire.sh with the folder of
// nec2c's outputs for nec/dipole.nec (the dipole alone) and nec/wire300.nec.
#include "scatter/ScatterTestSupport.h"
#include "scatter/WireScattering.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fenwave {
namespace {

std::string g_necFolder;

constexpr double kFeetPerMetre = 1.0 / 0.3048;

// What one nec2c run printed: the dipole's feed current and the near fields
// (x, y, z components) at its NE points.
struct NecRun {
    Complex feedCurrent;
    std::vector<Vec3> points;  // feet
    std::vector<std::array<Complex, 3>> fields;
};

// Field and current phasors of nec2c change as exp(+jwt), the model's as
// exp(-jwt): the same wave is the conjugate.
Complex fromNec(double magnitude, double phaseDegrees)
{
    return std::conj(std::polar(magnitude, phaseDegrees * kDegree));
}

NecRun readNecRun(const std::string& path)
{
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    NecRun run;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("ANTENNA INPUT PARAMETERS") != std::string::npos) {
            for (int i = 0; i < 3; ++i)
                std::getline(in, line);
            std::istringstream row(line);
            int tag = 0, segment = 0;
            double vr = 0, vi = 0, ir = 0, ii = 0;
            row >> tag >> segment >> vr >> vi >> ir >> ii;
            run.feedCurrent = std::conj(Complex(ir, ii));
        } else if (line.find("NEAR ELECTRIC FIELDS") != std::string::npos) {
            for (int i = 0; i < 4; ++i)
                std::getline(in, line);
            std::istringstream row(line);
            Vec3 p;
            double m[3], ph[3];
            row >> p.x >> p.y >> p.z >> m[0] >> ph[0] >> m[1] >> ph[1] >> m[2] >> ph[2];
            EXPECT_TRUE(static_cast<bool>(row)) << line;
            run.points.push_back(p * kFeetPerMetre);
            run.fields.push_back({fromNec(m[0], ph[0]), fromNec(m[1], ph[1]), fromNec(m[2], ph[2])});
        }
    }
    return run;
}

// The horizontal unit vector across a ray along d, as the model projects
// every field (its sign is the same for each ray and cancels in a ratio).
Vec3 acrossRay(const Vec3& d)
{
    const double rho = std::hypot(d.x, d.y);
    return {d.y / rho, -d.x / rho, 0.0};
}

Complex along(const std::array<Complex, 3>& e, const Vec3& u)
{
    return e[0] * u.x + e[1] * u.y + e[2] * u.z;
}

// A y-directed half-wave dipole's field along y in the horizontal plane,
// cos(pi/2 sin phi), over cos phi: the model projects the table's value on
// the wire with cos phi.
PatternRecord dipolePattern()
{
    PatternRecord p;
    p.code = 'I';
    p.pointCount = 73;
    for (int i = 0; i < p.pointCount; ++i) {
        const double degrees = -180.0 + 5.0 * i;
        const double phi = degrees * kDegree;
        p.angles[i] = degrees;
        const double c = std::fabs(std::cos(phi));
        p.values[i] = c < 1e-12 ? 0.0 : std::cos(kPi / 2.0 * std::sin(phi)) / c;
    }
    return p;
}

TEST(NecWire, BroadsideWireMatchesTheMomentMethod)
{
    const NecRun dipole = readNecRun(g_necFolder + "/dipole.out");
    const NecRun withWire = readNecRun(g_necFolder + "/wire300.out");
    ASSERT_GE(dipole.points.size(), 2u);
    ASSERT_EQ(dipole.points.size(), withWire.points.size());

    test::ScatterScene scene;
    const Vec3 source{0.0, 0.0, 10.0};
    scene.setSource(source);
    scene.model.system.patterns[0] = dipolePattern();
    // The first near-field point is the wire centre, the others the receivers.
    const Vec3 centre = dipole.points[0];
    std::vector<FlightPoint> receivers;
    for (std::size_t i = 1; i < dipole.points.size(); ++i)
        receivers.push_back(test::still(dipole.points[i].x, dipole.points[i].y, dipole.points[i].z));
    scene.setPoints(receivers);
    ASSERT_EQ(wire_field(scene.context(), scene.model, scene.wire("F 0 0\n1000 -150 1000 150 30 30 0.02\n"), 1), 0);

    const ArrayField lit = array_field(scene.model.system, 0, 'G', centre);
    const Complex modelIncident = lit.direct.csb + lit.image.csb;
    // Per unit feed current, so that the wire's small pull on the dipole's
    // current does not pass for scattered field.
    const Complex necIncident = along(dipole.fields[0], acrossRay(centre - source)) / dipole.feedCurrent;
    for (std::size_t i = 1; i < dipole.points.size(); ++i) {
        const Vec3& p = dipole.points[i];
        const Vec3 u = acrossRay(p - centre);
        const Complex necScattered =
            along(withWire.fields[i], u) / withWire.feedCurrent - along(dipole.fields[i], u) / dipole.feedCurrent;
        const Complex nec = necScattered / necIncident;
        const Complex model = scene.courseCsb(i - 1) / modelIncident;
        // The receivers lie in the plane across the wire at several phases g
        // of the ground image: the far-field ground factor 1 - exp(2jg) is
        // checked away from its maximum at g = pi/2 too.
        const double g = scene.model.system.arrays[0].wavenumber * 30.0 * (p.z - 30.0) / std::hypot(p.x - 1000.0, p.z - 30.0);
        EXPECT_NEAR(std::abs(model) / std::abs(nec), 1.0, 0.15) << "g " << g << " at x " << p.x;
        EXPECT_NEAR(std::arg(model / nec) / kDegree, 0.0, 25.0) << "g " << g << " at x " << p.x;
    }
}

} // namespace
} // namespace fenwave

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder of nec2c outputs>\n", argv[0]);
        return 2;
    }
    fenwave::g_necFolder = argv[1];
    return RUN_ALL_TESTS();
}
