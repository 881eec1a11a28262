/*
 * Converts a model file read by Assimp into the engine's model data. parse sets up the importer
 * with post-processing chosen by shading type and a stop-aware IO system, then finds the center of
 * the scene's bounding box and walks the node tree depth first. Each referenced mesh becomes a
 * ModelMesh: its indices and vertices are packed into byte arrays of fixed 36-byte records, its
 * diffuse textures and colours go into a skin, and a generator gets plain copies of positions,
 * indices and colours. The meshes gather in the meshes member and are handed to a new
 * ModelDataShared at the end.
 */
#include "model/ModelParserAssimpImpl.h"

#include "core/KelmUtils.h"
#include "gl/ManagerTex.h"
#include "gl/kelmColor4f.h"
#include "gl/kelmColor4ub.h"
#include "math/Mat4T.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderData.h"
#include "model/ModelMeshRenderDataGenerator.h"
#include "model/ModelMeshSkin.h"
#include "model/SkinDefaults.h"
#include "model/ModelParser.h"

#include <assimp/DefaultIOSystem.h>
#include <assimp/IOStream.hpp>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <fmt/core.h>
#include <fmt/ostream.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sstream>

namespace Kelm
{

namespace
{

// Each vertex is one 36-byte record: texture coordinates as two floats at byte 0, four colour
// bytes at 8, the normal's three floats at 12 and the position's three floats at 24 through 35.
constexpr int vertexStride = 36;
constexpr GLuint texCoordOffset = 0;
constexpr GLuint colorOffset = 8;
constexpr GLuint normalOffset = 12;
constexpr GLuint positionOffset = 24;
// Texture-coordinate channels are counted only up to this many, and only while they follow one
// another from channel 0.
constexpr unsigned int maxTexCoordChannels = 8;

// Assimp reads its files through these, and reads no further once the owner's stop is requested:
// a reader then meets the end of its file early, so an abandoned load ends soon.
class StoppableStream : public Assimp::IOStream
{
public:
    StoppableStream(Assimp::IOStream* file, const ModelParser& owner) : file(file), owner(owner) {}

    size_t Read(void* buffer, size_t size, size_t count) override
    {
        // Once stop is requested, returning 0 bytes makes the reader treat the file as ended, so
        // the import fails or finishes early instead of reading on.
        return owner.isStopRequested() ? 0 : file->Read(buffer, size, count);
    }
    size_t Write(const void* buffer, size_t size, size_t count) override { return file->Write(buffer, size, count); }
    aiReturn Seek(size_t offset, aiOrigin origin) override { return file->Seek(offset, origin); }
    size_t Tell() const override { return file->Tell(); }
    size_t FileSize() const override { return file->FileSize(); }
    void Flush() override { file->Flush(); }

private:
    // The wrapper owns the stream it was opened with, so deleting the wrapper also frees that
    // stream.
    std::unique_ptr<Assimp::IOStream> file;
    const ModelParser& owner;
};

class StoppableIOSystem : public Assimp::DefaultIOSystem
{
public:
    explicit StoppableIOSystem(const ModelParser& owner) : owner(owner) {}

