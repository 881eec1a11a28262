#pragma once

#include "physics/Numerics.h"
#include "physics/Vec3.h"

#include <atomic>
#include <cmath>

namespace torvane {

class AntennaSystem;
class GroundModel;

// Thrown out of a field evaluation once the run has been asked to stop.
struct ScatteringInterrupted {};

// Base of the plate, cylinder and wire scatterers: made from one record,
// asked once for its field at one observation point, then destroyed.
class Scatterer {
public:
    explicit Scatterer(const Vec3& position) : position_(position) {}
    virtual ~Scatterer() = default;
    Scatterer(const Scatterer&) = delete;
    Scatterer& operator=(const Scatterer&) = delete;

    // The field scattered towards observation point p (metres) by the
    // antenna system's selected source.
    virtual Complex scatteredField(const Vec3& p, const AntennaSystem& antennas, const GroundModel& ground) const = 0;

    const Vec3& position() const { return position_; }

    // The distance from the reference point (the counterpoise centre) whose
    // Fresnel zone sizes the pieces the scatterer is cut into.
    virtual double sizingDistance(const Vec3& reference) const = 0;

    // Pieces shrink with the sizing distance without bound: nearer than a
    // tenth of a wavelength they are cut as at that tenth.
    static double sizingFloor(double wavelength) { return wavelength / 10.0; }
    bool sizedAtFloor(const Vec3& reference, double wavelength) const
    {
        return belowFloor(sizingDistance(reference), sizingFloor(wavelength));
    }
    double flooredSizingDistance(const Vec3& reference, double wavelength) const
    {
        const double distance = sizingDistance(reference);
        const double floor = sizingFloor(wavelength);
        return belowFloor(distance, floor) ? floor : distance;
    }

    // A scatterer near the beacon can take very many pieces: the run's stop
    // request is then looked at between them.
    void watchStopRequest(const std::atomic<bool>* stopRequest) { stopRequest_ = stopRequest; }

protected:
    // Throws ScatteringInterrupted once a watched stop request is raised.
    void checkStopRequest() const
    {
        if (stopRequest_ != nullptr && stopRequest_->load())
            throw ScatteringInterrupted{};
    }

    Vec3 position_;  // metres

private:
    // A frequency of 0 or below gives no floor; the distance then stands.
    static bool belowFloor(double distance, double floor)
    {
        return floor > 0.0 && std::isfinite(floor) && distance < floor;
    }

    const std::atomic<bool>* stopRequest_ = nullptr;
};

}  // namespace torvane
