// A whole run of a symmetric two-element localizer, then ZOZAdiv on its
// scratch directory: the CDI trace the post-processor reads off the field file.
#include "post/PostProcessor.h"
#include "run/RunControl.h"

#include "run/FenwaveTestSupport.h"
#include "post/PostTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>
#include <numbers>
#include <sstream>

namespace fenwave::post {
namespace {

using Complex = std::complex<double>;
using fixture::kLocalizerCdiScale;

constexpr double kSpeedOfLight = 983571056.4304461; // ft/s
constexpr double kCarrierHz = 110.1e6;
constexpr double kHalfSpacing = 5.0;                // ft, elements at y = -5 and +5
constexpr double kSboAmplitude = 0.1;
constexpr double kRadius = 5000.0;                  // ft, orbit around the array

// Elements in phase on the carrier, in antiphase on the sidebands; an orbit
// from -10 to 10 degrees azimuth in steps of 1 at ground level.
const char* const kDeck = "SY\n"
                          "L S F F\n"
                          "110.1\n"
                          "CO\n"
                          "2 F M D\n"
                          "0 0 0 0\n"
                          "ELEM1 0 -5 0 1 0 0.1 0\n"
                          "ELEM2 0 5 0 1 0 0.1 180\n"
                          "D 0\n"
                          "FP\n"
                          "C F F F\n"
                          "0 0 0\n"
                          "-10 10 1 5000 0\n"
                          "200\n"
                          "EN\n";

// The element sums at azimuth `degrees` on the orbit, worked out here apart
// from the library: SBO over CSB, the localizer's SBO turned by 90 degrees.
Complex sboOverCsb(double degrees)
{
    const double k = 2.0 * std::numbers::pi * kCarrierHz / kSpeedOfLight;
    const double phi = degrees * std::numbers::pi / 180.0;
    const double x = kRadius * std::cos(phi);
    const double y = kRadius * std::sin(phi);
    const auto term = [&](double elementY) {
        const double r = std::hypot(x, y - elementY);
        return std::polar(1.0 / r, k * r);
    };
    const Complex csb = term(-kHalfSpacing) + term(kHalfSpacing);
    const Complex sbo = Complex(0.0, 1.0) * kSboAmplitude * (term(-kHalfSpacing) - term(kHalfSpacing));
    return sbo / csb;
}

// Azimuth column to CDI column of the table's rows.
std::map<double, double> tableRows(const std::string& table)
{
    std::map<double, double> rows;
    std::istringstream lines(table.substr(table.find("(uA)")));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream values(line);
        double azimuth = 0.0;
        double cdi = 0.0;
        if (values >> azimuth >> cdi)
            rows[azimuth] = cdi;
    }
    return rows;
}

TEST(LocalizerRun, CdiIsZeroOnTheCentreLineAndAntisymmetricAboutIt)
{
    fenwave::test::ScratchFolder folder("LocalizerRun");
    fenwave::test::writeWholeFile(folder.file("loc.dat"), kDeck);
    RunControl& run = moduleRunControl();
    ASSERT_EQ(run.start("loc", folder.path().c_str(), folder.path().c_str()), 0);
    run.join();
    int percent = 0;
    ASSERT_EQ(run.progress(&percent), kFinished) << fenwave::test::readWholeFile(folder.file("scratch/loc.out"));

    const std::string scratch = folder.path() + "/scratch";
    fixture::ParameterFile parameters;
    parameters.prefix = scratch + "/";
    parameters.dataName = "loc";
    parameters.outputName = "loc";
    parameters.codesLine = "0 12 3"; // front course, azimuth, degrees
    parameters.groups = {fixture::ParameterFile::group("1 0 0 2 0 0 0", "3.5 0 0 1", "")};
    fenwave::test::writeWholeFile(scratch + "/ZOZADIV.TMP", parameters.text());
    ASSERT_EQ(zozaDiv(scratch.c_str()), kPostDone) << fenwave::test::readWholeFile(scratch + "/ZOZADIV.LOG");

    const std::map<double, double> rows = tableRows(fenwave::test::readWholeFile(scratch + "/loc.PTS"));
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(std::abs(rows.at(0.0)), 0.0);
    for (int degrees = 1; degrees <= 10; ++degrees) {
        const double right = rows.at(degrees);
        EXPECT_NEAR(rows.at(-degrees), -right, 0.0011) << degrees;
        // The DDM of carrier plus and minus in-phase sidebands is twice
        // 0.2 Re(SBO/CSB), divided by the sum of the depths, 0.4.
        EXPECT_NEAR(right, sboOverCsb(degrees).real() * kLocalizerCdiScale, 0.0011) << degrees;
        EXPECT_GT(std::abs(right), 1.0) << degrees;
    }
}

} // namespace
} // namespace fenwave::post
