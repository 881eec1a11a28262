#include "scene/MGLAntennaLoc.h"

namespace Kelm
{

MGLAntennaLoc* MGLAntennaLoc::New(WO* parent)
{
    auto* model = new MGLAntennaLoc(parent);
    model->onCreate();
    return model;
}

MGLAntennaLoc::MGLAntennaLoc(WO* parent) : MGL(parent) {}

MGLAntennaLoc::~MGLAntennaLoc() = default;

void MGLAntennaLoc::render(const Camera&) {}

void MGLAntennaLoc::onCreate() {}

} // namespace Kelm
