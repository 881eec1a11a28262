#include "fields/TotalFields.h"

#include "fields/DirectField.h"

#include <cstdint>
#include <cstdio>

namespace fenwave {

namespace {

template <class T>
bool writeValue(std::FILE* file, const T& value)
{
    return std::fwrite(&value, sizeof value, 1, file) == 1;
}

void writeHeading(Listing& listing, int captureFlag)
{
    listing.print("\nTotal Fields\n");
    listing.print("   Feet       Feet       Feet   ");
    listing.print("  Magnitude  Magnitude");
    listing.print(captureFlag == 1 ? "  Magnitude  Magnitude\n" : "\n");
}

// The scattered CSB and SBO of an array, from its sum and difference slots.
SignalPair scatteredSignals(const FieldRecord& record, int array)
{
    const Complex sum = recordComplex(record, 3 + 2 * array);
    const Complex difference = recordComplex(record, 2 + 2 * array);
    return {(sum + difference) * 0.5, (sum - difference) * 0.5};
}

} // namespace

int totalFields(CommandContext& context, const AntennaSystem& system, const FlightRun& run, PointStores& stores)
{
    std::FILE* out = context.fieldFile;
    Listing& listing = context.listing;
    const SystemSettings& settings = system.settings;
    const auto fail = [&](const std::string& path) {
        listing.print("ERROR! Cannot read scratch file %s\n", path.c_str());
        return 1;
    };

    bool written = writeValue(out, static_cast<std::int32_t>(run.pointCount)) && writeValue(out, run.sampleTime) &&
                   writeValue(out, run.timeConstant);
    writeHeading(listing, settings.captureFlag);

    StoreCursor<FlightPoint> flight(stores.flight, StoreCursor<FlightPoint>::Mode::Read);
    StoreCursor<FieldRecord> fields(stores.field, StoreCursor<FieldRecord>::Mode::Read);
    if (run.pointCount > 0 && !flight.ok())
        return fail(stores.flight.path());
    if (run.pointCount > 0 && !fields.ok())
        return fail(stores.field.path());

    for (int i = 0; i < run.pointCount; ++i) {
        FlightPoint point;
        if (!flight.get(point))
            return fail(stores.flight.path());
        FieldRecord scattered;
        if (!fields.get(scattered))
            return fail(stores.field.path());
        const Vec3& p = point.position;
        written = written && writeValue(out, p) && writeValue(out, scattered);
        listing.print("%10.2f %10.2f %10.2f", p.x, p.y, p.z);

        FieldRecord incident{};
        for (int j = 0; j <= settings.captureFlag; ++j) {
            const SignalPair scatteredPair = scatteredSignals(scattered, j);
            const ArrayField direct = arrayField(system, j, settings.groundPlane, p);
            Complex csb = direct.direct.csb + direct.image.csb;
            Complex sbo = direct.direct.sbo + direct.image.sbo;
            addFields(j, settings.captureWeight, csb, sbo, ToneFactors{}, incident);
            listing.print(" %10.4e %10.4e", std::abs(scatteredPair.csb + csb), std::abs(scatteredPair.sbo + sbo));
        }
        listing.print("\n");
        if (FieldRecord* slot = fields.lastInMemory())
            *slot = incident;
        written = written && writeValue(out, incident);
    }
    context.fieldFile = nullptr;
    written = std::fclose(out) == 0 && written;
    if (!written) {
        listing.print("ERROR! Cannot write field file.\n");
        return 1;
    }
    listing.print("End of Run.\n");
    return 0;
}

} // namespace fenwave
