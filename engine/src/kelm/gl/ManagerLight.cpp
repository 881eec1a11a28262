/*
 * Keeps the scene's lights in a list of raw pointers, in the order they were added, and each frame
 * turns the visible ones into GL state in one of two forms. On GL 3.2 or newer, prepareLights
 * writes up to eight visible lights into a CPU-side byte image of the LightInfo uniform block:
 * their eye-space positions or directions, their colours, the manager's ambient colour and the
 * count. It then uploads the image to a buffer bound at index 1. On older contexts it enables
 * GL_LIGHTING and numbers the visible lights from GL_LIGHT0 up. Without a window, init and
 * prepareLights keep only the lists and the numbering. All of this state lives in one
 * function-local instance.
 */
#include "gl/ManagerLight.h"

#include "camera/Camera.h"
#include "core/ManagerWindowing.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"
#include "scene/WOLight.h"

#include <GL/glew.h>
#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace Kelm
{

// The "LightInfo" block: eight eye-space positions at 0, eight colours at 128, the ambient colour at
// 256 and the light count at 272. The buffer takes the size the programs report for the block.
struct ManagerLight::LightInfoBlock
{
    static constexpr std::size_t maxLights = 8;
    static constexpr std::size_t positionsOffset = 0;
    static constexpr std::size_t colorsOffset = 128;
    static constexpr std::size_t ambientOffset = 256;
    static constexpr std::size_t countOffset = 272;
    // The layout is the count offset plus its four bytes; this is the part that each upload sends.
    static constexpr std::size_t layoutBytes = 276;

    // data is never smaller than the layout, so every write at a fixed offset stays inside it; a
    // reported size of 288 gives 288 zeroed bytes, all of them sent once here.
    explicit LightInfoBlock(std::size_t bufferBytes) : data(std::max(bufferBytes, layoutBytes), 0)
    {
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_UNIFORM_BUFFER, buffer);
        glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(data.size()), data.data(), GL_DYNAMIC_DRAW);
        // Binding at creation lets shaders see a zeroed block before the first upload.
        glBindBufferBase(GL_UNIFORM_BUFFER, bindingIndex, buffer);
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
    }
    ~LightInfoBlock()
    {
        // At program exit this block can outlive the GL context, so the buffer is deleted only
        // while a window still exists.
        if (ManagerWindowing::windowExists())
            glDeleteBuffers(1, &buffer);
    }
    LightInfoBlock(const LightInfoBlock&) = delete;
    LightInfoBlock& operator=(const LightInfoBlock&) = delete;

    // Precondition: offset + count must not exceed data.size(); the fixed offsets here keep to
    // layoutBytes.
    void write(std::size_t offset, const void* bytes, std::size_t count) { std::memcpy(&data[offset], bytes, count); }
    void writeVec4(std::size_t offset, float x, float y, float z, float w)
    {
        const float v[4] = {x, y, z, w};
        write(offset, v, sizeof v);
    }
    void upload() const
    {
        glBindBuffer(GL_UNIFORM_BUFFER, buffer);
        // The buffer is bound to index 1 again on every upload, in case another buffer took that
        // binding in between.
        glBindBufferBase(GL_UNIFORM_BUFFER, bindingIndex, buffer);
        // Only the first layoutBytes go up; any bytes past 276 in a larger buffer keep the zeros
        // from creation.
        glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(layoutBytes), data.data());
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
    }

    std::string blockName = "LightInfo";
    GLuint bindingIndex = 1;
    GLuint buffer = 0;
    std::vector<unsigned char> data;
};

ManagerLight::ManagerLight()
{
    // The windowing record must outlive this one: the block asks it at exit whether a context remains.
    (void)ManagerWindowing::windowExists();
    fmt::print("ManagerLight::ManagerLight()...\n");
}

ManagerLight::~ManagerLight() { fmt::print("ManagerLight::~ManagerLight()...\n"); }

