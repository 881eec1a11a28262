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

int IlsModel::readSystem(CommandContext& context)
{
    return fenwave::readSystem(context, system);
}

int IlsModel::readArray(CommandContext& context, int array)
{
    return fenwave::readArray(context, system, array, random);
}

int IlsModel::readFlightProfile(CommandContext& context)
{
    return fenwave::readFlightProfile(context, system.settings, run, stores);
}

int IlsModel::readTrack(CommandContext& context, const std::string& fileName)
{
    return fenwave::readTrack(context, fileName, system.settings, run, stores);
}

int IlsModel::readScatterer(CommandContext& context, int& signCode)
{
    const int rc = fenwave::readScatterer(context, system.settings, scatterer);
    signCode = scatterer.signCode;
    return rc;
}

int IlsModel::computePlate(CommandContext& context, int plateIndex, bool moving)
{
    return moving ? movingPlate(context, *this, scatterer, plateIndex) : staticPlate(context, *this, scatterer, plateIndex);
}

int IlsModel::computeWire(CommandContext& context, int)
{
    return wireField(context, *this, scatterer);
}

int IlsModel::totalFields(CommandContext& context)
{
    return fenwave::totalFields(context, system, run, stores);
}

} // namespace fenwave
