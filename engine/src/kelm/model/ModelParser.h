#pragma once

#include "math/VectorT.h"
#include "model/MESH_SHADING_TYPE.h"

#include <atomic>
#include <string>

namespace Kelm
{

class ModelDataShared;

// Base of the model-file readers: one parser reads one file once.
class ModelParser
{
public:
    ModelParser(const std::string& filePath, const Vector& scale, MESH_SHADING_TYPE shadingType);
    virtual ~ModelParser() = default;

    ModelParser(const ModelParser&) = delete;
    ModelParser& operator=(const ModelParser&) = delete;

    // A new model data owned by the caller, or null after printing why.
    virtual ModelDataShared* parse() = 0;

    // A reader asked to stop gives up at its next check and returns null; the model manager asks
    // when the load it runs for has been abandoned.
    void setStopRequest(const std::atomic<bool>* stop) { stopRequest = stop; }
    bool isStopRequested() const { return stopRequest != nullptr && stopRequest->load(std::memory_order_relaxed); }

    const std::string& getFilePath() const { return filePath; }
    const Vector& getScale() const { return scale; }
    MESH_SHADING_TYPE getShadingType() const { return shadingType; }

    // The path up to its last "/" or "\\"; "." when it has neither.
    static std::string directoryOf(const std::string& path);

protected:
    std::string filePath;
    Vector scale;
    MESH_SHADING_TYPE shadingType;

private:
    const std::atomic<bool>* stopRequest = nullptr;
};

} // namespace Kelm
