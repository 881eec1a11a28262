/*
 * Computes the physical-optics field that a reflecting plate adds to each flight point's record.
 * The plate is cut into facets about the Fresnel scale in size, and each facet is lit by every
 * array, or by every element when element-by-element lighting is chosen. For each lit facet-source
 * pair, `lightFacet` fills a `FacetLight`, and `reflectToReceivers` adds its field to the
 * receivers. `static_plate` builds one frame and sweeps facets and sources over blocks of points.
 * `moving_plate` moves the plate along its track and builds a new frame at each point, on worker
 * threads, then merges the per-thread counts under a mutex.
 */
#include "scatter/PlateScattering.h"

#include "scatter/FacetReflection.h"
#include "scatter/PieceSweep.h"
#include "scatter/PointPass.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

namespace fenwave {

namespace {

constexpr double kInverseLightSquared = 1.11265005604833e-17;   // s^2/m^2
// Facet edges aim at the Fresnel scale divided by this, so a larger value gives smaller and more
// facets.
constexpr double kFacetDivisor = 2.5;

// Where the facets of a plate lie and which sources light them.
struct PlateFrame {
    // Holds the distances that size the facets; `floored()` reports when a lower limit replaced
    // the true nearest distance.
    PieceSizing sizing;
    Heading heading;
    double cosTilt = 1.0;
    double sinTilt = 0.0;
    // True when each element lights the facets on its own; false when each array lights them from
    // its phase centre.
    bool elementSources = false;
    int columns = 0;
    int rows = 0;
    double columnLength = 0.0;
    double rowHeight = 0.0;
    // Each step spans one facet: `columnStep` runs horizontally from end 1 towards end 2, and
    // `rowStep` runs up the tilted plate.
    Vec3 columnStep;
    Vec3 rowStep;
    Vec3 firstCentre;

