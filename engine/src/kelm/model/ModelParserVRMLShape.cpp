/*
 * Reads one VRML shape from a stream that later shapes share: a texture name, then points, texture
 * points, face corners and texture index lines. Each section is found by reading forward to its
 * keyword line. The Texture2 line sets keywordsOnSeparateLines, which decides how sections are
 * sought and whether a list's closing line carries data. refuse records why a read failed, while
 * running out of lines fails without a message. checkCorners is run later, only on the shape that
 * becomes the mesh.
 */
#include "model/ModelParserVRMLShape.h"

#include "model/ModelParser.h"

#include <fmt/core.h>

#include <istream>
#include <utility>

namespace Kelm
{

namespace
{

constexpr std::string_view Texture2 = "Texture2 {";
constexpr std::string_view Coordinate3Point = "Coordinate3 { point [";
constexpr std::string_view Coordinate3 = "Coordinate3 {";
constexpr std::string_view TextureCoordinate2Point = "TextureCoordinate2 { point [";
constexpr std::string_view TextureCoordinate2 = "TextureCoordinate2 {";
constexpr std::string_view IndexedFaceSetCoordIndex = "IndexedFaceSet { coordIndex [";
constexpr std::string_view IndexedFaceSet = "IndexedFaceSet {";
constexpr std::string_view Point = "point [";
constexpr std::string_view CoordIndex = "coordIndex [";
constexpr std::string_view TextureCoordIndex = "textureCoordIndex [";

Vector scaled(const Vector& p, const Vector& scale) { return {p.x * scale.x, p.y * scale.y, p.z * scale.z}; }

} // namespace

ModelParserVRMLShape::ModelParserVRMLShape(std::string path) : modelPath(std::move(path)) {}

// Leading spaces and tabs are removed, and trailing spaces, tabs, CR and LF are removed down to
// one last character, which stays. Text made only of spaces and tabs gives the empty string.
std::string ModelParserVRMLShape::trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    text.remove_prefix(first);
    while (text.size() > 1 && std::string_view(" \t\r\n").find(text.back()) != std::string_view::npos)
        text.remove_suffix(1);
    return std::string(text);
}

bool ModelParserVRMLShape::seekLine(std::istream& in, std::string_view keyword)
{
    std::string line;
    // Every line read is consumed, the match included, so a failed seek leaves the stream at its
    // end and every later seek fails. A last line with no line end is never compared, since
    // reading it sets eof.
    while (std::getline(in, line) && !in.eof())
        if (trim(line) == keyword)
            return true;
    return false;
}

// Returning false lets a list entry record its message and stop in one statement.
bool ModelParserVRMLShape::refuse(std::string text)
{
    error = std::move(text);
    return false;
}

bool ModelParserVRMLShape::readShape(std::istream& in, const Vector& scale)
{
    // The steps run in this order on one stream, each starting where the previous one stopped; the
    // first failure skips the rest.
    return readTexture2(in) && readCoordinate3(in, scale) && readTextureCoordinate2(in) && readIndexedFaceSet(in) &&
           readTextureCoordIndex(in);
}

bool ModelParserVRMLShape::readTexture2(std::istream& in)
{
    std::string line;
    if (!seekLine(in, Texture2) || !std::getline(in, line))
        return false;
    const std::string text = trim(line);
    const std::size_t firstQuote = text.find('"');
    // For example, 'filename "rock.png"' has its quote after a keyword, which means one-line
    // keywords; a line that starts with a quote, or has none, means keywords on separate lines.
    keywordsOnSeparateLines = firstQuote == std::string::npos || firstQuote == 0;
    if (!keywordsOnSeparateLines)
    {
        const std::size_t lastQuote = text.rfind('"');
        const std::size_t end = lastQuote > firstQuote ? lastQuote : text.size();
        textureNames.push_back(text.substr(firstQuote + 1, end - firstQuote - 1));
    }
    else
    {
        // Only what follows the last '/' is kept, and it is placed in the model file's own
        // directory.
        const std::size_t lastSlash = text.rfind('/');
        const std::string fileName = lastSlash == std::string::npos ? text : text.substr(lastSlash + 1);
        textureNames.push_back(ModelParser::directoryOf(modelPath) + "/" + fileName);
    }
    return true;
}

