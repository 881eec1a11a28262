/*
 * Builds scene objects from the editor's flat float lists: an orange polyline through the whole
 * points, and four-corner plates. dropRawPlates also adds the plates to the current view's world
 * container and places them.
 */
#include "messages/EditorGeometry.h"

#include "core/ManagerGLView.h"
#include "model/Model.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshSkin.h"
#include "scene/WORawPolyline.h"
#include "scene/WO.h"
#include "scene/WORawQuads.h"
#include "scene/WorldContainer.h"
#include "view/GLViewVuTovk.h"

#include <cstdint>

namespace Kelm
{

WO* newOrangePolyline(const std::vector<float>& xyz, float lineWidth)
{
    std::vector<Vector> points;
    points.reserve(xyz.size() / 3);
    // The loop bound drops a partial point: 10 floats give 3 points, matching the reserve of 10 /
    // 3 = 3.
    for (std::size_t i = 0; i + 3 <= xyz.size(); i += 3)
        points.emplace_back(xyz[i], xyz[i + 1], xyz[i + 2]);
    WO* polyline = WORawPolyline::New(points.data(), static_cast<unsigned>(points.size()));
    // A polyline of no point has no mesh to colour.
    Model* model = polyline->getModel();
    // Each link is checked for null, and the mesh list must be non-empty, before at(0) takes the
    // first mesh.
    if (model != nullptr && model->getModelDataShared() != nullptr && !model->getModelDataShared()->getMeshes().empty())
    {
        ModelMeshSkin& skin = model->getModelDataShared()->getMeshes().at(0)->getSkin();
        // Orange here is full red, half green, no blue and fully opaque.
        skin.setColor(kelmColor4ub(std::uint8_t{255}, std::uint8_t{128}, std::uint8_t{0}, std::uint8_t{255}));
        skin.setLineWidth(lineWidth);
    }
    return polyline;
}

WO* newRawPlates(const std::vector<float>& corners)
{
    // Integer division drops the left-over floats, so 30 floats make 2 plates.
    return WORawQuads::New(corners.data(), static_cast<std::uint32_t>(corners.size() / 12));
}

void dropRawPlates(const std::vector<float>& corners)
{
    WO* plates = newRawPlates(corners);
    ManagerGLView::getGLViewT<GLViewVuTovk>()->getWorldContainer()->push_back(plates);
    // The plates are added to the world first and are placed afterwards.
    plates->setPosition(0, 0, 100);
}

} // namespace Kelm
