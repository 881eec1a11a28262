/*
 * Holds one mesh's render data in a map keyed by shading type and primitive type. Each entry is
 * built on demand from the owned generator, or taken once from a single pending ready-made entry.
 * Entries are uploaded to buffer objects when a window exists and buffer objects are enabled.
 * Drawing splits by GL version: 3.2 or later draws from a vertex array object with attributes at
 * fixed locations and uploads client arrays lazily. Older contexts point fixed-function client
 * arrays either into the bound buffers (as offsets) or into CPU memory. render and renderSelection
 * build any missing pair first, so the map only grows, until regenerateRenderData replaces an
 * entry.
 */
#include "model/ModelMeshDataShared.h"

#include "core/ManagerWindowing.h"
#include "gl/GLSLShader.h"
#include "gl/GLSLTypes.h"
#include "gl/KelmOpenGLErrors.h"
#include "gl/ManagerOpenGLState.h"
#include "model/IndexedGeometry.h"
#include "model/ModelMeshRenderData.h"
#include "model/ModelMeshRenderDataGenerator.h"

#include <fmt/core.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace Kelm
{

namespace
{


// Formats the shading type through its stream operator so it can go into fmt strings.
std::string text(MESH_SHADING_TYPE shading)
{
    std::ostringstream out;
    out << shading;
    return out.str();
}

// With a null base the offset itself becomes the pointer, which GL reads as a byte offset into the
// bound buffer. With a base it is an address in client memory: offset 12 gives (void*)12, or base
// + 12.
const void* at(const std::uint8_t* base, std::size_t offset)
{
    return base == nullptr ? reinterpret_cast<const void*>(offset) : base + offset;
}

// The GPU can take render data only while a context exists and buffer objects are supported.
bool canUpload() { return ManagerWindowing::windowExists() && ManagerOpenGLState::isUsingVBOs(); }

} // namespace

// The unique_ptr owns the generator and deletes it with this object or in setGenerator.
ModelMeshDataShared::ModelMeshDataShared(ModelMeshRenderDataGenerator* newGenerator) : generator(newGenerator) {}

ModelMeshDataShared::ModelMeshDataShared(ModelMeshRenderData* ready, MESH_SHADING_TYPE shading, GLenum primType,
                                         bool freeClientDataAfterSend)
{
    // The pending entry is always marked mrtVBO, so buildRenderData accepts it only when asked for
    // mrtVBO with the same shading and primitive.
    MMRD_to_send = WaitingRenderData{std::unique_ptr<ModelMeshRenderData>(ready), freeClientDataAfterSend, shading,
                                     primType, MESH_RENDER_TYPE::mrtVBO};
}

ModelMeshDataShared::~ModelMeshDataShared() = default;

// Existing render data is kept; only later builds use the new generator.
void ModelMeshDataShared::setGenerator(ModelMeshRenderDataGenerator* newGenerator) { generator.reset(newGenerator); }

ModelMeshRenderData* ModelMeshDataShared::getModelMeshRenderData(MESH_SHADING_TYPE shading, GLenum primType) const
{
    const auto found = renderData.find({shading, primType});
    return found == renderData.end() ? nullptr : found->second.get();
}

bool ModelMeshDataShared::hasRenderData(MESH_SHADING_TYPE shading, GLenum primType) const
{
    return renderData.contains({shading, primType});
}

void ModelMeshDataShared::generateRenderData(MESH_SHADING_TYPE shading, MESH_RENDER_TYPE renderType, GLenum primType)
{
    // An existing pair is left as it is; regenerateRenderData is the way to rebuild one.
    if (hasRenderData(shading, primType))
        return;
    // The entry is inserted before building, so without a generator the pair exists with empty
    // data and later lookups find it rather than build again.
    auto& stored = renderData[{shading, primType}];
    stored = std::make_unique<ModelMeshRenderData>();
    if (generator != nullptr)
    {
        ModelMeshRenderData built;
        generator->generate(built, shading, primType);
        *stored = std::move(built);
    }
    // On this path the client arrays are freed after every upload. When no window or buffer
    // objects exist they stay, and renderGL32 can upload them later.
    if (renderType == MESH_RENDER_TYPE::mrtVBO && canUpload())
    {
        sendToGPU(*stored);
        stored->freeClientArrays();
    }
}

void ModelMeshDataShared::regenerateRenderData(MESH_SHADING_TYPE shading, MESH_RENDER_TYPE renderType,
                                               GLenum primType)
{
    // Dropping the entry first makes generateRenderData build it rather than return early.
    renderData.erase({shading, primType});
    generateRenderData(shading, renderType, primType);
}

// Creates one vertex buffer and one index buffer from the client arrays, and on 3.2 or later a
// vertex array object too. The buffer ids are written into data. Without a window or buffer
// objects it returns and touches nothing.
void ModelMeshDataShared::sendToGPU(ModelMeshRenderData& data)
{
    if (!canUpload())
        return;
    glGenBuffers(1, &data.VBOVtx);
    glGenBuffers(1, &data.VBOIdx);
    glBindBuffer(GL_ARRAY_BUFFER, data.VBOVtx);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.VAVtx.size()), data.VAVtx.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, data.VBOIdx);
    if (data.idxMemType != ModelMeshRenderData::tooManyIndices)
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.VAIdx.size()), data.VAIdx.data(),
                     GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Before 3.2 it stops after the buffers; renderLegacy sets the pointers at each draw.
    if (!ManagerOpenGLState::isGL32OrGreater())
        return;

    // Every attribute shares one stride because the vertex data is interleaved in VAVtx.
    const auto stride = static_cast<GLsizei>(data.vtxStride);
    const auto attribute = [&](GLuint location, GLint components, GLenum type, GLboolean normalised, GLuint offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, components, type, normalised, stride,
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset)));
    };
    // The element buffer binding is recorded in the vertex array object, so it is bound after the
    // object. The array buffer must be bound while glVertexAttribPointer runs.
    glGenVertexArrays(1, &data.VAO);
    glBindVertexArray(data.VAO);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, data.VBOIdx);
    glBindBuffer(GL_ARRAY_BUFFER, data.VBOVtx);
    // Locations are fixed: 0 position, 1 normal, 2 first texture coordinate set, 3 colour, 4 first
    // extra attribute. Only the first coordinate set gets a location.
    attribute(0, 3, GL_FLOAT, GL_FALSE, data.vertsOffset);
    // Without normals the offset is that of the position.
    attribute(1, 3, GL_FLOAT, GL_FALSE, data.normalsOffset);
    if (!data.texCoordsOffset.empty())
        attribute(2, 2, GL_FLOAT, GL_FALSE, data.texCoordsOffset.front());
    // Colours are unsigned bytes normalised to 0..1, with 4 components for GL_RGBA and 3
    // otherwise.
    if (data.IsUsingColorsArray)
        attribute(3, data.numColorChannels == GL_RGBA ? 4 : 3, GL_UNSIGNED_BYTE, GL_TRUE, data.colorsOffset);
    if (!data.attributesOffset.empty())
    {
        fmt::print("populating tangents into this MMDS...Press ENTER to continue\n");
        // Only the first extra attribute is wired, with 3 components and its GLSL type turned into
        // a GL type.
        attribute(4, 3, glslTypeToGLType(data.attributesType.front()), GL_FALSE, data.attributesOffset.front());
        if (data.attributesOffset.size() > 1)
        {
            fmt::print("More than 1 additional attribute in this ModelMeshDataShared... Right now, only tangents are "
                       "understood and being packaged into VBO!\n Vertex Attribute Map currently looks like:\n");
            for (const auto& [name, index] : data.attributesNameToIndex)
                fmt::print("s[{:s}]='{:d}'\n", name, index);
            fmt::print("   The engine binds vertex attributes at fixed layout locations on OpenGL 3.2 or later,\n"
                       "   so further attributes need locations of their own, for example\n"
                       "   GLuint tangentLocation = ManagerShader::getDefaultAttributeLocationVertexTangent()...\n");
        }
    }
    // The vertex array object is unbound first so the later binding change is not recorded into
    // it.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