bool ModelParserVRMLShape::seekSection(std::istream& in, std::string_view singleLine, std::string_view sectionLine,
                                       std::string_view listLine)
{
    if (!keywordsOnSeparateLines)
        return seekLine(in, singleLine);
    return seekLine(in, sectionLine) && seekLine(in, listLine);
}

bool ModelParserVRMLShape::readList(std::istream& in,
                                    const std::function<bool(const std::string& text, bool closing)>& entry)
{
    std::string line;
    while (std::getline(in, line))
    {
        // In separate-line mode the ']' line is dropped unread; in one-line mode it is passed as
        // the last entry with closing set.
        const bool closing = line.find(']') != std::string::npos;
        if (closing && keywordsOnSeparateLines)
            return true;
        if (!entry(trim(line), closing))
            return false;
        if (closing)
            return true;
    }
    return false;
}

bool ModelParserVRMLShape::readCoordinate3(std::istream& in, const Vector& scale)
{
    if (!seekSection(in, Coordinate3Point, Coordinate3, Point))
        return false;
    return readList(in, [&](const std::string& text, bool closing) {
        // The closing line is always added, while other lines that do not read as a vector are
        // passed over.
        if (closing)
            points.push_back(scaled(Vector(text), scale));
        else if (const auto point = Vector::fromString(text))
            points.push_back(scaled(*point, scale));
        return true;
    });
}

bool ModelParserVRMLShape::readTextureCoordinate2(std::istream& in)
{
    if (!seekSection(in, TextureCoordinate2Point, TextureCoordinate2, Point))
        return false;
    return readList(in, [&](const std::string& text, bool) {
        if (text.empty())
            return true;
        const auto point = TextureVertex::fromString(text);
        // Unlike a position, a texture point line that does not parse fails the whole shape.
        if (!point)
            return refuse(fmt::format("texture point '{:s}' is not two numbers", text));
        texturePoints.push_back(*point);
        return true;
    });
}

bool ModelParserVRMLShape::readIndexedFaceSet(std::istream& in)
{
    if (!seekSection(in, IndexedFaceSetCoordIndex, IndexedFaceSet, CoordIndex))
        return false;
    return readList(in, [&](const std::string& text, bool) {
        if (text.empty())
            return true;
        const auto indices = ModelParserVRMLFace::readIndices(text);
        if (!indices)
            return refuse(fmt::format("face '{:s}' does not start with three point numbers", text));
        // Corners are stored three per face in face order, so corner k belongs to face k / 3 and
        // is paired with texture point k.
        faces.push_back({*indices, {}});
        cornerIndices.insert(cornerIndices.end(), indices->begin(), indices->end());
        return true;
    });
}

// These indices stay with their faces but do not enter the mesh: each corner takes its texture point
// by position. A line that is not three indices, or one beyond the faces, is therefore passed over.
bool ModelParserVRMLShape::readTextureCoordIndex(std::istream& in)
{
    if (!seekLine(in, TextureCoordIndex))
        return false;
    return readList(in, [&](const std::string& text, bool) {
        if (const auto indices = ModelParserVRMLFace::readIndices(text); indices && textureIndexLines < faces.size())
            faces[textureIndexLines].textureIndices = *indices;
        if (!text.empty())
            ++textureIndexLines;
        return true;
    });
}

bool ModelParserVRMLShape::checkCorners()
{
    // Corner numbers must name existing points, and every corner needs a texture point of its own
    // because they are matched by position.
    for (const std::int32_t corner : cornerIndices)
        if (corner < 0 || static_cast<std::size_t>(corner) >= points.size())
            return refuse(fmt::format("point number {:d} is outside its {:d} points", corner, points.size()));
    if (texturePoints.size() < cornerIndices.size())
        return refuse(fmt::format("{:d} texture points for {:d} corners", texturePoints.size(), cornerIndices.size()));
    return true;
}

} // namespace Kelm
