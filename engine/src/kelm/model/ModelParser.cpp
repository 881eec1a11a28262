/*
 * Stores the path, scale and shading type a reader is built with, and finds the directory part of
 * a path.
 */
#include "model/ModelParser.h"

namespace Kelm
{

ModelParser::ModelParser(const std::string& path, const Vector& s, MESH_SHADING_TYPE shading)
    : filePath(path), scale(s), shadingType(shading)
{
}

std::string ModelParser::directoryOf(const std::string& path)
{
    const std::size_t last = path.find_last_of("/\\");
    return last == std::string::npos ? std::string(".") : path.substr(0, last);
}

} // namespace Kelm
