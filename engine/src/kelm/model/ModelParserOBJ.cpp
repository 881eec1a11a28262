#include "model/ModelParserOBJ.h"

#include "gl/ManagerTex.h"
#include "gl/kelmColor4f.h"
#include "math/Mat4T.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"
#include "model/ModelMeshSkin.h"
#include "model/SkinDefaults.h"

#include <fmt/core.h>

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>

namespace Kelm
{

namespace
{

constexpr float axisTurn = 1.5707964f;
constexpr std::int32_t none = -1;
// How many lines a reader reads between two looks at a stop request.
constexpr std::size_t linesPerStopCheck = 65536;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The tokens of a line cut at every run of white space: the first is the text before the first run
// (empty when the line starts with one), every later one is non-empty.
class LineTokens
{
public:
    explicit LineTokens(std::string_view line) : rest(line)
    {
        std::size_t end = 0;
        while (end < rest.size() && !isSpace(rest[end]))
            ++end;
        first = rest.substr(0, end);
        rest.remove_prefix(end);
    }

    std::string_view keyword() const { return first; }

    bool next(std::string_view& token)
    {
        std::size_t start = 0;
        while (start < rest.size() && isSpace(rest[start]))
            ++start;
        if (start == rest.size())
            return false;
        std::size_t end = start;
        while (end < rest.size() && !isSpace(rest[end]))
            ++end;
        token = rest.substr(start, end - start);
        rest.remove_prefix(end);
        return true;
    }

    // The next token, or an empty one when the line has no more.
    std::string_view nextOrEmpty()
    {
        std::string_view token;
        return next(token) ? token : std::string_view();
    }

private:
    std::string_view first;
    std::string_view rest;
};

// The lines of a file, each without its line feed and a carriage return before it, read a block
// at a time: a model file of many megabytes is never held whole.
class FileLines
{
public:
    explicit FileLines(const std::string& path) : file(std::fopen(path.c_str(), "rb")), buffer(kBlockBytes) {}
    ~FileLines()
    {
        if (file != nullptr)
            std::fclose(file);
    }
    FileLines(const FileLines&) = delete;
    FileLines& operator=(const FileLines&) = delete;

    bool isOpen() const { return file != nullptr; }
    // The size of a regular file, else 0.
    std::size_t fileBytes() const
    {
        struct stat status = {};
        const bool regular = file != nullptr && fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
        return regular ? static_cast<std::size_t>(status.st_size) : 0;
    }
    // True when reading stopped on an error rather than at the end of the file.
    bool failed() const { return readError; }

    bool next(std::string_view& line)
    {
        for (;;)
        {
            const char* start = buffer.data() + begin;
            if (const auto* feed = static_cast<const char*>(std::memchr(start, '\n', end - begin)))
                return take(line, static_cast<std::size_t>(feed - start), 1);
            if (atEnd)
                return begin != end && take(line, end - begin, 0);
            refill();
        }
    }

    std::size_t lineNumber() const { return count; }

private:
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

    bool take(std::string_view& line, std::size_t length, std::size_t feed)
    {
        line = std::string_view(buffer.data() + begin, length);
        begin += length + feed;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        ++count;
        return true;
    }

    // Keeps the unread part of the block, then reads more after it; a line longer than the block
    // makes the block grow.
    void refill()
    {
        std::memmove(buffer.data(), buffer.data() + begin, end - begin);
        end -= begin;
        begin = 0;
        if (end == buffer.size())
            buffer.resize(2 * buffer.size());
        const std::size_t got = file != nullptr ? std::fread(buffer.data() + end, 1, buffer.size() - end, file) : 0;
        end += got;
        if (got == 0)
        {
            atEnd = true;
            readError = file == nullptr || std::ferror(file) != 0;
        }
    }

