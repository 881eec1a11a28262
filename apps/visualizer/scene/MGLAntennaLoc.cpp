/*
 * Constructs the localizer model and runs onCreate before handing it back.
 */
#include "scene/MGLAntennaLoc.h"

namespace Kelm
{

MGLAntennaLoc* MGLAntennaLoc::New(WO* parent)
{
    auto* model = new MGLAntennaLoc(parent);
    model->onCreate();
    return model;
}

} // namespace Kelm
