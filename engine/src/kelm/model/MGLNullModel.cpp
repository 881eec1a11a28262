/*
 * A model that draws nothing, created through New so that onCreate runs after construction.
 */
#include "model/MGLNullModel.h"

namespace Kelm
{

MGLNullModel::MGLNullModel(WO* parent) : MGL(parent) {}

MGLNullModel::~MGLNullModel() = default;

MGLNullModel* MGLNullModel::New(WO* parent)
{
    auto* model = new MGLNullModel(parent);
    // onCreate is virtual and is called once the object is fully built.
    model->onCreate();
    return model;
}

void MGLNullModel::render(const Camera&) {}

void MGLNullModel::onCreate() {}

} // namespace Kelm
