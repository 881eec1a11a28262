/*
 * Forwards parsing to a separately built implementation object and passes itself, so the reading
 * can check this parser's stop request.
 */
#include "model/ModelParserAssimp.h"

#include "model/ModelParserAssimpImpl.h"

namespace Kelm
{

ModelParserAssimp::ModelParserAssimp(const std::string& path, const Vector& s, MESH_SHADING_TYPE shading)
    : ModelParser(path, s, shading), impl(std::make_unique<ModelParserAssimpImpl>(path, s, shading))
{
}

ModelParserAssimp::~ModelParserAssimp() = default;

ModelDataShared* ModelParserAssimp::parse() { return impl->parse(this); }

} // namespace Kelm
