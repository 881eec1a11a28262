#include "fields/TotalFields.h"

#include "fields/DirectField.h"
#include "run/WorkerPool.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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

// A point's entry in the field file: its position, then its scattered and
// its incident record, as the file lays them one after the other.
struct FieldFileEntry {
    Vec3 position;
    FieldRecord scattered;
    FieldRecord incident;
};
static_assert(sizeof(FieldFileEntry) == sizeof(Vec3) + 2 * sizeof(FieldRecord), "no padding between the values");

// One flight point of the table: what is read for it and what is computed.
struct TablePoint {
    FlightPoint flight;
    FieldFileEntry entry;
    std::array<double, 4> magnitudes;   // total CSB and SBO, course first
    bool finite = true;                 // every number of its row and entry
    std::string row;                    // the point's line of the listing
};

// Points read, computed and written at a time.
constexpr int kTableBlock = 4096;

void computeTablePoint(const AntennaSystem& system, TablePoint& point)
{
    const SystemSettings& settings = system.settings;
    point.entry.position = point.flight.position;
    point.entry.incident = FieldRecord{};
    for (int j = 0; j <= settings.captureFlag; ++j) {
        const SignalPair scatteredPair = scatteredSignals(point.entry.scattered, j);
        const ArrayField direct = array_field(system, j, settings.groundPlane, point.flight.position);
        Complex csb = direct.direct.csb + direct.image.csb;
        Complex sbo = direct.direct.sbo + direct.image.sbo;
        add_fields(j, settings.captureWeight, csb, sbo, ToneFactors{}, point.entry.incident);
        point.magnitudes[2 * j] = std::abs(scatteredPair.csb + csb);
        point.magnitudes[2 * j + 1] = std::abs(scatteredPair.sbo + sbo);
    }
}

__attribute__((format(printf, 2, 3))) void appendFormatted(std::string& text, const char* format, ...)
{
    std::array<char, 64> buffer;
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (length < 0)
        return;
    if (static_cast<std::size_t>(length) < buffer.size()) {
        text.append(buffer.data(), static_cast<std::size_t>(length));
        return;
    }
    // A value far beyond the field's width.
    std::string wide(static_cast<std::size_t>(length) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(wide.data(), wide.size(), format, args);
    va_end(args);
    text.append(wide.data(), static_cast<std::size_t>(length));
}

// Formatted on the run's threads; the listing takes the rows in flight order.
void formatRow(TablePoint& point, int captureFlag)
{
    const Vec3& p = point.flight.position;
    point.row.clear();
    appendFormatted(point.row, "%10.2f %10.2f %10.2f", p.x, p.y, p.z);
    for (int j = 0; j <= captureFlag; ++j)
        appendFormatted(point.row, " %10.4e %10.4e", point.magnitudes[2 * j], point.magnitudes[2 * j + 1]);
    point.row += '\n';
}

bool allFinite(const double* values, std::size_t count)
{
    return std::all_of(values, values + count, [](double v) { return std::isfinite(v); });
}

// What the point's row and records would hold, in finite numbers only.
bool tablePointFinite(const TablePoint& point, int captureFlag)
{
    const Vec3& p = point.flight.position;
    const double position[] = {p.x, p.y, p.z};
    return allFinite(position, 3) && allFinite(point.entry.scattered.data(), point.entry.scattered.size()) &&
           allFinite(point.entry.incident.data(), point.entry.incident.size()) &&
           allFinite(point.magnitudes.data(), 2 * static_cast<std::size_t>(captureFlag + 1));
}

// A stopped table leaves the field file as empty as a run that never reached EN.
int interruptTable(CommandContext& context)
{
    std::FILE* out = context.fieldFile;
    context.fieldFile = nullptr;
    std::fflush(out);
    if (::ftruncate(::fileno(out), 0) != 0)
        context.listing.print("ERROR! Cannot write field file.\n");
    std::fclose(out);
    return kCommandInterrupted;
}

} // namespace

int total_fields(CommandContext& context, const AntennaSystem& system, const FlightRun& run, PointStores& stores)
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

    // The direct fields of a block are computed on the run's threads; the
    // files are read and written in flight order on this one.
    std::vector<TablePoint> block(static_cast<std::size_t>(std::min(std::max(run.pointCount, 0), kTableBlock)));
    std::vector<FieldRecord*> slots(block.size());
    for (int first = 0; first < run.pointCount; first += kTableBlock) {
        if (context.stopRequested())
            return interruptTable(context);
        // A scratch file that ends early still lets the points before it be written.
        const std::string* unread = nullptr;
        const int wanted = std::min(kTableBlock, run.pointCount - first);
        int count = 0;
        while (count < wanted && unread == nullptr) {
            if (!flight.get(block[count].flight))
                unread = &stores.flight.path();
            else if (!fields.get(block[count].entry.scattered))
                unread = &stores.field.path();
            else
                slots[count++] = fields.lastInMemory();
        }
        runSlices(context.workers, count, 4, [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                computeTablePoint(system, block[i]);
                formatRow(block[i], settings.captureFlag);
                block[i].finite = tablePointFinite(block[i], settings.captureFlag);
            }
        });
        for (int i = 0; i < count; ++i) {
            const TablePoint& point = block[i];
            if (!point.finite) {
                listing.print("ERROR! Flight point %d: a field is not a finite number.\n", first + i + 1);
                return 1;
            }
            written = written && writeValue(out, point.entry);
            listing.write(point.row);
            // After EN an in-memory store holds the incident records.
            if (slots[i] != nullptr)
                *slots[i] = point.entry.incident;
        }
        if (unread != nullptr)
            return fail(*unread);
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