bool ModelMeshDataShared::buildRenderData(MESH_SHADING_TYPE shading, GLenum primType, MESH_RENDER_TYPE renderType)
{
    // An existing pair is never rebuilt here; the call warns and returns false.
    if (const auto* existing = getModelMeshRenderData(shading, primType); existing != nullptr)
    {
        fmt::print("{:s}: WARNING: Already found a GPU-side mesh for : {:s}\n", glErrorLocation(), existing->toString());
        return false;
    }
    if (!MMRD_to_send.has_value())
    {
        // Without a pending entry the pair is built from the generator; generateRenderData always
        // inserts the pair, so this reports true.
        generateRenderData(shading, renderType, primType);
        return hasRenderData(shading, primType);
    }
    // The pending data was made for one pair and render type; any mismatch is fatal rather than
    // guessed at.
    if (MMRD_to_send->primType != primType || MMRD_to_send->shading != shading ||
        MMRD_to_send->renderType != renderType)
    {
        fmt::print("{:s}: ERROR: glPrimType or shadingType or renderType mismatch between MMRD_to_send and in passed "
                   "params\nLet's crash here and let you ensure consistancy, I could continue, but I'd have to guess "
                   "which\nparams to use and that is inconsistent with doing exactly what was asked by the user...\n",
                   glErrorLocation());
        std::fflush(stdout);
        std::abort();
    }
    // The pending data moves into the map under the requested pair.
    auto& stored = renderData[{shading, primType}];
    stored = std::move(MMRD_to_send->data);
    const bool freeClientData = MMRD_to_send->freeClientDataAfterSend;
    // Without upload the data is still stored and the pending slot is cleared, but the call
    // returns false. A second call then meets the existing-pair warning.
    if (renderType != MESH_RENDER_TYPE::mrtVBO || !canUpload())
    {
        MMRD_to_send.reset();
        return false;
    }
    sendToGPU(*stored);
    MMRD_to_send.reset();
    // Client arrays are freed only when the ready-made constructor asked for it, unlike
    // generateRenderData, which always frees them after upload.
    if (freeClientData)
        stored->freeClientArrays();
    return true;
}

