#pragma once

#include "gl/kelmColor4f.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Kelm
{

class Camera;
class WOLight;

// The scene's lights, handed to OpenGL in the form the context needs: the "LightInfo" uniform block
// (binding 1) on the shader path, numbered GL lights on the fixed-function path. Main thread only.
class ManagerLight
{
public:
    ~ManagerLight();

    // Starts afresh: no lights, and on the shader path a new "LightInfo" buffer at binding 1.
    static void init();
    static void shutdown();

    // Appends the light and gives it the next number, the first light 0.
    static void addLight(WOLight* light);
    // Takes the light out (a light's deletion does): the lights after it move up one number and the
    // GL light that falls free is switched off. A light not in the list changes nothing.
    static void removeLight(WOLight* light);
    static std::size_t getNumLights();
    // The number of lights in the shader path's light block since the last preparation, at most eight.
    static std::size_t getNumLightsInBlock();
    static const std::vector<WOLight*>& getLights();
    // Before the world is drawn: fills and uploads the block (shader path), or enables and numbers
    // the GL lights of the visible lights (fixed-function path).
    static void prepareLights(const Camera& cam);
    // After the camera's matrices are set: every visible light re-issues its position and parameters.
    static void applyFixedFunctionLights();
    // The number of GL lights the fixed-function path may use (GL_MAX_LIGHTS, 8 before it was read).
    static int getMaxFixedFunctionLights();

private:
    struct LightInfoBlock;

    ManagerLight();
    static ManagerLight& get();
    void writeLightInfo(const Camera& cam);
    void enableFixedFunctionLights();

    std::unique_ptr<LightInfoBlock> lightInfo;
    kelmColor4f globalAmbient{0.3f, 0.3f, 0.3f, 1.0f};
    int lightCounter = -1;
    std::vector<WOLight*> lights;
    // The visible lights of the last prepared scene, reused from frame to frame.
    std::vector<WOLight*> activeLights;
    int maxFixedFunctionLights = 8;
};

} // namespace Kelm
