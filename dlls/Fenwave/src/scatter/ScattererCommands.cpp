/*
 * Reads the SP and SW scatterer commands. The first data line holds a units word, a sign code, a
 * facing override and an optional material code. The second holds seven numbers, which placePlate
 * or placeWire scale to feet. deriveLengths then fills the horizontal length and azimuth and, for
 * wires, the tilt and length. Plates also take permeability, permittivity and conductivity from a
 * built-in table of eleven single-precision rows. Sign code 2 returns after the first line and
 * skips the second unread. Each refusal prints an ERROR! line and returns 1, leaving the fields
 * written so far in the record.
 */
#include "scatter/ScattererCommands.h"

#include "fields/ArrayCommands.h"
#include "deck/TextScanner.h"

#include <cctype>
#include <cmath>

namespace fenwave {

namespace {

struct MaterialRow {
    float conductivity;
    float relativePermittivity;
    float relativePermeability;
};

// Single-precision constants, widened when used.
constexpr MaterialRow kMaterials[kMaterialCount] = {
    {2000000.0f, 1.0f, 2000.0f}, {3.96e7f, 1.0f, 1.00002f}, {0.0001f, 10.0f, 1.0f}, {5e-6f, 10.0f, 1.0f},
    {1e-14f, 2.8f, 1.0f},        {1e-12f, 6.0f, 1.0f},      {0.0051f, 3.4f, 1.0f},  {0.008f, 2.1f, 1.0f},
    {0.002f, 12.0f, 1.0f},       {0.002f, 10.0f, 1.0f},     {0.001f, 5.0f, 1.0f},
};

// SI vacuum values, multiplied by each row's relative permeability and permittivity in material().
constexpr double kVacuumPermeability = 1.25663706143e-6;
constexpr double kVacuumPermittivity = 8.85418781762e-12;

// Feet per unit of the units word; false for an unknown letter.
bool unitsFactor(const std::string& word, const SystemSettings& settings, double& factor)
{
    // Only the first letter counts, case-blind: "feet" reads as feet, while "yards" fails on 'Y'.
    // 'W' scales by the carrier wavelength.
    switch (upperFirst(word)) {
    case 'F':
        factor = 1.0;
        return true;
    case 'I':
        factor = kFeetPerInch;
        return true;
    case 'M':
        factor = kFeetPerMetre;
        return true;
    case 'W':
        factor = settings.carrierWavelength;
        return true;
    default:
        return false;
    }
}

// The seven numbers are x1 y1 x2 y2 z height tilt. Both ends share z, and the tilt is converted
// from degrees to radians without being scaled.
void placePlate(const double (&v)[7], double factor, ScattererRecord& record)
{
    record.end1 = Vec3{v[0], v[1], v[4]} * factor;
    record.end2 = Vec3{v[2], v[3], v[4]} * factor;
    record.plateHeight = v[5] * factor;
    record.tilt = v[6] * kDegree;
}

// Here the seven numbers are x1 y1 x2 y2 z1 z2 radius, all scaled.
void placeWire(const double (&v)[7], double factor, ScattererRecord& record)
{
    record.end1 = Vec3{v[0], v[1], v[4]} * factor;
    record.end2 = Vec3{v[2], v[3], v[5]} * factor;
    record.wireRadius = v[6] * factor;
}

void deriveLengths(bool plate, ScattererRecord& record)
{
    const Vec3 d = record.end2 - record.end1;
    record.horizontalLength = std::sqrt(d.x * d.x + d.y * d.y);
    record.azimuth = std::atan2(d.y, d.x);
    if (plate)
        return;
    // The tilt is measured from the vertical. A wire rising 5 over a horizontal run of 5 gets
    // atan2(5, 5), which is 45 degrees; a vertical wire gets 0.
    record.tilt = std::atan2(record.horizontalLength, d.z);
    record.wireLength = std::sqrt(record.horizontalLength * record.horizontalLength + d.z * d.z);
}

} // namespace

Material material(int code)
{
    // The code is not range-checked here, so callers must keep it from 0 to kMaterialCount - 1, as
    // read_scatterer does.
    const MaterialRow& row = kMaterials[code];
    return {static_cast<double>(row.relativePermeability) * kVacuumPermeability,
            static_cast<double>(row.relativePermittivity) * kVacuumPermittivity,
            static_cast<double>(row.conductivity)};
}

int read_scatterer(CommandContext& context, const SystemSettings& settings, ScattererRecord& record)
{
    const std::string& code = context.code;
    // A one-letter code, or any second letter other than P or p, reads a wire.
    const bool plate = code.size() > 1 && std::toupper(static_cast<unsigned char>(code[1])) == 'P';

    DeckLine line = nextDataLine(context.deck);
    TextScanner first(line.text);
    std::string units;
    int signCode = 0;
    int facing = 0;
    if (!first.word(units) || !first.integer(signCode) || !first.integer(facing)) {
        context.listing.requiresInputs(code, 3, 1, line.asRead());
        return 1;
    }
    // The material code is optional: if it is absent it stays 0, and a plate takes row 0.
    int materialCode = 0;
    first.integer(materialCode);
    record.signCode = signCode;
    record.facingOverride = facing;
    if (signCode == 2) {
        nextDataLine(context.deck);
        return 0;
    }

    double factor = 1.0;
    // The units word is checked only after the sign-code-2 exit, so a skipped scatterer may carry
    // any word.
    if (!unitsFactor(units, settings, factor)) {
        context.listing.print("ERROR! Invalid scatterer dimensions units code: %s.\n", units.c_str());
        return 1;
    }
    // Only plates check or use the material code. A wire leaves the material fields untouched.
    if (plate) {
        if (materialCode < 0 || materialCode >= kMaterialCount) {
            context.listing.print("ERROR! Invalid scatterer material code: %d.\n", materialCode);
            return 1;
        }
        const Material m = material(materialCode);
        record.permeability = m.permeability;
        record.permittivity = m.permittivity;
        record.conductivity = m.conductivity;
    }

    line = nextDataLine(context.deck);
    TextScanner second(line.text);
    double v[7];
    if (second.numbers(v, 7) < 7) {
        context.listing.requiresInputs(code, 7, 2, line.asRead());
        return 1;
    }
    if (plate)
        placePlate(v, factor, record);
    else
        placeWire(v, factor, record);
    deriveLengths(plate, record);
    return 0;
}

} // namespace fenwave
