#pragma once
// Basic quantities of the ILS model: lengths in feet, angles in radians,
// fields as complex doubles.
#include <array>
#include <cmath>
#include <complex>

namespace fenwave {

using Complex = std::complex<double>;

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(double f) const { return {x * f, y * f, z * f}; }
    double length() const { return std::sqrt(x * x + y * y + z * z); }
};

inline constexpr double kSpeedOfLight = 983571056.4304461;    // ft/s
inline constexpr double kTwoPi = 6.28318530718;
inline constexpr double kPi = 3.14159265359;
inline constexpr double kDegree = 0.017453292519944444;      // rad per degree
inline constexpr double kFeetPerMetre = 3.280839895013123;
inline constexpr double kFeetPerInch = 0.08333333333333333;
inline constexpr double kFeetPerNauticalMile = 6076.0;
inline constexpr double kFeetPerSecondPerKnot = 1.6877777777777778;

inline constexpr int kMaxElements = 80;
inline constexpr int kMaxPatternPoints = 361;

// 18 doubles per flight point: nine complex sums or single magnitudes.
using FieldRecord = std::array<double, 18>;
static_assert(sizeof(FieldRecord) == 144, "a field record is 144 bytes on disk");

struct FlightPoint {
    Vec3 position;
    Vec3 velocity;
};
static_assert(sizeof(FlightPoint) == 48, "a flight point is 48 bytes on disk");

struct TrackRecord {
    Vec3 position;
    Vec3 velocity;
    double heading = 0.0;
};

} // namespace fenwave