    // Every file the importer opens through this system is wrapped, so all of its reads check the
    // same owner.
    Assimp::IOStream* Open(const char* path, const char* mode) override
    {
        Assimp::IOStream* file = DefaultIOSystem::Open(path, mode);
        return file == nullptr ? nullptr : new StoppableStream(file, owner);
    }
    // Deletes the wrapper, and with it the wrapped stream through its owning pointer.
    void Close(Assimp::IOStream* file) override { delete file; }

private:
    const ModelParser& owner;
};

// Copies the value's raw bytes into the record; the caller must have sized the vector so that
// offset plus sizeof value fits.
template <typename T> void put(std::vector<std::uint8_t>& bytes, std::size_t offset, const T& value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

void putVector(std::vector<std::uint8_t>& bytes, std::size_t offset, const Vector& v)
{
    const float xyz[3] = {v.x, v.y, v.z};
    std::memcpy(bytes.data() + offset, xyz, sizeof xyz);
}

// Reads back the three floats that putVector wrote at the same offset.
Vector vectorAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    float xyz[3];
    std::memcpy(xyz, bytes.data() + offset, sizeof xyz);
    return {xyz[0], xyz[1], xyz[2]};
}

// The index width by the number of indices, widened when a vertex number would not fit in it.
GLenum indexType(std::size_t indexCount, std::size_t vertexCount)
{
    // This is the largest number that must fit: the index count, or the highest vertex number,
    // which is the count minus one. For 300 indices over 200 vertices that is 300, too big for a
    // byte, so shorts are chosen; for 30 indices over 100 vertices it is 99, and bytes suffice. No
    // vertices and no indices give 0 and bytes.
    const std::size_t needed = std::max(indexCount, vertexCount == 0 ? 0 : vertexCount - 1);
    if (needed <= std::numeric_limits<std::uint8_t>::max())
        return GL_UNSIGNED_BYTE;
    if (needed <= std::numeric_limits<std::uint16_t>::max())
        return GL_UNSIGNED_SHORT;
    return GL_UNSIGNED_INT;
}

std::size_t indexSize(GLenum type)
{
    // Gives the byte width of one index: 1 for bytes, 2 for shorts, and 4 for anything else.
    return type == GL_UNSIGNED_BYTE ? 1 : type == GL_UNSIGNED_SHORT ? 2 : 4;
}

// The alpha from the file is dropped, so every material colour becomes fully opaque.
kelmColor4f opaque(const aiColor4D& c) { return kelmColor4f(c.r, c.g, c.b, 1.0f); }

std::string absolutePath(const std::string& path)
{
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    // Used only for the warning message; when the path can't be made absolute it is printed as
    // given.
    return error ? path : absolute.string();
}

} // namespace

ModelParserAssimpImpl::ModelParserAssimpImpl(std::string path, const Vector& s, MESH_SHADING_TYPE shading)
    : filePath(std::move(path)), scale(s), shadingType(shading)
{
}

ModelParserAssimpImpl::~ModelParserAssimpImpl() = default;

// Smooth and automatic shading ask Assimp for smooth normals, flat shading asks for per-face
// normals, and no shading asks for component removal. Any other value gives 0, which parse takes
// as an invalid shading type.
unsigned int ModelParserAssimpImpl::postProcessFlags(MESH_SHADING_TYPE shading)
{
    constexpr unsigned int common = aiProcess_CalcTangentSpace | aiProcess_Triangulate |
                                    aiProcess_PreTransformVertices | aiProcess_ImproveCacheLocality |
                                    aiProcess_FixInfacingNormals | aiProcess_SortByPType;
    switch (shading)
    {
    case mstSMOOTH:
    case mstAUTO:
        return common | aiProcess_GenSmoothNormals;
    case mstFLAT:
        return common | aiProcess_GenNormals;
    case mstNONE:
        return common | aiProcess_RemoveComponent;
    default:
        return 0;
    }
}

ModelDataShared* ModelParserAssimpImpl::parse(const ModelParser* owner)
{
    // The importer owns the scene it returns and frees it when it goes out of scope at the end of
    // this method, so everything needed is copied out before returning.
    Assimp::Importer importer;
    const unsigned int flags = postProcessFlags(shadingType);
    if (flags == 0)
    {
        std::ostringstream shading;
        shading << shadingType;
        fmt::print("ERROR: {:s}:\n   When loading {:s} the in passed MESH_SHADING_TYPE is {:s}...\n   Please set this "
                   "to a valid value!!! I'm going to abort here and make you think about what you did :)\n",
                   sourceLocationToString(), filePath, shading.str());
        std::fflush(stdout);
        std::abort();
    }
    // Component removal acts only on the components set here, so with no shading only the normals
    // are stripped.
    if (shadingType == mstNONE)
        importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, aiComponent_NORMALS);
    // The importer takes ownership of the IO handler it is given. With no owner, files are read
    // the default way and cannot be stopped.
    if (owner != nullptr)
        importer.SetIOHandler(new StoppableIOSystem(*owner));
    const aiScene* scene = importer.ReadFile(filePath, flags);
    if (scene == nullptr)
    {
        fmt::print("ASSIMP Parse ERROR: {:s}: {:s}\nCould not load {:s}\nReturning nullptr instead of a valid "
                   "ModelDataShared, the asset will not be loaded...\n",
                   sourceLocationToString(), importer.GetErrorString(), filePath);
        return nullptr;
    }
    // The import itself cannot be stopped: a load abandoned meanwhile builds nothing of it, and so asks
    // no texture of an engine that may have replaced the one that wanted it.
    if (owner != nullptr && owner->isStopRequested())
        return nullptr;
    // The center must be known before any mesh is processed, because every vertex is moved by it.
    sceneCenter = getSceneCenter(scene);
    // With pre-transformed vertices, node transforms are already baked into the vertices, so the
    // walk only collects the meshes that nodes refer to.
    processNode(scene, scene->mRootNode);
    std::vector<ModelMesh*> built;
    built.reserve(meshes.size());
    // Ownership of each mesh passes to the returned ModelDataShared; clearing leaves the member
    // empty.
    for (auto& mesh : meshes)
        built.push_back(mesh.release());
    meshes.clear();
    return new ModelDataShared(std::move(built));
}

