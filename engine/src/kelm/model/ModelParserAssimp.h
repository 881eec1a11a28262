#pragma once

#include "model/ModelParser.h"

#include <memory>

namespace Kelm
{

class ModelParserAssimpImpl;

// Reads every format the Assimp library imports.
class ModelParserAssimp : public ModelParser
{
public:
    ModelParserAssimp(const std::string& filePath, const Vector& scale, MESH_SHADING_TYPE shadingType);
    ~ModelParserAssimp() override;

    ModelDataShared* parse() override;

private:
    std::unique_ptr<ModelParserAssimpImpl> impl;
};

} // namespace Kelm
