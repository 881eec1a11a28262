#pragma once

#include "physics/Numerics.h"
#include "physics/Vec3.h"

#include <atomic>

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
    const std::atomic<bool>* stopRequest_ = nullptr;
};

}  // namespace torvane