ManagerLight& ManagerLight::get()
{
    static ManagerLight instance;
    return instance;
}

void ManagerLight::init()
{
    auto& self = get();
    // Shutdown first, so a repeated init drops the old lights and buffer, and numbering restarts
    // at 0.
    shutdown();
    self.globalAmbient = kelmColor4f(0.3f, 0.3f, 0.3f, 1.0f);
    if (!ManagerWindowing::windowExists())
        return;
    if (ManagerOpenGLState::isGL32OrGreater())
    {
        // Without a program to ask, the std140 size: the layout rounded up to a multiple of 16 bytes.
        const std::size_t reported = ManagerShader::getUniformBlockDataSize("LightInfo");
        self.lightInfo = std::make_unique<LightInfoBlock>(reported != 0 ? reported : 288);
    }
    if (ManagerOpenGLState::isCompatibilityProfile())
        glGetIntegerv(GL_MAX_LIGHTS, &self.maxFixedFunctionLights);
}

void ManagerLight::shutdown()
{
    auto& self = get();
    self.lights.clear();
    self.activeLights.clear();
    // -1 makes the first addLight's pre-increment hand out 0.
    self.lightCounter = -1;
    self.lightInfo.reset();
}

void ManagerLight::addLight(WOLight* light)
{
    auto& self = get();
    self.lights.push_back(light);
    // lightCounter holds the last number handed out; after a removal it is set to size - 1, so the
    // next light gets the current size.
    light->setLightIndex(++self.lightCounter);
}

void ManagerLight::removeLight(WOLight* light)
{
    auto& self = get();
    const auto found = std::find(self.lights.begin(), self.lights.end(), light);
    if (found == self.lights.end())
        return;
    self.lights.erase(found);
    // The light also leaves activeLights, so a later block write cannot reach the deleted light.
    std::erase(self.activeLights, light);
    // After the removal, n - 1 lights are renumbered 0 to n - 2, so the number that falls free
    // equals the new size; removing any one of lights 0, 1 and 2 frees GL_LIGHT2.
    const int freed = static_cast<int>(self.lights.size());
    for (std::size_t i = 0; i < self.lights.size(); ++i)
        self.lights[i]->setLightIndex(static_cast<int>(i));
    self.lightCounter = freed - 1;
    // Only the fixed-function path with a live context touches GL lights, and only below
    // GL_MAX_LIGHTS, where GL_LIGHT0 + freed is a valid light.
    if (ManagerWindowing::windowExists() && ManagerOpenGLState::isCompatibilityProfile() &&
        !ManagerOpenGLState::isGL32OrGreater() && freed < self.maxFixedFunctionLights)
        glDisable(GL_LIGHT0 + static_cast<GLenum>(freed));
}

std::size_t ManagerLight::getNumLights() { return get().lights.size(); }

std::size_t ManagerLight::getNumLightsInBlock()
{
    return std::min(get().activeLights.size(), LightInfoBlock::maxLights);
}

const std::vector<WOLight*>& ManagerLight::getLights() { return get().lights; }

int ManagerLight::getMaxFixedFunctionLights() { return get().maxFixedFunctionLights; }

void ManagerLight::prepareLights(const Camera& cam)
{
    auto& self = get();
    self.activeLights.clear();
    // copy_if keeps the list order, so block entries and GL numbers follow the order of adding
    // among visible lights.
    std::copy_if(self.lights.begin(), self.lights.end(), std::back_inserter(self.activeLights),
                 [](const WOLight* light) { return light->isVisible; });
    // Without a window, only activeLights is refreshed.
    if (!ManagerWindowing::windowExists())
        return;
    if (ManagerOpenGLState::isGL32OrGreater())
        self.writeLightInfo(cam);
    else
        self.enableFixedFunctionLights();
}