    // Columns and rows each fit an int; their product need not.
    long long facetCount() const { return static_cast<long long>(std::max(columns, 0)) * std::max(rows, 0); }
    Vec3 centre(int row, int column) const { return firstCentre + columnStep * column + rowStep * row; }
};

// Returns true for system type 'G' and for far-field code 'N'. For code 'A', it is true only while
// the largest Rayleigh distance exceeds dmin. Any other code uses phase centres.
bool elementByElement(const SystemSettings& settings, double dmin)
{
    if (settings.systemType == 'G')
        return true;
    switch (settings.farField) {
    case 'A':
        return settings.largestRayleighDistance > dmin;
    case 'N':
        return true;
    default:
        return false;
    }
}

PlateFrame plateFrame(const AntennaSystem& system, const ScattererRecord& plate)
{
    PlateFrame f;
    f.heading = headingOf(plate.azimuth);
    f.cosTilt = std::cos(plate.tilt);
    f.sinTilt = std::sin(plate.tilt);
    f.sizing = pieceSizing(system, plate);
    // The size follows `sizing.distance()`, which may be the floored value rather than the true
    // nearest distance.
    const double size = fresnelScale(system, f.sizing.distance()) / kFacetDivisor;
    // The floor sizes the facets only: which sources light them follows the true dmin.
    f.elementSources = elementByElement(system.settings, f.sizing.nearest.distance);
    f.columns = piecesAlong(plate.horizontalLength, size);
    f.rows = piecesAlong(plate.plateHeight, size);
    // With no facets, the function returns early so the divisions below never divide by a zero
    // count; the steps stay zero and every sweep over the frame is empty.
    if (f.facetCount() == 0)
        return f;
    f.columnLength = plate.horizontalLength / f.columns;
    f.rowHeight = plate.plateHeight / f.rows;
    f.columnStep = (plate.end2 - plate.end1) * (1.0 / f.columns);
    // Zeroing z keeps facet columns level even when the two end points differ in height.
    f.columnStep.z = 0.0;
    // At tilt 0 this is (0, 0, rowHeight), straight up; a tilt leans it along the plate's normal
    // direction set by the heading.
    f.rowStep = Vec3{-f.heading.sin * f.sinTilt, f.heading.cos * f.sinTilt, f.cosTilt} * f.rowHeight;
    // Centres sit half a step in from end 1, so `centre(r, c)` is each facet's middle. For
    // example, 200 ft cut into 8 columns gives 25 ft steps and a first centre 12.5 ft along.
    f.firstCentre = plate.end1 + f.columnStep * 0.5 + f.rowStep * 0.5;
    return f;
}

struct PlateSource {
    int array = 0;
    int element = -1;   // -1: the array's phase centre
};

// Takes arrays 0 through `captureFlag` inclusive and skips arrays without elements. With two
// arrays of 2 and 1 elements, element mode yields 3 sources and phase-centre mode yields 2.
void collectSources(const AntennaSystem& system, bool elementSources, std::vector<PlateSource>& sources)
{
    sources.clear();
    for (int j = 0; j <= system.settings.captureFlag; ++j) {
        const int count = system.arrays[j].elementCount;
        if (count <= 0)
            continue;
        if (!elementSources) {
            sources.push_back({j, -1});
            continue;
        }
        for (int e = 0; e < count; ++e)
            sources.push_back({j, e});
    }
}

// The returned reference points into `system`, so it is valid only as long as `system` is.
const Vec3& sourcePosition(const AntennaSystem& system, const PlateSource& source)
{
    const ArrayRecord& array = system.arrays[source.array];
    return source.element < 0 ? array.phaseCentre : array.elements[source.element];
}

Incidence facetIncidence(const AntennaSystem& system, const PlateFrame& frame, const PlateSource& source,
                         const Vec3& centre)
{
    return incidence(sourcePosition(system, source), centre, frame.heading);
}

void lightFacet(const AntennaSystem& system, const ScattererRecord& plate, const PlateFrame& frame,
                const PlateSource& source, const Vec3& centre, const Incidence& in, double sign, FacetLight& light)
{
    const ArrayRecord& array = system.arrays[source.array];
    light.source = sourcePosition(system, source);
    light.centre = centre;
    light.heading = frame.heading;
    light.array = source.array;
    light.wavenumber = array.wavenumber;
    light.in = in;
    // The normal-facing part of the incidence direction; it is the cosine passed to the Fresnel
    // coefficients.
    light.cosIncidence = in.eh * in.cn * frame.cosTilt - in.ez * frame.sinTilt;
    light.s2 = incidenceSineSquared(in, frame.cosTilt, frame.sinTilt);

    // An element index below zero means the whole array's field at its phase centre; otherwise
    // only that element's field is used.
    const ArrayField field = source.element < 0 ? array_field(system, source.array, 'F', centre)
                                                : element_field(system, source.array, source.element, 'F', centre);
    light.direct = field.direct;
    // Two-ray ground-bounce phase 2 k h_source h_facet / rho; multiplying by -exp(j psi) gives the
    // field arriving by the ground-image path.
    const double psi = 2.0 * light.wavenumber * light.source.z * centre.z / in.rho;
    const Complex bounce = -Complex(std::cos(psi), std::sin(psi));
    light.grounded = {light.direct.csb * bounce, light.direct.sbo * bounce};
    const double omega = light.wavenumber * kSpeedOfLight;
    // Angular frequency from the wavenumber, needed for the conductivity term of the material's
    // permittivity.
    light.fresnel = material_reflection(plate.permeability, plate.permittivity, plate.conductivity, omega,
                                        light.cosIncidence, light.s2);
    // The four departure entries start at zero here, because the receiver direction is not known
    // while lighting the facet.
    light.geometry = {frame.cosTilt, frame.sinTilt, in.cn, in.ct, in.eh, in.ez, light.cosIncidence, light.s2,
                      0.0, 0.0, 0.0, 0.0};
    light.factors = incidenceFactors(light.geometry);

    const double area = frame.columnLength * frame.rowHeight;
    // Physical-optics factor j·sign/(2 lambda) times the facet area; a sign of -1 negates the
    // plate's contribution.
    light.scale = Complex(0.0, sign / (2.0 * array.wavelength)) * area;
    light.halfKdL = light.wavenumber * frame.columnLength / 2.0;
    light.halfKdH = light.wavenumber * frame.rowHeight / 2.0;
    light.incidentLean = in.eh * in.cn * frame.sinTilt + in.ez * frame.cosTilt;
    light.imageTerm = 2.0 * light.source.z * frame.cosTilt / in.rho;
}

// Only the horizontal offset reaches `departure`; the receiver height does not enter it here.
Departure departureTo(const Vec3& centre, const Vec3& receiver, const Heading& heading)
{
    return departure(receiver.x - centre.x, receiver.y - centre.y, heading);
}

// What stays the same for every facet of a plate computation.
struct PlateOptions {
    double sign = 1.0;   // -1 subtracts the plate's field
    ReflectionOptions reflection;
    std::size_t points = 0;
};

PlateOptions plateOptions(const IlsModel& model, const ScattererRecord& plate)
{
    PlateOptions o;
    // A sign code of 1 subtracts the field; every other code adds it.
    o.sign = plate.signCode == 1 ? -1.0 : 1.0;
    o.reflection.captureWeight = model.system.settings.captureWeight;
    o.reflection.forced = plate.facingOverride != 0;
    // A negative point count is clamped to zero, so no receivers are processed.
    o.points = static_cast<std::size_t>(std::max(model.run.pointCount, 0));
    return o;
}

void reportFlooredFacets(CommandContext& context, int plateIndex, const PieceSizing& sizing)
{
    reportFlooredPieces(context.listing, "Reflective plate", plateIndex, sizing, "facets");
}

// Always returns 1, which is the command's failure status.
int scratchFailure(CommandContext& context, const PointPass& pass)
{
    context.listing.print("ERROR! Cannot read scratch file %s\n", pass.failedPath().c_str());
    return 1;
}

} // namespace

Fresnel material_reflection(double permeability, double permittivity, double conductivity, double omega,
                            double cosIncidence, double s2)
{
    // Losses as waves that travel as exp(+jkr) see them: a positive
    // imaginary permittivity.
    const Complex q = permeability * permittivity * Complex(1.0, conductivity / (omega * permittivity));
    // eta = mu / sqrt(mu eps_c) = sqrt(mu / eps_c), the wave impedance of the lossy material.
    const Complex eta = permeability / std::sqrt(q);
    // Snell's law for the transmitted cosine. The constant's s^2/m^2 cancels q's H/m·F/m units, so
    // s2 is divided by a dimensionless relative mu·eps.
    const Complex cosTransmitted = std::sqrt(1.0 - s2 * kInverseLightSquared / q);
    const double eta0 = kFreeSpaceImpedance;
    Fresnel f;
    // Two forms of the coefficient, with the impedances swapped. For a perfect conductor, eta
    // tends to 0 and cosTransmitted to 1, so gamma1 tends to -1 and gamma2 to +1.
    f.gamma1 = (eta * cosIncidence - eta0 * cosTransmitted) / (eta * cosIncidence + eta0 * cosTransmitted);
    f.gamma2 = (eta0 * cosIncidence - eta * cosTransmitted) / (eta0 * cosIncidence + eta * cosTransmitted);
    return f;
}

// For a horizontal incidence along the normal of an untilted plate (eh 1, cn 1, ct 0, ez 0), both
// terms vanish and s2 is 0.
double incidenceSineSquared(const Incidence& in, double cosTilt, double sinTilt)
{
    // |e x N|^2 for the unit incidence e and the plate normal N.
    const double across = in.eh * in.cn * sinTilt + in.ez * cosTilt;
    const double along = in.eh * in.ct;
    return across * across + along * along;
}

Complex plate_reflection(const Fresnel& fresnel, const ReflectionGeometry& g)
{
    // Only a strictly negative cn gives zero; a grazing cn of exactly 0 still goes through
    // `reflectionOf`.
    if (g.cn < 0.0)
        return {};
    const ComplexOf<double> r = reflectionOf(fresnel, g, incidenceFactors(g), g.c, g.ct2, g.sh, g.sz);
    return {r.re, r.im};
}

int static_plate(CommandContext& context, IlsModel& model, const ScattererRecord& plate, int plateIndex,
                 long long* evaluations)
{
    const AntennaSystem& system = model.system;
    const PlateOptions options = plateOptions(model, plate);
    const PlateFrame frame = plateFrame(system, plate);
    std::vector<PlateSource> sources;
    collectSources(system, frame.elementSources, sources);
    const int slots = static_cast<int>(sources.size());
    // The count is kept as a double, so it cannot overflow when multiplied by the number of points
    // for progress.
    const double pairs = static_cast<double>(frame.facetCount()) * static_cast<double>(slots);
    ScatterProgress progress(context.progress, pairs * static_cast<double>(options.points));

    // A piece is a facet, row by row from end point 1; its slots are the sources.
    const auto light = [&](long long facet, int slot, FacetLight& out) {
        const Vec3 centre =
            frame.centre(static_cast<int>(facet / frame.columns), static_cast<int>(facet % frame.columns));
        const PlateSource& source = sources[static_cast<std::size_t>(slot)];
        const Incidence in = facetIncidence(system, frame, source, centre);
        if (in.cn <= 0.0)
            return false;
        lightFacet(system, plate, frame, source, centre, in, options.sign, out);
        return true;
    };
    // Reflects one lit pair onto points [begin, end) of the block and returns the number of
    // computations made.
    const auto reflect = [&](const FacetLight& lit, const PointBlock& block, int begin, int end) {
        return reflectToReceivers(lit, options.reflection, block.points + begin, block.records + begin,
                                  static_cast<std::size_t>(end - begin));
    };

    PieceSweep<FacetLight> sweep(context, progress);
    long long notFacing = 0;
    long long computedAll = 0;
    PointPass pass(model.stores, options.points, false);
    const PointPass::End end = pass.run([&](PointBlock& block) {
        const SweepOutcome outcome = sweep.run(frame.facetCount(), slots, block, light, reflect);
        // The unlit count depends only on facets and sources, not on receivers, so it is taken
        // from the first block and not summed over blocks.
        if (block.first == 0)
            notFacing = outcome.unlit;
        computedAll += outcome.computed;
        return outcome.finished;
    });
    if (end == PointPass::End::Failed)
        return scratchFailure(context, pass);
    // With no points, the sweep runs once over an empty block only to count the unlit pairs for
    // the warning.
    if (end == PointPass::End::Done && options.points == 0) {
        // No receivers, but the warning still counts the sources behind the plate.
        const SweepOutcome outcome = sweep.run(frame.facetCount(), slots, PointBlock{}, light, reflect);
        notFacing = outcome.unlit;
        if (!outcome.finished)
            return kCommandInterrupted;
    }
    if (end == PointPass::End::Stopped)
        return kCommandInterrupted;
    if (evaluations != nullptr)
        *evaluations += computedAll;
    // The floored-size note is written before any facing warning.
    if (frame.sizing.floored())
        reportFlooredFacets(context, plateIndex, frame.sizing);
    if (notFacing > 0) {
        // 100 * (not facing) * N / T, written so that no points gives no 0/0.
        context.listing.print("WARNING! %1.1f %% of reflective plate %1d is not facing\n",
                              100.0 * static_cast<double>(notFacing) / pairs, plateIndex);
        context.listing.print("the system.  Part or all of the field is not calculated.\n");
    }
    return 0;
}

namespace {

// The flight point at which the moving plate came nearest to an element,
// among those where the floor sized its facets; the first such point on a tie.
struct FlooredPoint {
    bool any = false;
    long long point = 0;
    PieceSizing sizing;

