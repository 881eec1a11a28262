#pragma once
// Physical-optics field of a reflecting plate, cut into facets of the
// Fresnel-zone scale, at every flight point: fixed, or moving along the track.
#include "deck/IlsModel.h"
#include "scatter/ScatterGeometry.h"
#include "scatter/ScattererRecord.h"

namespace fenwave {

inline constexpr double kFreeSpaceImpedance = 376.730313461;   // ohm

struct Fresnel {
    Complex gamma1;
    Complex gamma2;
};

// The two Fresnel coefficients of a material (SI units) at angular frequency
// `omega` for the incidence cosine and s2 = 1 - cos^2 of the incidence angle.
Fresnel material_reflection(double permeability, double permittivity, double conductivity, double omega,
                            double cosIncidence, double s2);

// Source, facet and receiver directions that decide a facet's reflection.
struct ReflectionGeometry {
    double cosTilt = 1.0;
    double sinTilt = 0.0;
    double cn = 0.0;              // incidence (Incidence)
    double ct = 0.0;
    double eh = 0.0;
    double ez = 0.0;
    double cosIncidence = 0.0;
    double s2 = 0.0;
    double c = 0.0;               // departure (Departure)
    double ct2 = 0.0;
    double sh = 0.0;              // horizontal and vertical cosines towards the receiver
    double sz = 0.0;
};

// s2 = 1 - cos^2 of the incidence angle, from the directions themselves so
// that it keeps its precision near normal incidence.
double incidenceSineSquared(const Incidence& in, double cosTilt, double sinTilt);

// The facet's complex reflection factor; 0 for a source behind the plate.
// At normal incidence (s2 of 0) it takes its limit.
Complex plate_reflection(const Fresnel& fresnel, const ReflectionGeometry& g);

// Adds a plate's field to every flight point's record; 0, with a warning in
// the listing when sources lie behind the plate. Nonzero only when a scratch
// file of the point stores cannot be read or written. When `evaluations` is
// given, the facet-source-receiver computations made are added to it.
int static_plate(CommandContext& context, IlsModel& model, const ScattererRecord& plate, int plateIndex,
                 long long* evaluations = nullptr);
int moving_plate(CommandContext& context, IlsModel& model, const ScattererRecord& plate, int plateIndex,
                 long long* evaluations = nullptr);

} // namespace fenwave
