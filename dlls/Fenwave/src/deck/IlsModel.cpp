/*
 * Connects the command set to the ILS computations by passing each one the parts of the model it
 * works on: the system, the run data, the point stores, the current scatterer and the random
 * source. Plate and wire computations get the whole model. A run starts with zero elements in both
 * arrays, a zero largest Rayleigh distance and no stored points, and it ends with the stores
 * released.
 */
#include "deck/IlsModel.h"

#include "fields/ArrayCommands.h"
#include "scatter/PlateScattering.h"
#include "scatter/ScattererCommands.h"
#include "fields/TotalFields.h"
#include "scatter/WireScattering.h"

namespace fenwave {

void IlsModel::beginRun(const std::string&)
{
    system.arrays[0].elementCount = 0;
    system.arrays[1].elementCount = 0;
    system.settings.largestRayleighDistance = 0.0;
    stores.releaseAll();
    run.pointCount = 0;
}

void IlsModel::endRun()
{
    stores.releaseAll();
}

int IlsModel::read_system(CommandContext& context)
{
    return fenwave::read_system(context, system);
}

int IlsModel::read_array(CommandContext& context, int array)
{
    return fenwave::read_array(context, system, array, random);
}

int IlsModel::read_flight_profile(CommandContext& context)
{
    return fenwave::read_flight_profile(context, system.settings, run, stores);
}

int IlsModel::read_track(CommandContext& context, const std::string& fileName)
{
    return fenwave::read_track(context, fileName, system.settings, run, stores);
}

int IlsModel::read_scatterer(CommandContext& context, int& signCode)
{
    const int rc = fenwave::read_scatterer(context, system.settings, scatterer);
    // The sign code is passed back even when the read fails; the interpreter uses it only after a
    // zero return.
    signCode = scatterer.signCode;
    return rc;
}

int IlsModel::computePlate(CommandContext& context, int plateIndex, bool moving)
{
    // The interpreter's moving flag picks between the moving and the static plate computation.
    return moving ? moving_plate(context, *this, scatterer, plateIndex)
                  : static_plate(context, *this, scatterer, plateIndex);
}

int IlsModel::computeWire(CommandContext& context, int wireIndex)
{
    return wire_field(context, *this, scatterer, wireIndex);
}

int IlsModel::total_fields(CommandContext& context)
{
    return fenwave::total_fields(context, system, run, stores);
}

} // namespace fenwave
