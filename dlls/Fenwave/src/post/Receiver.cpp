/*
 * Turns one observation point's field sums into a receiver reading for a trace.
 * prepareReceiverSums rewrites each used array's difference and sum slots from its SBO factor, and
 * from the clearance scale when both arrays are used. receiver then applies the modulation depths
 * and demodulates each carrier. It weights the two arrays by how the stronger carrier captures the
 * receiver and forms a CDI or flag value from the two tone depths. receiverValue runs the two in
 * that order on a copy of the sums.
 */
#include "post/Receiver.h"

#include <array>
#include <cmath>

namespace fenwave::post {

namespace {

// Series of 2E(r)/pi, E the complete elliptic integral of the second kind.
constexpr std::array<double, 6> kCaptureSeries{1.0, -0.25, -0.046875, -0.01953125, -0.01068115234375,
                                               -0.0067291259765625};

// Carrier magnitude and the in-phase parts of an array's difference and sum signals.
struct Demodulated {
    double carrier = 0.0;
    double difference = 0.0;
    double sum = 0.0;
};

Demodulated demodulate(std::complex<double> csb, std::complex<double> difference, std::complex<double> sum)
{
    const double carrier = std::abs(csb);
    // Unit phasor that rotates the CSB onto the real axis, so the real parts below are the
    // components in phase with the carrier; a zero carrier keeps the phasor at 1.
    const std::complex<double> e = carrier == 0.0 ? std::complex<double>(1.0) : std::conj(csb) / carrier;
    return {carrier, (e * difference).real(), (e * sum).real()};
}

struct CaptureWeights {
    // Weight on the carrier (p) and on each array's tones; the defaults take the course array
    // alone.
    double p = 1.0;
    double course = 1.0;
    double clearance = 0.0;
};

// How the stronger carrier captures the receiver.
CaptureWeights captureWeights(double courseCarrier, double clearanceCarrier)
{
    // With one carrier missing, all tone weight goes to the array that has one; if both are zero,
    // course gets 0 and clearance 1.
    if (courseCarrier == 0.0 || clearanceCarrier == 0.0)
        return {1.0, courseCarrier != 0.0 ? 1.0 : 0.0, courseCarrier != 0.0 ? 0.0 : 1.0};
    const double total = courseCarrier + clearanceCarrier;
    // r is 1 for equal carriers and falls toward 0 as they draw apart: course 1.0 and clearance
    // 0.1 give r = 0.4/1.21, about 0.33, with rho 0.1.
    const double r = 4.0 * courseCarrier * clearanceCarrier / (total * total);
    const double rho = clearanceCarrier / courseCarrier;
    CaptureWeights w{0.0, 0.0, 0.0};
    double power = 1.0;
    // Six terms in powers of r; for equal carriers rho is 1, so the k factors drop out and all
    // three weights equal the plain series sum.
    for (std::size_t k = 0; k < kCaptureSeries.size(); ++k) {
        const double term = kCaptureSeries[k] * power;
        const double kd = static_cast<double>(k);
        w.p += term;
        w.course += term * (1.0 + kd * (rho - 1.0));
        w.clearance += term * (1.0 + kd * (1.0 / rho - 1.0));
        power *= r;
    }
    return w;
}

void replaceBySidebandPair(FieldSums& sums, int differenceSlot, int sumSlot, std::complex<double> sboFactor,
                           double scale)
{
    const std::complex<double> d = sums.slot(differenceSlot);
    const std::complex<double> u = sums.slot(sumSlot);
    // The new slots are (u+d)/2 minus and plus sboFactor times (u-d)/2, all scaled; with sboFactor
    // 1 and scale 1 both slots come back unchanged.
    const std::complex<double> a = (u + d) * scale;
    const std::complex<double> b = (u - d) * sboFactor * scale;
    sums.setSlot(differenceSlot, (a - b) / 2.0);
    sums.setSlot(sumSlot, (a + b) / 2.0);
}

double square(double x)
{
    return x * x;
}

} // namespace

double prepareReceiverSums(const TraceDefinition& trace, FieldSums& sums)
{
    if (trace.usesCourse())
        replaceBySidebandPair(sums, kCourseDifference, kCourseSum, trace.course.sboFactor, 1.0);
    if (!trace.usesClearance())
        return 1.0;
    // The clearance scale applies only when both arrays are used; it is returned so receiver can
    // weight the clearance carrier by it.
    const double scale = trace.arraySelect == kBothArrays ? trace.clearance.clearanceScale : 1.0;
    replaceBySidebandPair(sums, kClearanceDifference, kClearanceSum, trace.clearance.sboFactor, scale);
    return scale;
}

int receiver(const TraceDefinition& trace, double clearanceFactor, FieldSums sums, Listing& log, double& value)
{
    auto& s = sums.values;
    // sums is a copy, so the depth scaling stays local to this call.
    sums.setSlot(kCourseDifference, sums.slot(kCourseDifference) * trace.course.m1);
    sums.setSlot(kCourseSum, sums.slot(kCourseSum) * trace.course.m2);
    sums.setSlot(kClearanceDifference, sums.slot(kClearanceDifference) * trace.clearance.m1);
    sums.setSlot(kClearanceSum, sums.slot(kClearanceSum) * trace.clearance.m2);
    // The 60 Hz magnitudes take the depths in this order, sum slot first.
    s[12] *= trace.course.m1;
    s[13] *= trace.course.m2;
    s[14] *= trace.clearance.m1;
    s[15] *= trace.clearance.m2;

    // An array the trace does not use contributes a zero Demodulated, as if its carrier were
    // absent.
    const Demodulated course = trace.usesCourse() ? demodulate(sums.slot(kCourseCsb), sums.slot(kCourseDifference),
                                                               sums.slot(kCourseSum))
                                                  : Demodulated{};
    const Demodulated clearance = trace.usesClearance()
                                      ? demodulate(sums.slot(kClearanceCsb), sums.slot(kClearanceDifference),
                                                   sums.slot(kClearanceSum))
                                      : Demodulated{};
    // Also reached when only the unused array radiates.
    if (course.carrier == 0.0 && clearance.carrier == 0.0) {
        log.print("ERROR! No signal in receiver().\n");
        return kNoSignal;
    }

    const CaptureWeights w = captureWeights(course.carrier, clearance.carrier);
    // The clearance scale enters only when both carriers are present; with one, the weights
    // already select that array alone.
    const double f = (course.carrier == 0.0 || clearance.carrier == 0.0) ? 1.0 : clearanceFactor;
    const double carrier = (course.carrier + f * clearance.carrier) * w.p;
    // Each tone adds in quadrature its weighted magnitude term, slot 16 or 17 weighted by p, and
    // the weighted in-phase parts.
    const double toneA = std::sqrt(square((s[12] * w.course + s[14] * w.clearance) / 2.0) + square(s[16] * w.p) +
                                   square(course.difference * w.course + clearance.difference * w.clearance));
    const double toneB = std::sqrt(square((s[13] * w.course + s[15] * w.clearance) / 2.0) + square(s[17] * w.p) +
                                   square(course.sum * w.course + clearance.sum * w.clearance));
    // A clearance scale that cancels the carrier leaves the depths undefined.
    const double depthA = carrier == 0.0 ? 0.0 : toneA / carrier;
    const double depthB = carrier == 0.0 ? 0.0 : toneB / carrier;
    // Both depths zero would make the CDI-of-sum quotient 0/0.
    if (depthA == 0.0 && depthB == 0.0) {
        log.print("ERROR! in receiver().  No signal -- CDI indeterminate.\n");
        return kCdiIndeterminate;
    }

    switch (trace.outputType) {
    case kCdiOfSum:
        // Example: depthA 0.1 and depthB 0.3 give 0.2/0.4, so 0.5 times scale.
        value = (depthB - depthA) / (depthB + depthA) * trace.scale;
        break;
    case kCdiOfNominal:
        value = (depthB - depthA) / 0.4 * trace.scale;
        break;
    // Any output type other than the two CDI types takes this sum of depths.
    default: // flag
        value = (depthB + depthA) * trace.scale;
        break;
    }
    return kReceiverOk;
}

int receiverValue(const TraceDefinition& trace, FieldSums sums, Listing& log, double& value)
{
    // sums is a copy here too, so neither step touches the caller's record.
    const double f = prepareReceiverSums(trace, sums);
    return receiver(trace, f, sums, log, value);
}

} // namespace fenwave::post
