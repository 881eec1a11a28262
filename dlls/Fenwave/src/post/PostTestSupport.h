#pragma once
// Test helpers of the post-processor: field files written byte by byte in
// the run's layout, and parameter files built from their groups of lines.
#include "fields/FieldSums.h"

#include <array>
#include <complex>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace fenwave::post {

inline FieldSums operator+(FieldSums a, const FieldSums& b)
{
    a.add(b);
    return a;
}

namespace fixture {

// The localizer's CDI scale, as the parameter reader gives it.
inline constexpr double kLocalizerCdiScale = 387.0967741935484;
// Radians per degree from the exact pi: fenwave::kDegree is rounded
// differently, and the tests compare to the last bit.
inline constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

struct FieldPoint {
    std::array<double, 3> position{};
    FieldSums scattered;
    FieldSums incident;
};

// Header, then each point; `announced` is the point count written in front.
inline std::string fieldFileBytes(std::int32_t announced, double sampleTime, double timeConstant,
                                  const std::vector<FieldPoint>& points)
{
    std::string bytes;
    const auto put = [&bytes](const void* data, std::size_t size) {
        bytes.append(static_cast<const char*>(data), size);
    };
    put(&announced, 4);
    put(&sampleTime, 8);
    put(&timeConstant, 8);
    for (const FieldPoint& point : points) {
        put(point.position.data(), 24);
        put(point.scattered.values.data(), 144);
        put(point.incident.values.data(), 144);
    }
    return bytes;
}

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The record of one array radiating `csb` and `sbo` (weighted already for the
// clearance array), as the run adds a direct contribution.
inline FieldSums arraySignals(int array, std::complex<double> csb, std::complex<double> sbo)
{
    FieldSums sums;
    sums.setSlot(array == 0 ? kCourseCsb : kClearanceCsb, csb);
    sums.setSlot(array == 0 ? kCourseDifference : kClearanceDifference, csb - sbo);
    sums.setSlot(array == 0 ? kCourseSum : kClearanceSum, csb + sbo);
    return sums;
}

// "ZOZADIV.TMP": the header lines, then the trace groups (four unless a test
// cuts the file short); groups not given are disabled.
struct ParameterFile {
    std::string prefix;
    std::string dataName = "run";
    std::string outputName = "table";
    std::string ilsType = "0";
    std::string flightLine = "0 0 0";
    std::string codesLine = "0 0 0";
    std::vector<std::string> groups;
    std::size_t groupCount = 4;

    std::string text() const
    {
        std::string text = prefix + "\n" + dataName + "\n" + outputName + "\n" + ilsType + "\n" + flightLine +
                           "\n" + codesLine + "\n";
        for (std::size_t g = 0; g < groupCount; ++g)
            text += g < groups.size() ? groups[g] : disabled();
        return text;
    }

    static std::string group(const std::string& traceLine, const std::string& courseLine,
                             const std::string& clearanceLine)
    {
        return traceLine + "\n" + courseLine + "\n" + clearanceLine + "\n";
    }
    // Switched off by its first code, its other lines left as they were.
    static std::string disabled()
    {
        return group("0 3 0 2 0 0 3", "3.5 0.0 0.0 1.0", "12.0 0.0 0.0 2.0 30.0 1.0 1.0");
    }
};

} // namespace fixture
} // namespace fenwave::post
