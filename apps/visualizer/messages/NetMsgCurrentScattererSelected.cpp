#include "messages/NetMsgCurrentScattererSelected.h"

#include "core/ManagerGLView.h"
#include "gl/kelmColor4f.h"
#include "gl/kelmColor4ub.h"
#include "messages/CatalogText.h"
#include "model/MGLPrimitiveShape.h"
#include "model/Model.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderData.h"
#include "model/ModelMeshRenderDataGenerator.h"
#include "scene/WO.h"
#include "view/GLViewVuTovk.h"

#include <GL/glew.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace Kelm
{

namespace
{

using Recolour = std::function<kelmColor4ub(const std::array<std::uint8_t, 4>&)>;

// The colour each vertex of the render data was built with. Flat render data gives every index
// position after a vertex's first one a copy of its own, appended in index order.
std::vector<std::array<std::uint8_t, 4>> creationColours(const ModelMeshRenderDataGenerator& generator,
                                                         MESH_SHADING_TYPE shading)
{
    std::vector<std::array<std::uint8_t, 4>> colours = generator.colors;
    if (shading != MESH_SHADING_TYPE::mstFLAT || colours.empty())
        return colours;
    std::vector<bool> met(generator.vertices.size(), false);
    for (const std::uint32_t index : generator.indices)
    {
        if (index >= met.size())
            continue;
        if (met[index])
            colours.push_back(generator.colors.at(index));
        met[index] = true;
    }
    return colours;
}

void recolourMesh(ModelMeshDataShared& mesh, MESH_SHADING_TYPE shading, ModelMeshRenderData& data,
                  const Recolour& recolour)
{
    if (mesh.getGenerator() == nullptr)
        return;
    const std::vector<std::array<std::uint8_t, 4>> created = creationColours(*mesh.getGenerator(), shading);
    const std::size_t count = std::min(created.size(), static_cast<std::size_t>(std::max(data.vtxSize, 0)));
    // A scatterer without plates has an empty buffer, which GL refuses to map.
    if (count == 0)
        return;
    const bool mapped = data.VBOVtx != 0;
    if (mapped && !data.mapVBODataToClientMemory(GL_READ_WRITE))
        return;
    for (std::size_t i = 0; i < count; ++i)
        data.setColorArrayAtIndexInVertexList(static_cast<std::uint32_t>(i), recolour(created[i]));
    if (mapped)
        data.unmapVBODataFromClientMemory();
}

// The triangles' render data of the first shading that has one, tried in order.
void recolourScatterer(WO& scatterer, std::initializer_list<MESH_SHADING_TYPE> shadings, const Recolour& recolour)
{
    ModelDataShared* shared = scatterer.getModel()->getModelDataShared();
    if (shared == nullptr)
        return;
    for (ModelMesh* mesh : shared->getMeshes())
    {
        ModelMeshDataShared& meshData = *mesh->getMeshDataShared();
        for (const MESH_SHADING_TYPE shading : shadings)
            if (ModelMeshRenderData* data = meshData.getModelMeshRenderData(shading, GL_TRIANGLES))
            {
                recolourMesh(meshData, shading, *data, recolour);
                break;
            }
    }
}

kelmColor4ub bytes(int r, int g, int b)
{
    return kelmColor4ub(static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b),
                        255);
}

// Back from the selected colours: white from red, grey from green, pink from blue.
kelmColor4ub deselected(const std::array<std::uint8_t, 4>& c)
{
    if (c[0] == 255)
        return bytes(255, 255, 255);
    if (c[1] == 255)
        return bytes(195, 195, 195);
    if (c[2] == 255)
        return bytes(235, 155, 225);
    return bytes(255, 255, 255);
}

// Only the red byte decides: the add and unlisted plates' 255, the sub plates' 195, the skip plates' 235.
kelmColor4ub selected(const std::array<std::uint8_t, 4>& c)
{
    switch (c[0])
    {
    case 255: return bytes(255, 0, 0);
    case 195: return bytes(0, 255, 0);
    case 235: return bytes(0, 0, 255);
    default: return bytes(255, 255, 255);
    }
}

void colourMarkerGroups(GLViewVuTovk& view, std::size_t highlighted)
{
    for (std::size_t g = 0; g < view.iterationMarkerWOs.size(); ++g)
        for (WO* marker : view.iterationMarkerWOs[g])
            static_cast<MGLPrimitiveShape*>(marker->getModel())->color =
                g == highlighted ? kelmColor4f(0.0f, 1.0f, 0.0f, 1.0f) : kelmColor4f(1.0f, 0.0f, 0.0f, 1.0f);
}

} // namespace

void NetMsgCurrentScattererSelected::onMessageArrived()
{
    GLViewVuTovk& view = *ManagerGLView::getGLViewT<GLViewVuTovk>();
    colourMarkerGroups(view, scattererIndex);
    for (std::size_t j = 0; j < view.scatterers.size(); ++j)
        if (view.selectedScatterers.contains(static_cast<int>(j)))
            recolourScatterer(*view.scatterers[j],
                              {MESH_SHADING_TYPE::mstFLAT, MESH_SHADING_TYPE::mstSMOOTH, MESH_SHADING_TYPE::mstAUTO},
                              deselected);
    view.selectedScatterers = {static_cast<int>(scattererIndex)};
    if (scattererIndex < view.scatterers.size())
    {
        // A scatterer not drawn yet has no flat render data; built now, it keeps the selection.
        WO& scatterer = *view.scatterers[scattererIndex];
        if (ModelDataShared* shared = scatterer.getModel()->getModelDataShared())
            for (ModelMesh* mesh : shared->getMeshes())
                mesh->getMeshDataShared()->generateRenderData(MESH_SHADING_TYPE::mstFLAT, MESH_RENDER_TYPE::mrtVBO,
                                                              GL_TRIANGLES);
        recolourScatterer(scatterer, {MESH_SHADING_TYPE::mstFLAT}, selected);
    }
    markerGroupCount = view.iterationMarkerWOs.size();
    printTextForm(*this);
}

std::string NetMsgCurrentScattererSelected::toString() const
{
    return NetMsg::toString() + "   Payload: Course" + std::to_string(scattererIndex) + " of " +
           std::to_string(markerGroupCount) + "...\n";
}

} // namespace Kelm