void ManagerLight::writeLightInfo(const Camera& cam)
{
    // The block is absent when init found no window or a context older than 3.2.
    if (lightInfo == nullptr)
        return;
    // The count is capped at eight; any further visible lights are left out of the block.
    const auto count = static_cast<std::int32_t>(getNumLightsInBlock());
    lightInfo->write(LightInfoBlock::countOffset, &count, sizeof count);
    const Mat4& view = cam.getCameraViewMatrix();
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
    {
        const WOLight& light = *activeLights[i];
        Vector d = light.getLookDirection().getNormalized();
        float w = 0.0f;
        // A directional light sends its unit look direction with w = 0, so the view's translation
        // drops out; a positional light sends its position with w = 1.
        if (light.isPositionalLight())
        {
            d = light.getPosition();
            w = 1.0f;
        }
        std::array<float, 4> eye{};
        // eye = view x (d, w), with at(k, row) as the element in column k; for the tests' view,
        // (1, 2, 3, 1) becomes (-2, 1, 3 - 5, 1).
        for (std::size_t row = 0; row < 4; ++row)
            eye[row] = view.at(0, row) * d.x + view.at(1, row) * d.y + view.at(2, row) * d.z + view.at(3, row) * w;
        // Each vec4 takes 16 bytes, the std140 stride of the two arrays.
        lightInfo->writeVec4(LightInfoBlock::positionsOffset + 16 * i, eye[0], eye[1], eye[2], eye[3]);
        const kelmColor4f& c = light.getLightColor();
        lightInfo->writeVec4(LightInfoBlock::colorsOffset + 16 * i, c.r, c.g, c.b, c.a);
    }
    // The ambient colour and the count are written even when no light is visible.
    lightInfo->writeVec4(LightInfoBlock::ambientOffset, globalAmbient.r, globalAmbient.g, globalAmbient.b,
                         globalAmbient.a);
    lightInfo->upload();
}

// Lights past the driver's number of GL lights get none: numbering them on would raise GL errors.
void ManagerLight::enableFixedFunctionLights()
{
    // Lighting is switched on even with no lights.
    glEnable(GL_LIGHTING);
    const int usable = std::min(static_cast<int>(activeLights.size()), maxFixedFunctionLights);
    for (int i = 0; i < static_cast<int>(activeLights.size()); ++i)
    {
        // With GL_MAX_LIGHTS at 8 and ten visible lights, lights 8 and 9 get -1.
        activeLights[static_cast<std::size_t>(i)]->setLightIndex(i < usable ? i : -1);
        if (i < usable)
            glEnable(GL_LIGHT0 + static_cast<GLenum>(i));
    }
    // The next addLight then numbers after the last visible light.
    lightCounter = static_cast<int>(activeLights.size()) - 1;
    const int registered = std::min(static_cast<int>(lights.size()), maxFixedFunctionLights);
    // Switches off the GL lights between the visible count and the number of registered lights
    // (capped at the maximum), numbers that hidden lights may still hold; with three lights and
    // the middle one hidden, usable is 2, registered is 3, and GL_LIGHT2 goes off.
    for (int j = usable; j < registered; ++j)
        glDisable(GL_LIGHT0 + static_cast<GLenum>(j));
}

void ManagerLight::applyFixedFunctionLights()
{
    for (WOLight* light : get().lights)
    {
        // Hidden lights are skipped; their numbers may be stale or -1.
        if (!light->isVisible)
            continue;
        // Each setter is fed its own current value, so the light re-sends it; the tests read these
        // values back through glGetLightfv under the modelview current at that moment.
        light->setPosition(light->getPosition());
        light->setAmbientColor(light->getAmbientColor());
        light->setDiffuseColor(light->getDiffuseColor());
        light->setSpecularColor(light->getSpecularColor());
        light->setConstantAttenuation(light->getConstantAttenuation());
        light->setQuadraticAttenuation(light->getQuadraticAttenuation());
        light->setLinearAttenuation(light->getLinearAttenuation());
    }
}

} // namespace Kelm