    std::FILE* file;
    std::vector<char> buffer;
    std::size_t begin = 0, end = 0;
    bool atEnd = false;
    bool readError = false;
    std::size_t count = 0;
};

// The number at the start of the text, as far as it reads.
template <typename T> std::optional<T> readNumber(std::string_view text)
{
    T value{};
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc())
        return std::nullopt;
    return value;
}

float toFloatOrZero(std::string_view text) { return readNumber<float>(text).value_or(0.0f); }

struct Corner
{
    std::int32_t position = none;
    std::int32_t texCoord = none;
    std::int32_t normal = none;
};

// The faces given under one material name: corners of every face back to back.
struct MaterialFaces
{
    std::vector<Corner> corners;
    std::vector<std::uint32_t> faceStarts;
};

// Everything of the OBJ file that the meshes are made of.
struct ObjFileContent
{
    std::vector<Vector> positions;
    std::vector<std::array<float, 2>> texCoords;
    std::size_t normals = 0;
    std::map<std::string, MaterialFaces> facesByMaterial;
};

std::string pathLine(const std::string& path, std::size_t line) { return fmt::format("line {:d} of '{:s}'", line, path); }

// Up to three '/'-separated indices; an empty or missing piece stays none, a written one must be
// at least 1 (relative negative indices are not read).
std::optional<Corner> readCorner(std::string_view token)
{
    Corner corner;
    std::int32_t* const fields[] = {&corner.position, &corner.texCoord, &corner.normal};
    for (std::int32_t* field : fields)
    {
        const std::size_t cut = token.find('/');
        const std::string_view piece = token.substr(0, cut);
        if (!piece.empty())
        {
            *field = readNumber<std::int32_t>(piece).value_or(0);
            if (*field < 1)
                return std::nullopt;
        }
        if (cut == std::string_view::npos)
            break;
        token.remove_prefix(cut + 1);
    }
    return corner;
}

bool isWithin(std::int32_t index, std::size_t count)
{
    return index == none || static_cast<std::size_t>(index) <= count;
}

void normaliseTexCoords(std::vector<std::array<float, 2>>& texCoords)
{
    if (texCoords.empty())
        return;
    std::array<float, 2> low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    std::array<float, 2> high{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    for (const auto& uv : texCoords)
        for (std::size_t a = 0; a < 2; ++a)
        {
            low[a] = std::min(low[a], uv[a]);
            high[a] = std::max(high[a], uv[a]);
        }
    for (auto& uv : texCoords)
        for (std::size_t a = 0; a < 2; ++a)
        {
            // One value for the whole file leaves nothing to spread over 0 to 1.
            const float range = high[a] - low[a];
            uv[a] = range > 0 ? (uv[a] - low[a]) / range : 0.0f;
        }
}

Vector centreOf(const std::vector<Vector>& positions)
{
    Vector low(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    Vector high = -low;
    for (const Vector& p : positions)
        for (std::size_t a = 0; a < 3; ++a)
        {
            low[a] = std::min(low[a], p[a]);
            high[a] = std::max(high[a], p[a]);
        }
    return (low + high) * 0.5f;
}

// The triangles of the faces' fans: a face of n corners makes n - 2, one of fewer makes none.
std::size_t triangleCount(const MaterialFaces& faces)
{
    // Every corner of a face beyond its first two adds one triangle.
    std::size_t triangles = faces.corners.size();
    for (std::size_t f = 0; f < faces.faceStarts.size(); ++f)
    {
        const std::size_t end = f + 1 < faces.faceStarts.size() ? faces.faceStarts[f + 1] : faces.corners.size();
        triangles -= std::min<std::size_t>(end - faces.faceStarts[f], 2);
    }
    return triangles;
}

// Per vertex number: the position it stands for and its texture coordinate (none without).
struct VertexTable
{
    std::vector<std::int32_t> origin;
    std::vector<std::int32_t> texCoord;
};

// A position keeps its number for its first textured combination of texture coordinate and normal;
// every later corner with another combination gets a vertex of its own, even when that combination
// occurred before. Corners are rewritten to their vertex numbers.
VertexTable splitVertices(ObjFileContent& file)
{
    const std::size_t positionNumbers = file.positions.size() + 1;
    VertexTable table;
    table.origin.resize(positionNumbers);
    for (std::size_t i = 0; i < positionNumbers; ++i)
        table.origin[i] = static_cast<std::int32_t>(i);
    table.texCoord.assign(positionNumbers, none);
    std::vector<std::int32_t> normalOf(positionNumbers, none);
    for (auto& [name, faces] : file.facesByMaterial)
        for (Corner& c : faces.corners)
        {
            const auto p = static_cast<std::size_t>(c.position);
            if (table.texCoord[p] == none || (table.texCoord[p] == c.texCoord && normalOf[p] == c.normal))
            {
                table.texCoord[p] = c.texCoord;
                normalOf[p] = c.normal;
                continue;
            }
            c.position = static_cast<std::int32_t>(table.origin.size());
            table.origin.push_back(static_cast<std::int32_t>(p));
            table.texCoord.push_back(c.texCoord);
            normalOf.push_back(c.normal);
        }
    return table;
}

std::vector<ModelParserOBJ::MeshPart>
buildMeshParts(ObjFileContent& file, const Vector& scale,
               const std::function<const ObjMaterial&(const std::string&)>& materialNamed)
{
    constexpr std::uint32_t unnumbered = std::numeric_limits<std::uint32_t>::max();
    const Vector centre = centreOf(file.positions);
    normaliseTexCoords(file.texCoords);
    const VertexTable vertices = splitVertices(file);
    std::vector<std::uint32_t> localOf(vertices.origin.size(), unnumbered);
    std::vector<ModelParserOBJ::MeshPart> parts;
    for (const auto& [name, faces] : file.facesByMaterial)
    {
        const auto meshNumber = static_cast<std::uint32_t>(parts.size());
        const bool textured = !materialNamed(name).diffuseMap.empty();
        ModelParserOBJ::MeshPart part;
        part.materialName = name;
        // Vertex numbers in the order the material's corners first use them.
        std::vector<std::int32_t> order;
        for (const Corner& c : faces.corners)
            if (auto& local = localOf[static_cast<std::size_t>(c.position)]; local == unnumbered)
            {
                local = static_cast<std::uint32_t>(order.size());
                order.push_back(c.position);
            }
        part.vertices.reserve(order.size());
        if (textured)
            part.texCoords.reserve(order.size());
        for (const std::int32_t vertex : order)
        {
            const std::int32_t o = vertices.origin[static_cast<std::size_t>(vertex)];
            const Vector& p = file.positions[static_cast<std::size_t>(o - 1)];
            part.vertices.emplace_back((p.x - centre.x) * scale.x, (p.y - centre.y) * scale.y,
                                       (p.z - centre.z) * scale.z);
            if (textured)
            {
                // A corner without texture coordinate in a textured material takes (0, 0).
                const std::int32_t t = vertices.texCoord[static_cast<std::size_t>(vertex)];
                const std::array<float, 2> uv = t == none ? std::array<float, 2>{0, 0}
                                                          : file.texCoords[static_cast<std::size_t>(t - 1)];
                part.texCoords.push_back({uv[0], uv[1], 0, 0});
            }
            part.indexOrigins.try_emplace(part.indexOrigins.end(), static_cast<std::uint32_t>(o - 1),
                                          std::pair{meshNumber, static_cast<std::uint32_t>(o)});
        }
        const auto localNumber = [&](std::size_t corner) {
            return localOf[static_cast<std::size_t>(faces.corners[corner].position)];
        };
        part.indices.reserve(3 * triangleCount(faces));
        for (std::size_t f = 0; f < faces.faceStarts.size(); ++f)
        {
            const std::size_t begin = faces.faceStarts[f];
            const std::size_t end = f + 1 < faces.faceStarts.size() ? faces.faceStarts[f + 1] : faces.corners.size();
            for (std::size_t i = begin + 1; i + 1 < end; ++i)
                part.indices.insert(part.indices.end(), {localNumber(i), localNumber(i + 1), localNumber(begin)});
        }
        for (const std::int32_t vertex : order)
            localOf[static_cast<std::size_t>(vertex)] = unnumbered;
        parts.push_back(std::move(part));
    }
    return parts;
}

} // namespace

ModelParserOBJ::ModelParserOBJ(const std::string& path, const Vector& s, MESH_SHADING_TYPE shading)
    : ModelParser(path, s, shading)
{
}

std::string ModelParserOBJ::directoryPrefixOf(const std::string& path)
{
    std::size_t last = path.rfind('/');
    if (last == std::string::npos)
        last = path.rfind('\\');
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

ModelDataShared* ModelParserOBJ::parse()
{
    if (shadingType == mstAUTO)
        shadingType = mstSMOOTH;
    std::optional<std::vector<MeshPart>> parts = readMeshParts();
    if (!parts)
        return nullptr;
    const std::string directory = directoryPrefixOf(filePath);
    std::vector<ModelMesh*> meshes;
    meshes.reserve(parts->size());
    for (MeshPart& part : *parts)
    {
        const ObjMaterial& material = getMaterial(part.materialName);
        auto generator = std::make_unique<ModelMeshRenderDataGenerator>();
        generator->vertices = std::move(part.vertices);
        generator->indices = std::move(part.indices);
        generator->indexOrigins = std::move(part.indexOrigins);
        ModelMeshSkin skin;
        const float alpha = material.transmission[0];
        std::array<float, 3> diffuse = material.diffuse;
        if (!material.diffuseMap.empty())
        {
            generator->texCoordSets.push_back({std::move(part.texCoords), GL_TEXTURE_2D});
            diffuse = {1, 1, 1};
            const Tex texture = ManagerTex::loadTexAsync(directory + material.diffuseMap, 0, 0, true, GL_RGBA, GL_RGBA,
                                                         GL_UNSIGNED_BYTE)
                                    .value_or(SkinDefaults::defaultTexture());
            std::vector<Tex>& textures = skin.getTextures();
            if (textures.empty())
                textures.push_back(texture);
            else
                textures.front() = texture;
        }
        const auto withAlpha = [alpha](const std::array<float, 3>& c) { return kelmColor4f(c[0], c[1], c[2], alpha); };
        skin.setAmbient(withAlpha(material.ambient));
        skin.setDiffuse(withAlpha(diffuse));
        skin.setSpecular(withAlpha(material.specular));
        skin.setUseColorAsMaterial(false);
        skin.setMeshShadingType(shadingType);
        meshes.push_back(new ModelMesh(std::move(skin), new ModelMeshDataShared(generator.release())));
    }
    return new ModelDataShared(std::move(meshes));
}

void ModelParserOBJ::readMaterialLibrary(const std::string& path)
{
    FileLines lines(path);
    if (!lines.isOpen())
    {
        fmt::print("No such material library as {:s}\n", path);
        return;
    }
    std::string name;
    ObjMaterial current;
    // The first definition of a name wins.
    const auto keepCurrent = [&] {
        if (!name.empty())
            materials.try_emplace(name, current);
    };
    const auto readThree = [](LineTokens& tokens, std::array<float, 3>& out) {
        for (float& value : out)
            value = toFloatOrZero(tokens.nextOrEmpty());
    };
    std::string_view line;
    while (lines.next(line))
    {
        LineTokens tokens(line);
        const std::string_view keyword = tokens.keyword();
        if (keyword == "newmtl")
        {
            keepCurrent();
            // Everything after the keyword and one separator; the record carries over.
            name = line.size() > 7 ? std::string(line.substr(7)) : std::string();
        }
        else if (keyword == "Kd")
            readThree(tokens, current.diffuse);
        else if (keyword == "Ka")
            readThree(tokens, current.ambient);
        else if (keyword == "Ks")
            readThree(tokens, current.specular);
        else if (keyword == "Tf")
            readThree(tokens, current.transmission);
        else if (keyword == "d")
            current.transmission.fill(toFloatOrZero(tokens.nextOrEmpty()));
        else if (keyword == "map_Kd")
        {
            std::string_view map;
            if (tokens.next(map))
                current.diffuseMap = std::string(map);
        }
    }
    keepCurrent();
    if (lines.failed())
        fmt::print("No such material library as {:s}\n", path);
}

std::optional<std::vector<ModelParserOBJ::MeshPart>> ModelParserOBJ::readMeshParts()
{
    FileLines lines(filePath);
    const auto refuse = [this] {
        fmt::print("No such .OBJ as {:s} returning NULL.\n", filePath);
        return std::nullopt;
    };
    if (!lines.isOpen())
        return refuse();
    const std::string directory = directoryPrefixOf(filePath);
    Mat4 turn;
    Mat4::rotate(Vector(1, 0, 0), axisTurn, turn);

    ObjFileContent file;
    MaterialFaces* currentFaces = &file.facesByMaterial[std::string()];
    // Room for what a file of this size commonly holds (most use one material), so that the lists
    // seldom move as they fill; the pages of room that stays unused are never touched.
    file.positions.reserve(lines.fileBytes() / 64);
    currentFaces->faceStarts.reserve(lines.fileBytes() / 32);
    currentFaces->corners.reserve(lines.fileBytes() / 12);
    std::string_view line;
    while (lines.next(line))
    {
        if (lines.lineNumber() % linesPerStopCheck == 0 && isStopRequested())
            return std::nullopt;
        LineTokens tokens(line);
        const std::string_view keyword = tokens.keyword();
        if (keyword == "v")
        {
            Vector p;
            bool readable = true;
            for (std::size_t a = 0; a < 3 && readable; ++a)
            {
                const auto value = readNumber<float>(tokens.nextOrEmpty());
                readable = value.has_value();
                p[a] = value.value_or(0.0f);
            }
            file.positions.push_back(p.transformByDCM(turn));
        }
        else if (keyword == "f")
        {
            currentFaces->faceStarts.push_back(static_cast<std::uint32_t>(currentFaces->corners.size()));
            std::string_view token;
            while (tokens.next(token))
            {
                const auto corner = readCorner(token);
                if (!corner)
                {
                    fmt::print("OBJ face corner '{:s}' on {:s} names an index below 1\n", token,
                               pathLine(filePath, lines.lineNumber()));
                    return std::nullopt;
                }
                currentFaces->corners.push_back(*corner);
            }
        }
        else if (keyword == "vt")
        {
            const float u = toFloatOrZero(tokens.nextOrEmpty());
            file.texCoords.push_back({u, toFloatOrZero(tokens.nextOrEmpty())});
        }
        else if (keyword == "vn")
            ++file.normals;
        else if (keyword == "usemtl")
            currentFaces = &file.facesByMaterial[std::string(tokens.nextOrEmpty())];
        else if (keyword == "mtllib")
            readMaterialLibrary(directory + std::string(tokens.nextOrEmpty()));
    }
    if (lines.failed())
        return refuse();
    // Names that never received a face make no mesh.
    std::erase_if(file.facesByMaterial, [](const auto& entry) { return entry.second.faceStarts.empty(); });

    for (const auto& [name, faces] : file.facesByMaterial)
        for (const Corner& c : faces.corners)
            if (c.position == none || !isWithin(c.position, file.positions.size()) ||
                !isWithin(c.texCoord, file.texCoords.size()) || !isWithin(c.normal, file.normals))
            {
                fmt::print("OBJ face corner {:d}/{:d}/{:d} in '{:s}' is outside its lists of {:d} positions, {:d} "
                           "texture coordinates and {:d} normals\n",
                           c.position, c.texCoord, c.normal, filePath, file.positions.size(), file.texCoords.size(),
                           file.normals);
                return std::nullopt;
            }
    return buildMeshParts(file, scale, [this](const std::string& name) -> const ObjMaterial& {
        return getMaterial(name);
    });
}

} // namespace Kelm
