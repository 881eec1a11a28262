/*
 * Computes the complex CSB and SBO fields of a whole array, or of one element, at a point, and
 * accumulates them into a field record. Each element contributes its currents times e^{ikr}/r. The
 * sum is scaled by the pattern gain towards the point. With ground code 'G`, a separate image term
 * is computed from the point mirrored in z = 0, with the gain's sign flipped. add_fields then
 * weights array 1 by the capture weight and adds the carrier, difference and sum terms into fixed
 * record entries.
 */
#include "fields/DirectField.h"

#include <cmath>

namespace fenwave {

double sinc(double x)
{
    // Near zero, sin(x)/x is 0/0, so the series 1 - x²/6 is used instead.
    if (std::abs(x) < 0.0001)
        return 1.0 - x * x / 6.0;
    return std::sin(x) / x;
}

namespace {

double tableGain(const PatternRecord& pattern, double azimuth)
{
    // Azimuth in radians becomes degrees with its sign reversed, wrapped once into -180..180; the
    // angles must be ascending.
    double deg = -azimuth / kDegree;
    if (deg < -180.0)
        deg += 360.0;
    else if (deg > 180.0)
        deg -= 360.0;
    const int n = pattern.pointCount;
    const auto& a = pattern.angles;
    const auto& v = pattern.values;
    // Picks the first interval whose upper angle is at or above deg, falling back to the last
    // interval. For example, angles -180, -90, 0, 90, 180 and deg 45 give i = 3, interpolating
    // between 0 and 90.
    int i = n - 1;
    if (n - 1 <= 1) {
        i = 1;
    } else {
        for (int k = 1; k <= n - 2; ++k) {
            if (deg <= a[k]) {
                i = k;
                break;
            }
        }
    }
    const double span = a[i] - a[i - 1];
    // Two equal angles in a user table: the interval has no slope to follow.
    if (span == 0.0)
        return v[i - 1];
    return v[i - 1] + (deg - a[i - 1]) * (v[i] - v[i - 1]) / span;
}

// Sum of the element terms of elements [first, last) seen from the point.
SignalPair elementSum(const ArrayRecord& array, int first, int last, const Vec3& point)
{
    SignalPair sum;
    const double k = array.wavenumber;
    for (int e = first; e < last; ++e) {
        const Vec3 d = point - array.elements[e];
        const double r = d.length();
        // A point on an element has no finite field of its own; it adds nothing.
        if (r == 0.0)
            continue;
        const Complex term(std::cos(k * r) / r, std::sin(k * r) / r);
        sum.csb += array.csb[e] * term;
        sum.sbo += array.sbo[e] * term;
    }
    return sum;
}

double gainTowards(const PatternRecord& pattern, const Vec3& source, const Vec3& point)
{
    const double dx = point.x - source.x;
    const double dy = point.y - source.y;
    // Straight above or below the source the azimuth is undefined, so a gain of 1 is used.
    if (dx == 0.0 && dy == 0.0)
        return 1.0;
    const double elevation = std::atan2(point.z - source.z, std::sqrt(dx * dx + dy * dy));
    return pattern_gain(pattern, std::atan2(dy, dx) - pattern.orientation, elevation);
}

SignalPair scaled(SignalPair pair, double factor)
{
    pair.csb *= factor;
    pair.sbo *= factor;
    return pair;
}

} // namespace

double pattern_gain(const PatternRecord& pattern, double azimuth, double elevation)
{
    switch (pattern.code) {
    case 'D':
        return std::abs(std::cos(azimuth));
    case 'G': {
        const double cp = std::cos(azimuth);
        const double st = std::sin(elevation);
        const double ct = std::cos(elevation);
        const double psi = std::atan2(std::sin(azimuth) * st, std::sqrt(ct * ct + cp * cp * st * st));
        return std::pow(std::abs(sinc(kTwoPi * psi)), 1.5);
    }
    default:
        return tableGain(pattern, azimuth);
    }
}

ArrayField array_field(const AntennaSystem& system, int array, char groundCode, const Vec3& point)
{
    ArrayField field;
    const ArrayRecord& record = system.arrays[array];
    if (record.elementCount <= 0)
        return field;
    const PatternRecord& pattern = system.patterns[array];
    const int count = record.elementCount;
    field.direct = scaled(elementSum(record, 0, count, point), gainTowards(pattern, record.phaseCentre, point));
    if (groundCode == 'G') {
        const Vec3 mirrored{point.x, point.y, -point.z};
        field.image = scaled(elementSum(record, 0, count, mirrored),
                             -gainTowards(pattern, record.phaseCentre, mirrored));
    }
    return field;
}

ArrayField element_field(const AntennaSystem& system, int array, int element, char groundCode, const Vec3& point)
{
    ArrayField field;
    const ArrayRecord& record = system.arrays[array];
    const PatternRecord& pattern = system.patterns[array];
    const Vec3& position = record.elements[element];
    field.direct = scaled(elementSum(record, element, element + 1, point), gainTowards(pattern, position, point));
    if (groundCode == 'G') {
        // The element mirrored in the ground: same distance as the point mirrored.
        const Vec3 mirroredPoint{point.x, point.y, -point.z};
        const Vec3 mirroredElement{position.x, position.y, -position.z};
        field.image = scaled(elementSum(record, element, element + 1, mirroredPoint),
                             -gainTowards(pattern, mirroredElement, point));
    }
    return field;
}

void add_fields(int array, double captureWeight, Complex& csb, Complex& sbo, const ToneFactors& tones,
                FieldRecord& record)
{
    // Array 1 is scaled in place, so the caller's csb and sbo come back weighted.
    if (array == 1) {
        csb *= captureWeight;
        sbo *= captureWeight;
    }
    const Complex difference = csb - sbo;
    const Complex sum = csb + sbo;
    // Slot s fills record[2s] and record[2s+1] with the real and imaginary parts. Array 0 uses
    // slots 0, 2 and 3 (entries 0-1 and 4-7); array 1 uses slots 1, 4 and 5 (entries 2-3 and
    // 8-11).
    const auto add = [&record](int slot, Complex value) {
        record[2 * slot] += value.real();
        record[2 * slot + 1] += value.imag();
    };
    add(array, csb);
    add(2 + 2 * array, difference * tones.a0);
    add(3 + 2 * array, sum * tones.a0);
    // Entries 12 to 15 accumulate magnitudes per array (sum at 12 + 2·array, difference at 13 +
    // 2·array). Entries 16 and 17 accumulate magnitudes from both arrays together.
    record[13 + 2 * array] += std::abs(difference * tones.a60);
    record[12 + 2 * array] += std::abs(sum * tones.a60);
    record[16] += std::abs(csb * tones.a90);
    record[17] += std::abs(csb * tones.a150);
}

} // namespace fenwave