ModelMeshRenderData& ModelMeshDataShared::renderDataFor(const ModelMeshSkin& skin, bool announceMissing)
{
    const MESH_SHADING_TYPE shading = skin.getMeshShadingType();
    const GLenum primType = skin.getGLPrimType();
    // The lookup uses the skin's shading and primitive. A missing pair is built with the skin's
    // render type, and the second lookup cannot be null because building inserts the pair.
    if (auto* found = getModelMeshRenderData(shading, primType); found != nullptr)
        return *found;
    if (announceMissing)
        fmt::print("Render data for pair: {:s} {:d}, has not been loaded.\nLoading now...\n", text(shading), primType);
    generateRenderData(shading, skin.getMeshRenderType(), primType);
    return *getModelMeshRenderData(shading, primType);
}

void ModelMeshDataShared::render(ModelMeshSkin& skin) { renderRenderData(skin, renderDataFor(skin, true)); }

void ModelMeshDataShared::renderRenderData(ModelMeshSkin& skin, ModelMeshRenderData& data)
{
    // This path draws no normals; ModelMesh draws them with its normals program.
    if (ManagerOpenGLState::isGL32OrGreater())
    {
        renderGL32(skin, data);
        return;
    }
    renderLegacy(skin, data);
    if (skin.isShowingNormals())
        renderNormalsLegacy(skin, data);
}

void ModelMeshDataShared::renderSelection(const ModelMeshSkin& skin, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    renderSelectionRenderData(skin, renderDataFor(skin, false), r, g, b);
}

void ModelMeshDataShared::renderSelectionRenderData(const ModelMeshSkin& skin, ModelMeshRenderData& data,
                                                    std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    if (ManagerOpenGLState::isGL32OrGreater())
        renderSelectionGL32(skin, data, r, g, b);
    else
        renderSelectionLegacy(skin, data, r, g, b);
}

void ModelMeshDataShared::renderGL32(const ModelMeshSkin& skin, ModelMeshRenderData& data)
{
    // A per-vertex colour program reads this constant where the mesh has no colours of its own: white
    // leaves the material colours as they are.
    if (!data.IsUsingColorsArray)
        glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
    // Client arrays alone (kept by the skin's render type, or built while no context existed) go to the
    // GPU now: this path draws from a vertex array object only.
    if (data.VAO == 0 && !data.VAVtx.empty())
        sendToGPU(data);
    // Nothing is drawn when no vertex array object exists, for example with empty vertices or with
    // no window.
    if (data.VAO == 0)
        return;
    glBindVertexArray(data.VAO);
    // The null offset means the start of the element buffer recorded in the vertex array object.
    glDrawRangeElements(skin.getGLPrimType(), 0, static_cast<GLuint>(data.vtxSize), data.idxSize, data.idxMemType,
                        nullptr);
    glBindVertexArray(0);
}