Vector ModelParserAssimpImpl::getSceneCenter(const aiScene* scene) const
{
    Vector low(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    // Starting at the largest float and its negative lets the first vertex set both bounds. With
    // no vertices at all, the sum is the largest float plus its negative, so the center is the
    // origin.
    Vector high = -low;
    for (unsigned int m = 0; m < scene->mNumMeshes; ++m)
    {
        const aiMesh* mesh = scene->mMeshes[m];
        // Meshes without positions add nothing to the bounds.
        if (mesh->mVertices == nullptr)
            continue;
        for (unsigned int v = 0; v < mesh->mNumVertices; ++v)
        {
            const aiVector3D& p = mesh->mVertices[v];
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        }
    }
    // This is the midpoint of the box, not the mean of the vertices: a box from (0,0,0) to (4,2,0)
    // gives (2,1,0).
    return (low + high) * 0.5f;
}

void ModelParserAssimpImpl::processNode(const aiScene* scene, const aiNode* node)
{
    if (node == nullptr)
        return;
    for (unsigned int i = 0; i < node->mNumMeshes; ++i)
    {
        const aiMesh* mesh = scene->mMeshes[node->mMeshes[i]];
        // A mesh listed by several nodes is built once for each listing.
        meshes.emplace_back(processMesh(mesh, scene->mMaterials[mesh->mMaterialIndex]));
    }
    // Children are visited after the node's own meshes, depth first, so the meshes come out in
    // that order.
    for (unsigned int c = 0; c < node->mNumChildren; ++c)
        processNode(scene, node->mChildren[c]);
}

ModelMesh* ModelParserAssimpImpl::processMesh(const aiMesh* mesh, const aiMaterial* material)
{
    auto data = std::make_unique<ModelMeshRenderData>();
    copyMeshData(*data, mesh);
    // The skin is filled from the material first and then given the shading type; the shared mesh
    // data reads the shading and primitive type back from it.
    ModelMeshSkin skin;
    loadMaterialSkin(skin, material);
    skin.setMeshShadingType(shadingType);
    // The generator is made from the finished render data, copying positions, indices and colours
    // from it.
    std::unique_ptr<ModelMeshRenderDataGenerator> generator = createGenerator(*data, skin);
    // The render data and the generator pass to the shared mesh data, and the skin moves into the
    // mesh.
    auto* meshData = new ModelMeshDataShared(data.release(), skin.getMeshShadingType(), skin.getGLPrimType(), true);
    meshData->setGenerator(generator.release());
    auto* built = new ModelMesh(std::move(skin), meshData);
    built->setName(mesh->mName.C_Str());
    return built;
}

bool ModelParserAssimpImpl::copyMeshData(ModelMeshRenderData& data, const aiMesh* mesh) const
{
    // Faces may have any number of indices, so the total is summed before the buffers are sized.
    std::size_t indexCount = 0;
    for (unsigned int f = 0; f < mesh->mNumFaces; ++f)
        indexCount += mesh->mFaces[f].mNumIndices;
    const std::size_t vertexCount = mesh->mNumVertices;
    data.idxMemType = indexType(indexCount, vertexCount);
    data.idxSize = static_cast<int>(indexCount);
    // Both arrays are zero-filled, so a vertex keeps a zero normal, colour and texture coordinates
    // when the mesh lacks them.
    data.VAIdx.assign(indexCount * indexSize(data.idxMemType), 0);
    data.VAVtx.assign(vertexCount * vertexStride, 0);
    data.vtxSize = static_cast<int>(vertexCount);

    std::size_t written = 0;
    for (unsigned int f = 0; f < mesh->mNumFaces; ++f)
        for (unsigned int i = 0; i < mesh->mFaces[f].mNumIndices; ++i, ++written)
        {
            const unsigned int index = mesh->mFaces[f].mIndices[i];
            // Indices are packed back to back in face order at the chosen width. The narrowing
            // casts keep each value, because indexType sized the width to hold the highest vertex
            // number.
            const std::size_t at = written * indexSize(data.idxMemType);
            if (data.idxMemType == GL_UNSIGNED_BYTE)
                put(data.VAIdx, at, static_cast<std::uint8_t>(index));
            else if (data.idxMemType == GL_UNSIGNED_SHORT)
                put(data.VAIdx, at, static_cast<std::uint16_t>(index));
            else
                put(data.VAIdx, at, static_cast<std::uint32_t>(index));
        }

    // +90 degrees about X: (x, y, z) becomes (x, -z, y), Y-up to the engine's Z-up.
    const Mat4 turn = Mat4::fromAxisAngle(Vector(1, 0, 0), 1.5707964f);
    data.IsUsingColorsArray = mesh->HasVertexColors(0);
    unsigned int texChannels = 0;
    // Channels are counted from 0 and stop at the first missing one.
    while (texChannels < maxTexCoordChannels && mesh->HasTextureCoords(texChannels))
        ++texChannels;
    for (std::size_t v = 0; v < vertexCount; ++v)
    {
        const std::size_t record = v * vertexStride;
        // Positions are moved by the scene center before scaling, so all meshes of the file keep
        // their places relative to each other around the origin.
        const aiVector3D& p = mesh->mVertices[v];
        // The file's y and z swap places under the turn, so they take the scale's z and y.
        const Vector centred((p.x - sceneCenter.x) * scale.x, (p.y - sceneCenter.y) * scale.z,
                             (p.z - sceneCenter.z) * scale.y);
        putVector(data.VAVtx, record + positionOffset, centred.transformByDCM(turn));
        if (mesh->HasNormals())
        {
            const aiVector3D& n = mesh->mNormals[v];
            // Normals are turned, but they are neither moved nor scaled.
            putVector(data.VAVtx, record + normalOffset, Vector(n.x, n.y, n.z).transformByDCM(turn));
        }
        if (data.IsUsingColorsArray)
        {
            const aiColor4D& c = mesh->mColors[0][v];
            const kelmColor4ub bytes(c.r, c.g, c.b, c.a);
            put(data.VAVtx, record + colorOffset, bytes);
        }
        // The last channel present stays.
        for (unsigned int t = 0; t < texChannels; ++t)
        {
            const aiVector3D& uv = mesh->mTextureCoords[t][v];
            put(data.VAVtx, record + texCoordOffset, uv.x);
            put(data.VAVtx, record + texCoordOffset + 4, uv.y);
        }
    }
    if (mesh->HasTangentsAndBitangents() && vertexCount != 0)
        fmt::print("Mesh {:s} has tangents, but not using them yet...\n", filePath);

    data.numColorChannels = GL_RGBA;
    data.vertsOffset = positionOffset;
    data.normalsOffset = normalOffset;
    data.colorsOffset = colorOffset;
    data.vtxStride = vertexStride;
    // One texture-coordinate set is declared, at the start of each record.
    data.texCoordsOffset.push_back(texCoordOffset);
    return true;
}

void ModelParserAssimpImpl::loadMaterialSkin(ModelMeshSkin& skin, const aiMaterial* material) const
{
    // Texture names are taken relative to the model file's directory, or "." when the path has
    // none.
    const std::string directory = ModelParser::directoryOf(filePath);
    const unsigned int textures = aiGetMaterialTextureCount(material, aiTextureType_DIFFUSE);
    for (unsigned int i = 0; i < textures; ++i)
    {
        aiString path;
        aiGetMaterialTexture(material, aiTextureType_DIFFUSE, i, &path);
        const std::string fileName = directory + "/" + path.C_Str();
        std::optional<Tex> texture =
            ManagerTex::loadTexAsync(fileName, 0, 0, true, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
        if (i == 0 && !skin.getTextures().empty())
            skin.getTextures().erase(skin.getTextures().begin());
        if (!texture)
        {
            fmt::print("WARNING: {:s} Failed to load texture:\n   {:s}\n   from ASSIMP parser... Make sure file exists "
                       "and\n   path is correct.\n   Using DEFAULT TEX instead - it will look ugly!\n\n",
                       sourceLocationToString(), absolutePath(fileName));
            // A texture that fails to load is replaced by the default one, so each diffuse slot
            // still pushes one texture.
            texture = SkinDefaults::defaultTexture();
        }
        skin.getTextures().push_back(*texture);
    }
    // The colours start at zero before they are read from the material.
    aiColor4D ambient(0, 0, 0, 0);
    aiColor4D diffuse(0, 0, 0, 0);
    aiColor4D specular(0, 0, 0, 0);
    aiGetMaterialColor(material, AI_MATKEY_COLOR_AMBIENT, &ambient);
    aiGetMaterialColor(material, AI_MATKEY_COLOR_DIFFUSE, &diffuse);
    aiGetMaterialColor(material, AI_MATKEY_COLOR_SPECULAR, &specular);
    skin.setAmbient(opaque(ambient));
    skin.setDiffuse(opaque(diffuse));
    skin.setSpecular(opaque(specular));
    float shininess = 1.0f;
    // count caps how many floats Assimp may write into shininess, here one.
    unsigned int count = 1;
    aiGetMaterialFloatArray(material, AI_MATKEY_SHININESS, &shininess, &count);
    skin.setShininess(shininess);
}

std::unique_ptr<ModelMeshRenderDataGenerator> ModelParserAssimpImpl::createGenerator(const ModelMeshRenderData& data,
                                                                                    const ModelMeshSkin&) const
{
    // The primitive type is triangles, matching the triangulation asked of Assimp.
    auto generator = std::make_unique<ModelMeshRenderDataGenerator>();
    generator->glPrimType = GL_TRIANGLES;
    generator->vtxStride = vertexStride;
    generator->vertsOffset = data.vertsOffset;
    generator->colorsOffset = data.colorsOffset;
    generator->normalsOffset = data.normalsOffset;
    generator->numColorChannels = data.numColorChannels;
    generator->texCoordsOffset = data.texCoordsOffset;
    generator->attributesOffset = data.attributesOffset;
    const auto vertexCount = static_cast<std::size_t>(data.vtxSize);
    generator->vertices.reserve(vertexCount);
    // Positions are read back from the packed records, so they are already centred, scaled and
    // turned.
    for (std::size_t v = 0; v < vertexCount; ++v)
        generator->vertices.push_back(vectorAt(data.VAVtx, v * vertexStride + positionOffset));
    // Indices are read through the render data's getIndex, one for each packed index.
    generator->indices.reserve(static_cast<std::size_t>(data.idxSize));
    for (std::size_t i = 0; i < static_cast<std::size_t>(data.idxSize); ++i)
        generator->indices.push_back(data.getIndex(i));
    // One colour per vertex keeps the generator's own layouts consistent when it makes other render
    // data from these arrays.
    if (data.IsUsingColorsArray)
        for (std::size_t v = 0; v < vertexCount; ++v)
        {
            // The four colour bytes of each record are copied as they were packed, one entry per
            // vertex.
            std::array<std::uint8_t, 4> rgba;
            std::memcpy(rgba.data(), data.VAVtx.data() + v * vertexStride + colorOffset, rgba.size());
            generator->colors.push_back(rgba);
        }
    return generator;
}

} // namespace Kelm
