#pragma once
// Reader of the SP (plate) and SW (wire) commands.
#include "fields/AntennaSystem.h"
#include "deck/CommandSet.h"
#include "scatter/ScattererRecord.h"

namespace fenwave {

struct Material {
    double permeability;   // H/m
    double permittivity;   // F/m
    double conductivity;   // S/m
};

inline constexpr int kMaterialCount = 11;

// The built-in material of a code from 0 to kMaterialCount - 1.
Material material(int code);

// Reads the two data lines into `record`; 0 on success, nonzero after its
// "ERROR!" lines. The second letter of the command text chooses plate or wire.
int read_scatterer(CommandContext& context, const SystemSettings& settings, ScattererRecord& record);

} // namespace fenwave
