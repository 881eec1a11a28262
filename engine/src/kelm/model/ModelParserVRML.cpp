/*
 * Builds one textured mesh from the first shape of a VRML file. parse runs load, which reads
 * shapes from one stream until a read fails, then checkFirstShape; only then does
 * splitVerticesByTexCoord copy positions so that each vertex has one texture point. The skin takes
 * the shape's texture, or the default one, and addCompanionMaps appends the maps found beside it.
 * A normal map turns on tangents and queues a main-thread step that sets the bump-mapping shader.
 */
#include "model/ModelParserVRML.h"

#include "gl/ManagerShader.h"
#include "gl/ManagerTex.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"
#include "model/SkinDefaults.h"

#include <fmt/core.h>

#include <algorithm>
#include <fstream>
#include <source_location>

namespace Kelm
{

namespace
{

// Gives the caller as file:function:line, because the default argument is evaluated where here()
// is called.
std::string here(const std::source_location& loc = std::source_location::current())
{
    return fmt::format("{:s}:{:s}:{:d}", loc.file_name(), loc.function_name(), loc.line());
}

// Callers treat an empty result as no texture: parse falls back to the default texture, and
// addCompanionMaps leaves that map out.
std::optional<Tex> requestTexture(const std::string& path)
{
    return ManagerTex::loadTexAsync(path, 0, 0, true, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
}

} // namespace

ModelParserVRML::ModelParserVRML(const std::string& path, const Vector& s, MESH_SHADING_TYPE shading)
    : ModelParser(path, s, shading)
{
}

ModelDataShared* ModelParserVRML::parse()
{
    // The order matters: checkFirstShape reads shapes.front(), which exists only after load has
    // returned true. A stop request also ends up here.
    if (!load(filePath, scale) || !checkFirstShape())
    {
        fmt::print("Bad VRML file: {:s}\n", filePath);
        return nullptr;
    }
    ModelParserVRMLShape& shape = *shapes.front();
    // This must follow the check, because the split relies on every corner naming a point and
    // having its own texture point. It also grows the point list and rewrites the corners in
    // place, so everything below sees the split result.
    const std::vector<std::int32_t> firstCorner = splitVerticesByTexCoord(shape);

    auto generator = std::make_unique<ModelMeshRenderDataGenerator>();
    generator->vertices = shape.getPoints();
    ModelMeshRenderDataGenerator::TexCoordSet texCoords;
    texCoords.dimensionality = GL_TEXTURE_2D;
    texCoords.coords.reserve(firstCorner.size());
    // Texture points belong to corners, not to points, so each vertex takes the texture point of
    // the first corner that used it.
    for (const std::int32_t corner : firstCorner)
    {
        // A point no face uses takes (0, 0).
        const TextureVertex t = corner < 0 ? TextureVertex{} : shape.getTexturePoints()[static_cast<std::size_t>(corner)];
        texCoords.coords.push_back({t.u, t.v, 0, 0});
    }
    generator->texCoordSets.push_back(std::move(texCoords));
    for (const std::int32_t corner : shape.getCornerIndices())
        generator->indices.push_back(static_cast<std::uint32_t>(corner));

    // textureNames is not empty here, because a shape is kept only after readTexture2 has added
    // its name.
    ModelMeshSkin skin(requestTexture(shape.getTextureNames().front()).value_or(SkinDefaults::defaultTexture()));
    skin.setMeshShadingType(shadingType == mstSMOOTH || shadingType == mstAUTO ? mstSMOOTH : mstFLAT);
    skin.setColor(1, 1, 1, 1);
    const bool normalMap = addCompanionMaps(skin);
    generator->computeTangents = normalMap;

    std::vector<ModelMesh*> meshes{new ModelMesh(std::move(skin), new ModelMeshDataShared(generator.release()))};
    auto* data = new ModelDataShared(std::move(meshes));
    // The bump-mapping program is compiled where the GL context is current.
    if (normalMap)
        data->setMainThreadStep([](ModelDataShared& loaded) {
            loaded.getMeshes().front()->getSkin().setShader(ManagerShader::loadCrazyBumpShader());
        });
    return data;
}

bool ModelParserVRML::addCompanionMaps(ModelMeshSkin& skin) const
{
    const std::string name = skin.getTextures().front().getFileName();
    const std::size_t colour = name.rfind("_COLOR");
    if (colour == std::string::npos)
        return false;
    // For example, "tex/rock_COLOR.png" gives base "tex/rock" and looks for "tex/rock_NRM.png" and
    // "tex/rock_SPEC.png". The last "_COLOR" counts, and whatever follows it, extension included,
    // is dropped.
    const std::string base = name.substr(0, colour);
    const std::optional<Tex> normalMap = requestTexture(base + "_NRM.png");
    const std::optional<Tex> specularMap = requestTexture(base + "_SPEC.png");
    // Maps follow the colour texture, normal first and then specular; with no normal map, the
    // specular map comes second.
    if (normalMap)
    {
        fmt::print("Normal Map Loaded '{:s}'\n", normalMap->getFileName());
        skin.getTextures().push_back(*normalMap);
    }
    if (specularMap)
    {
        fmt::print("Specularity Map Loaded '{:s}'\n", specularMap->getFileName());
        skin.getTextures().push_back(*specularMap);
    }
    return normalMap.has_value();
}

bool ModelParserVRML::load(const std::string& path, const Vector& s)
{
    std::ifstream in(path);
    if (!in)
    {
        fmt::print("{:s}: ERROR: Can't Find File: {:s}\n", here(), path);
        return false;
    }
    for (;;)
    {
        if (isStopRequested())
            return false;
        auto shape = std::make_unique<ModelParserVRMLShape>(path);
        // Each shape continues the stream where the previous one stopped. Running out of lines
        // fails a read without setting an error, so the usual end of the loop prints nothing.
        if (!shape->readShape(in, s))
        {
            // Only the first shape makes the mesh: a later one that cannot be read is dropped.
            if (shapes.empty() && !shape->getError().empty())
                fmt::print("VRML {:s} in '{:s}'\n", shape->getError(), path);
            break;
        }
        shapes.push_back(std::move(shape));
    }
    return !shapes.empty();
}

std::vector<std::int32_t> ModelParserVRML::splitVerticesByTexCoord(ModelParserVRMLShape& shape)
{
    std::vector<Vector>& points = shape.getPoints();
    std::vector<std::int32_t>& corners = shape.getCornerIndices();
    const std::vector<TextureVertex>& texturePoints = shape.getTexturePoints();
    std::vector<std::int32_t> firstCorner(points.size(), -1);
    std::vector<TextureVertex> texturePointOf(points.size());
    // For each point of the file, itself and then its copies in the order they were made.
    std::vector<std::vector<std::int32_t>> copiesOf(points.size());
    for (std::size_t k = 0; k < corners.size(); ++k)
    {
        // p is always an original point, because each corner is read before it is rewritten, so
        // copiesOf, sized to the original points, covers it.
        const auto p = static_cast<std::size_t>(corners[k]);
        const TextureVertex& t = texturePoints[k];
        const auto corner = static_cast<std::int32_t>(k);
        if (firstCorner[p] < 0)
        {
            firstCorner[p] = corner;
            texturePointOf[p] = t;
            copiesOf[p] = {corners[k]};
            continue;
        }
        const auto& copies = copiesOf[p];
        const auto match = std::find_if(copies.begin(), copies.end(), [&](std::int32_t c) {
            return texturePointOf[static_cast<std::size_t>(c)] == t;
        });
        if (match != copies.end())
        {
            corners[k] = *match;
            continue;
        }
        // For example, take corners [0, 1, 2, 0, 2, 3] over four points, where corner 3's texture
        // point differs from corner 0's and corner 4's equals corner 2's. Corner 3 becomes new
        // point 4, corner 4 stays 2, and the result is [0, 1, 2, 5, 3].
        const Vector copy = points[p];
        points.push_back(copy);
        const auto n = static_cast<std::int32_t>(points.size() - 1);
        corners[k] = n;
        copiesOf[p].push_back(n);
        texturePointOf.push_back(t);
        firstCorner.push_back(corner);
    }
    return firstCorner;
}

bool ModelParserVRML::checkFirstShape() const
{
    // This needs load to have returned true, so that shapes holds at least one shape.
    ModelParserVRMLShape& first = *shapes.front();
    if (first.checkCorners())
        return true;
    fmt::print("VRML {:s} in '{:s}'\n", first.getError(), filePath);
    return false;
}

} // namespace Kelm