void ModelMeshDataShared::renderSelectionGL32(const ModelMeshSkin& skin, ModelMeshRenderData& data, std::uint8_t,
                                              std::uint8_t, std::uint8_t)
{
    // The colour is not used here: ModelMesh binds the selection program with it beforehand.
    renderGL32(skin, data);
}

void ModelMeshDataShared::renderLegacy(const ModelMeshSkin& skin, ModelMeshRenderData& data)
{
    // Client arrays when there are no buffer objects to point into.
    const std::uint8_t* base = data.VBOIdx == 0 && !data.VAIdx.empty() ? data.VAVtx.data() : nullptr;
    // When buffers are used but base is null, every pointer below is an offset into the bound
    // buffers.
    const bool buffers = ManagerOpenGLState::isUsingVBOs();
    const auto stride = static_cast<GLsizei>(data.vtxStride);
    printOpenGLErrors(5203, nullptr);
    if (buffers)
    {
        glBindBuffer(GL_ARRAY_BUFFER, data.VBOVtx);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, data.VBOIdx);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, at(base, data.vertsOffset));
    printOpenGLErrors(5204, nullptr);
    if (data.IsUsingColorsArray)
    {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(data.numColorChannels == GL_RGBA ? 4 : 3, GL_UNSIGNED_BYTE, stride, at(base, data.colorsOffset));
    }
    const auto& textures = skin.getTextures();
    if (!data.texCoordsOffset.empty())
        for (std::size_t i = 0; i < textures.size(); ++i)
        {
            glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            // Units past the last coordinate set reuse that set: 3 textures with 2 sets give unit
            // 2 set 1.
            const GLuint offset = data.texCoordsOffset[std::min(i, data.texCoordsOffset.size() - 1)];
            const auto texData = textures[i].getTexDataShared();
            const GLenum target = texData == nullptr ? GL_TEXTURE_2D : texData->dimensionality;
            // 1D takes 1 component, 2D and buffer textures 2, 3D 3; any other target gets no
            // pointer, though its array was enabled.
            const GLint components = target == GL_TEXTURE_1D                                   ? 1
                                     : target == GL_TEXTURE_2D || target == GL_TEXTURE_BUFFER ? 2
                                     : target == GL_TEXTURE_3D                                 ? 3
                                                                                               : 0;
            if (components != 0)
                glTexCoordPointer(components, GL_FLOAT, stride, at(base, offset));
        }
    printOpenGLErrors(5205, nullptr);
    std::vector<GLuint> enabledAttributes;
    // Shader attributes are matched by name to the mesh's attributes. Each matched location is
    // enabled and recorded for disabling after the draw, but only vec3 attributes get a pointer.
    if (const GLSLShader* shader = skin.getShader(); shader != nullptr)
        for (std::size_t a = 0; a < shader->getNumAttributes(); ++a)
        {
            const GLSLAttribute& attribute = shader->getAttribute(a);
            const auto found = data.attributesNameToIndex.find(attribute.getName());
            if (found == data.attributesNameToIndex.end() || attribute.getLocation() < 0)
                continue;
            const auto location = static_cast<GLuint>(attribute.getLocation());
            glEnableVertexAttribArray(location);
            enabledAttributes.push_back(location);
            if (attribute.getType() == atVEC3 && found->second < data.attributesOffset.size())
                glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, stride,
                                      at(base, data.attributesOffset[found->second]));
        }
    printOpenGLErrors(52055, nullptr);
    // Normals are skipped for mstNONE shading.
    if (skin.getMeshShadingType() != MESH_SHADING_TYPE::mstNONE)
    {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, at(base, data.normalsOffset));
    }
    // Draws only when both indices and vertices exist.
    if (data.idxSize > 0 && data.vtxSize > 0)
    {
        glDrawRangeElements(skin.getGLPrimType(), 0, static_cast<GLuint>(data.vtxSize), data.idxSize, data.idxMemType,
                            base != nullptr ? static_cast<const void*>(data.VAIdx.data()) : nullptr);
        printOpenGLErrors(5206, nullptr);
    }
    if (buffers)
    {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        printOpenGLErrors(5207, nullptr);
    }
    // Normal and colour arrays are disabled whether or not they were enabled, which has no effect
    // on arrays that were off.
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    for (const GLuint location : enabledAttributes)
        glDisableVertexAttribArray(location);
    printOpenGLErrors(5208, nullptr);
    // Texture coordinates are disabled unit by unit, then unit 0 is made active again for later
    // client-state calls.
    for (std::size_t i = 0; i < textures.size(); ++i)
    {
        glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glClientActiveTexture(GL_TEXTURE0);
    printOpenGLErrors(5209, nullptr);
}

