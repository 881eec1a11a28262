/*
 * Computes the field a straight wire scatterer adds at each flight point. wireFrame cuts the wire
 * into equal segments sized through pieceSizing and fresnelScale. For arrays 0 up to the capture
 * flag, lightSegment works out each segment's incident CSB and SBO and its current once. radiateTo
 * then carries that to every receiver, with ground image, pattern factors and tone averaging, and
 * adds the result to the receiver's field record. Wires under 200 ft also get an end term from the
 * incident field at both ends, through wireEndFactor. PieceSweep and PointPass drive the
 * segment-by-point loops in blocks and report progress, interruption or scratch-file failure.
 */
#include "scatter/WireScattering.h"

#include "scatter/Hankel.h"
#include "scatter/PieceSweep.h"
#include "scatter/PointPass.h"

#include <algorithm>
#include <cmath>

namespace fenwave {

namespace {

// The target segment length is the Fresnel scale divided by this. The segment length is then
// recomputed so the segments tile the wire exactly.
constexpr double kSegmentDivisor = 5.0;
// Wires at or above this length skip the end term.
constexpr double kLongWire = 200.0;   // ft
constexpr double kPi = 3.14159265359;
// Within this of n^2 = 1 the end factor's quotient loses its digits to
// cancellation; its limit is used instead.
constexpr double kInLine = 1e-8;

Complex expj(double x)
{
    return {std::cos(x), std::sin(x)};
}

// The wire's direction and segments.
struct WireFrame {
    PieceSizing sizing;
    Heading heading;
    double sinPolar = 0.0;
    double cosPolar = 1.0;
    int segments = 1;
    double segmentLength = 0.0;
    Vec3 step;
    Vec3 firstCentre;
};

WireFrame wireFrame(const AntennaSystem& system, const ScattererRecord& wire)
{
    WireFrame f;
    f.heading = headingOf(wire.azimuth);
    f.sinPolar = std::sin(wire.tilt);
    f.cosPolar = std::cos(wire.tilt);
    f.sizing = pieceSizing(system, wire);
    f.segments = piecesAlong(wire.wireLength, fresnelScale(system, f.sizing.distance()) / kSegmentDivisor);
    f.segmentLength = wire.wireLength / f.segments;
    // Centres sit at segment midpoints: a 10 ft wire in 4 segments has them at 1.25, 3.75, 6.25
    // and 8.75 ft from end 1.
    f.step = (wire.end2 - wire.end1) * (1.0 / f.segments);
    f.firstCentre = wire.end1 + f.step * 0.5;
    return f;
}

// The incident CSB or SBO at a wire end, projected on the wire.
SignalPair endField(const AntennaSystem& system, int array, const WireFrame& frame, const Vec3& end)
{
    // Direct and image contributions are summed, then scaled by the same in.cn times sine-of-tilt
    // projection that lightSegment uses.
    const ArrayField field = array_field(system, array, 'G', end);
    const Incidence in = incidence(system.arrays[array].phaseCentre, end, frame.heading);
    const double projection = in.cn * frame.sinPolar;
    return {(field.direct.csb + field.image.csb) * projection, (field.direct.sbo + field.image.sbo) * projection};
}

// What one array gives a short wire's end term.
struct EndTerm {
    // Stays false for long wires. Then a, b and kSinKL are never filled and radiateTo skips the
    // term.
    bool present = false;
    SignalPair e1;
    SignalPair e2;
    double a = 0.0;
    double b = 0.0;
    double kSinKL = 0.0;
};

// One segment lit by one array: what stays the same for every receiver.
struct SegmentLight {
    Vec3 source;
    Vec3 centre;
    int array = 0;
    double wavenumber = 0.0;
    double halfKdL = 0.0;
    double cosIncidence = 0.0;   // between the incident direction and the wire
    double imageTerm = 0.0;      // 2 Sz cos(polar) / rho
    SignalPair direct;
    SignalPair image;
    Complex current;             // T
};

SegmentLight lightSegment(const AntennaSystem& system, int array, const WireFrame& frame, const ScattererRecord& wire,
                          const Vec3& centre)
{
    SegmentLight s;
    const ArrayRecord& record = system.arrays[array];
    s.source = record.phaseCentre;
    s.centre = centre;
    s.array = array;
    s.wavenumber = record.wavenumber;
    // Half of k times the segment length; it scales each sinc argument in radiateTo.
    s.halfKdL = s.wavenumber * frame.segmentLength / 2.0;
    const Incidence in = incidence(s.source, centre, frame.heading);
    const ArrayField field = array_field(system, array, 'G', centre);
    const double projection = in.cn * frame.sinPolar;
    s.direct = {field.direct.csb * projection, field.direct.sbo * projection};
    s.image = {field.image.csb * projection, field.image.sbo * projection};
    s.cosIncidence = in.eh * frame.sinPolar * in.ct + in.ez * frame.cosPolar;
    // This divides by in.rho, the horizontal distance from the source that incidence() reports.
    s.imageTerm = 2.0 * s.source.z * frame.cosPolar / in.rho;
    const double u = in.eh * in.cn;
    const double x = u * s.wavenumber * wire.wireRadius;
    // The model's waves travel as exp(+jkr): the wire's outgoing wave is
    // H0(1) = J0 + j Y0, the conjugate of hankel0, and the current factor
    // -j / (pi H0(1)(x)). A wire of no thickness (or lit end on) carries no
    // current, the limit as H0 grows without bound.
    s.current = x == 0.0 ? Complex() : Complex(0.0, -1.0) / (kPi * std::conj(hankel0(x)));
    return s;
}

void radiateTo(const SegmentLight& s, const WireFrame& frame, const EndTerm& end, const Vec3& receiver,
               const Vec3& velocity, double captureWeight, FieldRecord& record)
{
    const double k = s.wavenumber;
    const Vec3 d2 = receiver - s.centre;
    const Departure way = departure(d2.x, d2.y, frame.heading);
    const double range = std::sqrt(way.rho2 * way.rho2 + d2.z * d2.z);
    const double sh = way.rho2 / range;
    const double sz = d2.z / range;
    const double n = sh * frame.sinPolar * way.ct2 + sz * frame.cosPolar;
    // Pattern factor of the segment for the direct wave; bImage shifts the same argument by
    // imageTerm for the ground-image wave.
    const double b = frame.segmentLength * sinc((s.cosIncidence - n) * s.halfKdL);
    const double bImage = frame.segmentLength * sinc((s.imageTerm + s.cosIncidence - n) * s.halfKdL);
    Complex csb = s.direct.csb * b + s.image.csb * bImage;
    Complex sbo = s.direct.sbo * b + s.image.sbo * bImage;
    if (end.present) {
        // The conjugate weight goes with the end-1 field and w itself with the end-2 field.
        const Complex w = wireEndFactor(n, s.halfKdL, end.a, end.b, end.kSinKL);
        csb += std::conj(w) * end.e1.csb + w * end.e2.csb;
        sbo += std::conj(w) * end.e1.sbo + w * end.e2.sbo;
    }
    // The ground image (-1 for a horizontal current) travels 2g further.
    const double g = k * s.centre.z * sz;
    // Where g is 0, i.e. a segment at ground level or a receiver level with the segment, the
    // factor 1 - exp(j2g) cancels the radiation.
    const Complex radiation = s.current * (way.c * frame.sinPolar) * expj(k * range) / range * (1.0 - expj(2.0 * g));
    csb *= radiation;
    sbo *= radiation;
    // Tones are averaged per segment and receiver, since both the path and the velocity enter.
    const ToneFactors tones = tone_averaging(s.source, s.centre, receiver, velocity, k);
    addScatteredFields(s.array, captureWeight, csb, sbo, tones, record);
}

} // namespace

// When |1 - n^2| is at least kInLine the quotient is taken directly: n = 0.5 gives 0.75 and does
// so. n = 1 - 1e-9 gives about 2e-9, so n is snapped to 1 and the limit branch runs.
Complex wireEndFactor(double n, double halfKdL, double a, double b, double kSinKL)
{
    const Complex j(0.0, 1.0);
    const double q = n * halfKdL;
    const Complex atA = Complex(std::cos(a), n * std::sin(a));
    const Complex atB = Complex(std::cos(b), n * std::sin(b));
    const double oneLessSquare = 1.0 - n * n;
    if (std::abs(oneLessSquare) >= kInLine)
        return (atA * expj(-q) - atB * expj(q)) / (oneLessSquare * kSinKL);
    // The numerator vanishes with 1 - n^2 at n = +-1: take the quotient of
    // their derivatives there.
    const double n0 = n > 0.0 ? 1.0 : -1.0;
    const double q0 = n0 * halfKdL;
    const Complex atA0 = Complex(std::cos(a), n0 * std::sin(a));
    const Complex atB0 = Complex(std::cos(b), n0 * std::sin(b));
    const Complex slope = j * std::sin(a) * expj(-q0) - j * halfKdL * atA0 * expj(-q0) - j * std::sin(b) * expj(q0) -
                          j * halfKdL * atB0 * expj(q0);
    // The derivative of 1 - n^2 at n0 is -2 n0, which replaces it in the denominator.
    return slope / (-2.0 * n0 * kSinKL);
}

int wire_field(CommandContext& context, IlsModel& model, const ScattererRecord& wire, int wireIndex,
               long long* evaluations)
{
    const AntennaSystem& system = model.system;
    const double captureWeight = system.settings.captureWeight;
    const int lastArray = system.settings.captureFlag;
    const bool longWire = wire.wireLength >= kLongWire;
    const WireFrame frame = wireFrame(system, wire);
    // A negative point count is treated as zero points.
    const std::size_t points = static_cast<std::size_t>(std::max(model.run.pointCount, 0));
    // The total work is segments times arrays times points. For example, 4 segments with capture
    // flag 1 and 100 points make 800 units.
    ScatterProgress progress(context.progress,
                             static_cast<double>(frame.segments) * (lastArray + 1) * static_cast<double>(points));

    PieceSweep<SegmentLight> sweep(context, progress);
    PointPass pass(model.stores, points, false);
    for (int j = 0; j <= lastArray; ++j) {
        const ArrayRecord& array = system.arrays[j];
        const double k = array.wavenumber;
        const double kL = k * wire.wireLength;
        // This check comes before the empty-array skip, so even an array with no elements refuses
        // an exact sin(kL) of 0, which kSinKL would divide by.
        if (std::sin(kL) == 0.0) {
            context.listing.print("ERROR! Resonant wire length.\n");
            return 1;
        }
        if (array.elementCount <= 0)
            continue;   // adds nothing
        EndTerm end;
        if (!longWire) {
            end.present = true;
            end.e1 = endField(system, j, frame, wire.end1);
            end.e2 = endField(system, j, frame, wire.end2);
            const double halfKdL = k * frame.segmentLength / 2.0;
            end.a = kL / 2.0 + halfKdL;
            end.b = kL / 2.0 - halfKdL;
            end.kSinKL = k * std::sin(kL);
        }
        const auto light = [&](long long m, int, SegmentLight& out) {
            // The sweep index m picks the segment. Each call rebuilds its light for array j.
            out = lightSegment(system, j, frame, wire, frame.firstCentre + frame.step * static_cast<int>(m));
            return true;
        };
        const auto radiate = [&](const SegmentLight& s, const PointBlock& block, int begin, int finish) {
            for (int i = begin; i < finish; ++i)
                radiateTo(s, frame, end, block.points[i].position, block.points[i].velocity, captureWeight,
                          block.records[i]);
            // Returns the number of receivers handled so the sweep can count them.
            return static_cast<long long>(finish - begin);
        };
        const PointPass::End passEnd = pass.run([&](PointBlock& block) {
            const SweepOutcome outcome = sweep.run(frame.segments, 1, block, light, radiate);
            // The caller's evaluation counter, if given, accumulates across every block and array.
            if (evaluations != nullptr)
                *evaluations += outcome.computed;
            return outcome.finished;
        });
        // A stop returns at once: later arrays are skipped, and so is the floored-pieces report.
        if (passEnd == PointPass::End::Stopped)
            return kCommandInterrupted;
        if (passEnd == PointPass::End::Failed) {
            context.listing.print("ERROR! Cannot read scratch file %s\n", pass.failedPath().c_str());
            return 1;
        }
    }
    // Reported only once every array has finished, using the sizing shared by all of them.
    if (frame.sizing.floored())
        reportFlooredPieces(context.listing, "Wire", wireIndex, frame.sizing, "segments");
    return 0;
}

} // namespace fenwave
