#pragma once

#include "math/VectorT.h"
#include "model/ModelParserVRMLFace.h"
#include "model/TextureVertex.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace Kelm
{

// One shape of a VRML file: a texture, a point list, a texture point list, a face list and a texture
// index list, read in that order from whole lines. The keyword lines and the list layout are those of
// the engine's VRML subset; any other line between them is skipped.
class ModelParserVRMLShape
{
public:
    // The model's path places a texture named on a line of its own next to the model file.
    explicit ModelParserVRMLShape(std::string modelPath);
    virtual ~ModelParserVRMLShape() = default;

    // True when the five sections were read; false at the end of the input, or when an entry cannot
    // be read, which `getError` then tells.
    bool readShape(std::istream& in, const Vector& scale);
    bool readTexture2(std::istream& in);
    bool readCoordinate3(std::istream& in, const Vector& scale);
    bool readTextureCoordinate2(std::istream& in);
    bool readIndexedFaceSet(std::istream& in);
    bool readTextureCoordIndex(std::istream& in);
    // True when every corner names one of the points and has a texture point of its own.
    bool checkCorners();

    // Reads lines until one trims to exactly the keyword; false at the end of the input (a last
    // line without a line feed is never compared).
    static bool seekLine(std::istream& in, std::string_view keyword);
    // Leading blanks and tabs off; trailing blanks, tabs, carriage returns and line feeds off, but
    // never the first character.
    static std::string trim(std::string_view text);

    const std::vector<ModelParserVRMLFace>& getFaces() const { return faces; }
    std::vector<Vector>& getPoints() { return points; }
    const std::vector<Vector>& getPoints() const { return points; }
    std::vector<std::int32_t>& getCornerIndices() { return cornerIndices; }
    const std::vector<std::int32_t>& getCornerIndices() const { return cornerIndices; }
    const std::vector<TextureVertex>& getTexturePoints() const { return texturePoints; }
    const std::vector<std::string>& getTextureNames() const { return textureNames; }
    bool hasKeywordsOnSeparateLines() const { return keywordsOnSeparateLines; }
    // Empty unless an entry could not be read.
    const std::string& getError() const { return error; }

private:
    // Passes every entry of a list to `entry` up to the line holding "]", which is an entry of its
    // own in the single-line layout; false at the end of the input or when `entry` refuses one.
    bool readList(std::istream& in, const std::function<bool(const std::string& text, bool closing)>& entry);
    // The keyword as one line, or as two in the separate-line layout.
    bool seekSection(std::istream& in, std::string_view singleLine, std::string_view sectionLine,
                     std::string_view listLine);
    bool refuse(std::string text);

    std::string modelPath;
    std::vector<ModelParserVRMLFace> faces;
    std::vector<Vector> points;
    std::vector<std::int32_t> cornerIndices;
    std::vector<TextureVertex> texturePoints;
    std::vector<std::string> textureNames;
    bool keywordsOnSeparateLines = false;
    std::size_t textureIndexLines = 0;
    std::string error;
};

} // namespace Kelm