void ModelMeshDataShared::renderNormalsLegacy(ModelMeshSkin& skin, ModelMeshRenderData& data)
{
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    if (data.normalLinesIdx.empty())
        return;
    // The normal lines are rescaled only when the skin's length changed; the flag is cleared so
    // the next frame skips the work.
    if (skin.isNormalLengthChanged())
    {
        skin.setNormalLengthChanged(false);
        data.rescaleNormalLines(skin.getNormalLength());
    }
    // Lighting is turned off for flat yellow lines and turned back on afterwards, whatever its
    // state before.
    glDisable(GL_LIGHTING);
    glLineWidth(skin.getNormalLineWidth());
    glColor4f(1, 1, 0, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    // The stride is 16 bytes between line vertices, of which the first 12 are read as the
    // three-float position.
    glVertexPointer(3, GL_FLOAT, 16, data.normalLinesVtx.data());
    glDrawRangeElements(GL_LINES, 0, data.normalLinesVtxSize, static_cast<GLsizei>(data.normalLinesIdxSize),
                        data.normalLinesIdxMemType, data.normalLinesIdx.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glEnable(GL_LIGHTING);
}

// The engine never builds a vertex array object for the normal lines; the meshes show normals
// through their normals program on this path.
void ModelMeshDataShared::renderNormalsGL32(const ModelMeshSkin&, ModelMeshRenderData& data)
{
    glBindVertexArray(data.normalLinesVAO);
    glDrawRangeElements(GL_LINES, 0, data.normalLinesVtxSize, static_cast<GLsizei>(data.normalLinesIdxSize),
                        data.normalLinesIdxMemType, nullptr);
    glBindVertexArray(0);
}

void ModelMeshDataShared::renderSelectionLegacy(const ModelMeshSkin& skin, ModelMeshRenderData& data, std::uint8_t r,
                                                std::uint8_t g, std::uint8_t b)
{
    // With colour material on, the glColor value below sets the material, so the mesh shows as one
    // flat picking colour.
    glEnable(GL_COLOR_MATERIAL);
    glColor4ub(r, g, b, 255);
    const std::uint8_t* base = data.VBOIdx == 0 && !data.VAIdx.empty() ? data.VAVtx.data() : nullptr;
    const bool buffers = ManagerOpenGLState::isUsingVBOs();
    if (buffers)
    {
        glBindBuffer(GL_ARRAY_BUFFER, data.VBOVtx);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, data.VBOIdx);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    // Selection reads positions only; normals, colours and texture coordinates play no part in
    // picking.
    glVertexPointer(3, GL_FLOAT, static_cast<GLsizei>(data.vtxStride), at(base, data.vertsOffset));
    glDrawRangeElements(skin.getGLPrimType(), 0, static_cast<GLuint>(data.vtxSize), data.idxSize, data.idxMemType,
                        base != nullptr ? static_cast<const void*>(data.VAIdx.data()) : nullptr);
    if (buffers)
    {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

std::string ModelMeshDataShared::toString() const
{
    std::string result = "Following meshes are loaded: \n";
    // Lists each built pair with its render data's own description.
    for (const auto& [pair, data] : renderData)
        result += fmt::format("Mesh {:s} {:d}\n   {:s}\n", text(pair.first), pair.second, data->toString());
    return result;
}

} // namespace Kelm