    // Keeps the offer with the smallest nearest distance, and on a tie the lower point index. The
    // result is therefore the same whatever order the threads merge in.
    void offer(long long at, const PieceSizing& s)
    {
        if (any && (s.nearest.distance > sizing.nearest.distance ||
                    (s.nearest.distance == sizing.nearest.distance && at > point)))
            return;
        any = true;
        point = at;
        sizing = s;
    }
};

// How often each source lit the moving plate's facets, over the points.
struct PairCount {
    long long all = 0;
    long long notFacing = 0;
    long long computed = 0;
    FlooredPoint floored;

    // Sums the counts and passes the other floored point through `offer`, so the merge order does
    // not change the kept point.
    void add(const PairCount& other)
    {
        all += other.all;
        notFacing += other.notFacing;
        computed += other.computed;
        if (other.floored.any)
            floored.offer(other.floored.point, other.floored.sizing);
    }
};

// The plate moved to where the track has it at one flight point.
ScattererRecord movedPlate(const ScattererRecord& plate, const TrackRecord& track, double cx, double cy)
{
    // The end points are rotated about (cx, cy) in the horizontal plane, then shifted by the track
    // position; heights change only through that shift. For example, a heading of pi turns (500,
    // 100) about (500, 0) into (500, -100).
    ScattererRecord moved = plate;
    const double h = track.heading;
    if (h != 0.0) {
        const double ch = std::cos(h);
        const double sh = std::sin(h);
        for (Vec3* end : {&moved.end1, &moved.end2}) {
            const double x = end->x - cx;
            const double y = end->y - cy;
            end->x = cx + x * ch - y * sh;
            end->y = cy + x * sh + y * ch;
        }
        moved.azimuth += h;
    }
    moved.end1 = moved.end1 + track.position;
    moved.end2 = moved.end2 + track.position;
    return moved;
}

// Adds the moved plate's field at one flight point; false when the run's
// stop request came first.
bool addMovingPlate(const CommandContext& context, const AntennaSystem& system, const PlateOptions& options,
                    const ScattererRecord& moved, long long pointIndex, const FlightPoint& p, const Vec3& velocity,
                    FieldRecord& record, PairCount& count)
{
    // The frame is rebuilt at each point because the plate's distance, and with it the facet
    // count, changes along the track.
    const PlateFrame frame = plateFrame(system, moved);
    if (frame.sizing.floored())
        count.floored.offer(pointIndex, frame.sizing);
    std::vector<PlateSource> sources;
    collectSources(system, frame.elementSources, sources);
    // The receiver with its velocity relative to the plate.
    const FlightPoint receiver{p.position, velocity};
    FacetLight light;
    for (int row = 0; row < frame.rows; ++row) {
        for (int column = 0; column < frame.columns; ++column) {
            // Checked once per facet, so a stop request ends the point early and it returns false.
            if (context.stopRequested())
                return false;
            const Vec3 centre = frame.centre(row, column);
            const Departure way = departureTo(centre, p.position, frame.heading);
            // A receiver behind the facet gets nothing unless the facing override is set.
            const bool receiverSees = way.c > 0.0 || options.reflection.forced;
            for (const PlateSource& source : sources) {
                // Each pair is counted before the facing tests, so the warning's percentage covers
                // every facet-source pair at every point.
                ++count.all;
                const Incidence in = facetIncidence(system, frame, source, centre);
                // Sources behind the plate are counted whether or not the receiver can see the
                // facet.
                if (in.cn <= 0.0) {
                    ++count.notFacing;
                    continue;
                }
                if (!receiverSees)
                    continue;
                lightFacet(system, moved, frame, source, centre, in, options.sign, light);
                count.computed += reflectToReceivers(light, options.reflection, &receiver, &record, 1);
            }
        }
    }
    return true;
}

} // namespace

int moving_plate(CommandContext& context, IlsModel& model, const ScattererRecord& plate, int plateIndex,
                 long long* evaluations)
{
    const AntennaSystem& system = model.system;
    const PlateOptions options = plateOptions(model, plate);
    const double cx = model.run.plateCentreX;
    const double cy = model.run.plateCentreY;
    ScatterProgress progress(context.progress, static_cast<double>(options.points));

    // Every flight point sees its own position of the plate: the points are
    // independent and are shared among the threads.
    std::mutex countMutex;
    PairCount total;
    std::atomic<bool> stopped{false};
    PointPass pass(model.stores, options.points, true);
    const PointPass::End end = pass.run([&](PointBlock& block) {
        runSlices(context.workers, static_cast<int>(block.count), 4, [&](int begin, int finish) {
            // Each slice counts on its own and merges once under `countMutex`, so the inner loop
            // takes no lock.
            PairCount count;
            // Once any slice has been stopped, the other slices end their loops at the next point.
            for (int i = begin; i < finish && !stopped.load(); ++i) {
                const ScattererRecord moved = movedPlate(plate, block.tracks[i], cx, cy);
                // The receiver's velocity is taken relative to the moving plate.
                const Vec3 velocity = block.points[i].velocity - block.tracks[i].velocity;
                // The point index is global (block start plus offset), so the floored report names
                // the same point whatever the block size.
                if (!addMovingPlate(context, system, options, moved, static_cast<long long>(block.first) + i,
                                    block.points[i], velocity, block.records[i], count))
                    stopped = true;
                else
                    progress.count(1);
            }
            const std::lock_guard<std::mutex> lock(countMutex);
            total.add(count);
        });
        // Returning false ends the pass, which then reports `Stopped`.
        return !stopped.load();
    });
    if (end == PointPass::End::Failed)
        return scratchFailure(context, pass);
    if (end == PointPass::End::Stopped)
        return kCommandInterrupted;
    if (evaluations != nullptr)
        *evaluations += total.computed;
    if (total.floored.any)
        reportFlooredFacets(context, plateIndex, total.floored.sizing);
    if (total.notFacing > 0) {
        context.listing.print("WARNING! Reflective plate %1d is not facing the system %1.1f %%\n", plateIndex,
                              100.0 * static_cast<double>(total.notFacing) / static_cast<double>(total.all));
        context.listing.print("of the time.  Part or all of the field is not calculated.\n");
    }
    return 0;
}

} // namespace fenwave
