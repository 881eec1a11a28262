/*
 * Builds in-memory scenes for the scatterer tests. ScatterScene owns an IlsModel set to system
 * type 'L', capture flag 0 and a carrier at kTestFrequencyMHz, plus a CommandContext over an empty
 * deck that writes to a listing the test can read back. A test places isotropic arrays with
 * setArray or setSource and fills flight points with setPoints, which allocates the point stores
 * first. plate() and wire() read their data lines through a separate CommandHarness, so the
 * scene's own deck stays empty.
 */
#pragma once
// Test scenes for the scatterer computations: a model with hand-placed
// sources and flight points in memory, and a context whose listing is kept.
#include "run/FenwaveTestSupport.h"
#include "deck/IlsModel.h"
#include "scatter/ScattererCommands.h"

#include <vector>

namespace fenwave::test {

inline constexpr double kTestFrequencyMHz = 110.1;

// A record read by the SP or SW reader from its two data lines.
inline ScattererRecord scatterer(const std::string& code, const std::string& lines, const SystemSettings& settings)
{
    // The harness serves `lines` as the deck and `code` as the command text, so the second letter
    // of `code` decides between plate and wire.
    CommandHarness harness(lines, code);
    ScattererRecord record;
    // A nonzero return fails the test with the listing attached, but the partly filled record is
    // still returned.
    EXPECT_EQ(read_scatterer(harness.context(), settings, record), 0) << harness.listing();
    return record;
}

class ScatterScene {
public:
    // Members are built in declaration order (model, listing_, deck_, context_), so context_ binds
    // to a listing and deck that already exist.
    ScatterScene() : deck_(Deck::fromText("")), context_{deck_, listing_.listing(), nullptr, "", "SP"}
    {
        SystemSettings& s = model.system.settings;
        s.systemType = 'L';
        s.captureFlag = 0;
        s.farField = 'F';
        s.groundPlane = 'F';
        // setSource uses this wavelength for array 0.
        s.carrierWavelength = kSpeedOfLight / (kTestFrequencyMHz * 1e6);
        s.captureWeight = 1.0;
    }

    // Array `j` of isotropic elements at `positions`, each with CSB current 1
    // and SBO current `sbo`.
    void setArray(int j, const std::vector<Vec3>& positions, double wavelength, Complex sbo = {0.5, 0.0})
    {
        ArrayRecord& a = model.system.arrays[j];
        a.elementCount = static_cast<int>(positions.size());
        a.wavelength = wavelength;
        a.wavenumber = kTwoPi / wavelength;
        Vec3 sum;
        for (std::size_t e = 0; e < positions.size(); ++e) {
            a.elements[e] = positions[e];
            a.csb[e] = 1.0;
            a.sbo[e] = sbo;
            sum = sum + positions[e];
        }
        // The phase centre is the mean of the positions, e.g. (0,0,0) and (0,60,0) give (0,30,0).
        a.phaseCentre = sum * (1.0 / static_cast<double>(positions.size()));
        PatternRecord& p = model.system.patterns[j];
        // Two points at -180 and 180 degrees, both 1.0, give a flat pattern at every angle.
        p.code = 'I';
        p.pointCount = 2;
        p.angles[0] = -180.0;
        p.angles[1] = 180.0;
        p.values[0] = 1.0;
        p.values[1] = 1.0;
    }

    void setSource(const Vec3& position) { setArray(0, {position}, model.system.settings.carrierWavelength); }

    void setPoints(const std::vector<FlightPoint>& points)
    {
        model.run.pointCount = static_cast<int>(points.size());
        // ASSERT_EQ returns from this void method on failure, so no flight records are written
        // into unallocated stores.
        ASSERT_EQ(alloc_point_stores("", model.run.pointCount, model.stores), StoreSetUp::Ready);
        for (std::size_t i = 0; i < points.size(); ++i)
            model.stores.flight.records()[i] = points[i];
    }

    ScattererRecord plate(const std::string& lines) { return scatterer("SP", lines, model.system.settings); }
    ScattererRecord wire(const std::string& lines) { return scatterer("SW", lines, model.system.settings); }

    FieldRecord& record(std::size_t i) { return model.stores.field.records()[i]; }
    // Doubles 0 and 1 of point i's field record, read as the course array's CSB.
    Complex courseCsb(std::size_t i) { return {record(i)[0], record(i)[1]}; }
    void clearRecords()
    {
        for (std::size_t i = 0; i < model.stores.field.size(); ++i)
            record(i) = FieldRecord{};
    }

    CommandContext& context() { return context_; }
    std::string listing() { return listing_.text(); }

    IlsModel model;

private:
    MemoryListing listing_;
    Deck deck_;
    CommandContext context_;
};

// Zero velocity, so tone averaging keeps only the carrier term for this point.
inline FlightPoint still(double x, double y, double z)
{
    return {{x, y, z}, {}};
}

} // namespace fenwave::test
