#pragma once
// The 18 doubles of one flight point's field record: six complex sums (course
// and clearance CSB, then the difference and sum signals of each array) and
// six magnitude sums (slots 12 to 17).
#include <array>
#include <complex>

namespace fenwave::post {

enum ComplexSlot {
    kCourseCsb = 0,
    kClearanceCsb = 1,
    kCourseDifference = 2,
    kCourseSum = 3,
    kClearanceDifference = 4,
    kClearanceSum = 5,
};

struct FieldSums {
    std::array<double, 18> values{};

    std::complex<double> slot(int k) const { return {values[2 * k], values[2 * k + 1]}; }
    void setSlot(int k, std::complex<double> value)
    {
        values[2 * k] = value.real();
        values[2 * k + 1] = value.imag();
    }
    void add(const FieldSums& other)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] += other.values[i];
    }
};

} // namespace fenwave::post
