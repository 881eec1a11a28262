#pragma once

#include "physics/GroundModel.h"
#include "physics/Numerics.h"
#include "physics/Vec3.h"

#include <array>
#include <memory>
#include <vector>

namespace torvane {

class VorModelInput;

// Where the horizontal line through a source, along the observer's azimuth,
// cuts the counterpoise rim, and the ray lengths and shadow angles that follow.
struct CounterpoiseGeometry {
    // g0 elevation of P (deg); g1 direct, g2 counterpoise-reflected and g3
    // ground-reflected ray lengths (m); g4, g5 rim-point angles (deg); g6..g9
    // reflection and shadow boundaries (deg).
    std::array<double, 10> g{};
    // False when the line misses the rim circle: g4..g9 are then 0 and no
    // shadow rule applies.
    bool rimLineHits = true;
};

// The two outputs of one source's field at a point.
struct ElementField {
    Complex direct;  // direct ray, counterpoise reflection, direct rim diffraction
    Complex ground;  // ground image and image rim diffraction, times the reflection coefficient
};

// What a scatterer sees of the selected source at a point.
struct IncidentField {
    Complex direct;
    Complex reflected;
    double sourceHeight = 0.0;      // zs
    double reflectingHeight = 0.0;  // zr
};

// The radiating sources of a conventional, Doppler or mountain-top VOR above
// their circular counterpoise.
class AntennaSystem {
public:
    static constexpr int kMaxSources = 101;
    static constexpr double kSpeedOfLight = 299792458.0;

    // location: east, north, counterpoise height plus ground elevation; all
    // lengths in feet, frequency in MHz.
    AntennaSystem(int vorType, double frequencyMHz, const Vec3& locationFeet, double counterpoiseRadiusFeet,
                  double antennaHeightFeet, double groundElevationFeet);

    int vorType() const { return vorType_; }
    int sourceCount() const { return sourceCount_; }

    void selectSource(int index);
    int selectedSource() const { return selectedIndex_; }
    const Vec3& selectedPosition() const { return selectedPosition_; }
    double frequency() const { return selectedFrequency_; }
    double wavelength() const { return selectedWavelength_; }
    double angularFrequency() const { return selectedAngularFrequency_; }
    double waveNumber() const { return selectedWaveNumber_; }

    // The counterpoise centre.
    const Vec3& position() const { return referencePoint_; }
    double counterpoiseRadius() const { return counterpoiseRadius_; }
    double antennaHeight() const { return antennaHeight_; }
    double groundElevation() const { return groundElevation_; }
    double wedgeIndex() const { return wedgeIndex_; }

    const Vec3& sourcePosition(int index) const;
    double sourceFrequency(int index) const;
    double sourceWaveNumber(int index) const;

    // Direct plus ground part of every source at P.
    std::vector<Complex> directFields(const Vec3& p, const GroundModel& ground) const;
    ElementField elementField(const Vec3& source, double waveNumber, double angularFrequency, const Vec3& p,
                              const GroundModel& ground) const;
    IncidentField fieldAt(const Vec3& p, const GroundModel& ground) const;

    static CounterpoiseGeometry counterpoiseGeometry(const Vec3& centre, const Vec3& source, const Vec3& p,
                                                     double radius);
    static bool imageRimVisible(const Vec3& centre, double radius, double rimAzimuthDegrees, const Vec3& direction);

private:
    enum class Evaluation { Listed, Incident };

    ElementField evaluate(const Vec3& source, double waveNumber, double angularFrequency, const Vec3& p,
                          const GroundModel& ground, Evaluation mode) const;
    void placeSources(double carrierFrequency);
    void setSource(int index, double frequency, const Vec3& position);

    int vorType_;
    Vec3 referencePoint_;
    Vec3 selectedPosition_;
    double counterpoiseRadius_;
    double antennaHeight_;
    double selectedFrequency_ = 0.0;
    double selectedWavelength_ = 0.0;
    double selectedAngularFrequency_ = 0.0;
    double selectedWaveNumber_ = 0.0;
    int selectedIndex_ = 0;
    double wedgeIndex_ = 2.0;
    double groundElevation_;
    int sourceCount_ = 0;
    std::array<double, kMaxSources> frequencies_{};
    std::array<double, kMaxSources> angularFrequencies_{};
    std::array<double, kMaxSources> wavelengths_{};
    std::array<double, kMaxSources> waveNumbers_{};
    std::array<Vec3, kMaxSources> positions_{};
};

std::unique_ptr<AntennaSystem> makeAntennaSystem(const VorModelInput& input);

}  // namespace torvane
