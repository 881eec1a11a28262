#pragma once

#include "math/Mat4T.h"
#include "math/VectorT.h"
#include "model/MGL.h"

#include <cstdint>
#include <memory>

namespace Kelm
{

class IndexedGeometryQuad;

// Where a strip between two ends stands for a camera: at the middle of the ends, its X axis along
// them and its Z axis from the strip's axis towards the camera, so that it faces the camera.
struct LightWavePose
{
    Vector middle;
    Mat4 orientation;
    float length = 0.0f;
};
LightWavePose lightWavePose(const Vector& from, const Vector& to, const Vector& cameraPosition);

// A textured strip of a given width between two points, or between two world objects that it
// follows, turned about its own axis to face the camera at every draw. Fixed-function path only: on
// 3.2 and later it draws and picks nothing.
class MGLLightWave : public MGL
{
public:
    MGLLightWave(WO* parent, WO* fromWO, WO* toWO, Camera** camera, float width);
    MGLLightWave(WO* parent, const Vector& from, const Vector& to, Camera** camera, float width);
    ~MGLLightWave() override;

    void render(const Camera& cam) override;
    // The strip's box, filled.
    void renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b) override;

    const Vector& getFrom() const { return from; }
    const Vector& getTo() const { return to; }
    float getWidth() const { return width; }
    // The strip's size as last set: along the ends and across.
    float getStripLength() const { return stripLength; }
    float getStripWidth() const { return stripWidth; }

private:
    MGLLightWave(WO* parent, WO* fromWO, WO* toWO, const Vector& from, const Vector& to, Camera** camera, float width);
    // Follows the end objects and the camera: resizes the strip when its ends or width moved by more
    // than 0.001, stores the pose in the model and pushes it onto the model-view stack.
    void placeStrip();

    WO* fromWO = nullptr;
    WO* toWO = nullptr;
    Vector from;
    Vector to;
    float width;
    Camera** camera;
    std::unique_ptr<IndexedGeometryQuad> quad;
    float stripLength = 1.0f;
    float stripWidth = 1.0f;
};

} // namespace Kelm
