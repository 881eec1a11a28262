// Timed run of the renderer: 100, 400, 1600 and 6400 lit cubes with the engine's default texture at
// 1280 x 720, the camera backed off so that every grid fills the same part of the view. For each
// count, frames on the shader path ("3.3") and then the same scene on the fixed-function path ("2.1")
// in the same process, each after frames that are not counted. Prints the mean frame time of each and
// their ratio, and the processor time spent per frame by the process (the rasteriser's threads
// included) and by the drawing thread alone; a busy machine disturbs these less than the wall-clock
// time. Needs an X display (run it under xvfb-run). Usage: kelm_render_benchmark [cubes per side...]

#include "camera/CameraStandardEZNav.h"
#include "core/LitTexturedCubeTestSupport.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerWindowing.h"
#include "gl/KelmGLRenderer.h"
#include "gl/ManagerLight.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"
#include "gl/ManagerTex.h"
#include "scene/WOLight.h"
#include "scene/WorldList.h"

#include <GL/glew.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
using namespace Kelm;

constexpr int DefaultCubesPerSide[] = {10, 20, 40, 80};
constexpr int WarmUpFrames = 10;
constexpr float CubeSpacing = 3.0f;

// About 1.2 million cube draws per path and count, at least 60 frames.
int countedFrames(int cubesPerSide)
{
    return std::max(60, 1200000 / (cubesPerSide * cubesPerSide * 10));
}

std::string engineDataPath()
{
    const char* repo = std::getenv("KELM_TEST_DATA");
    return std::string(repo == nullptr ? KELM_SOURCE_DIR : repo) + "/engine/data/";
}

// The managers' start-up and shutdown lines go nowhere while this lives.
class SilencedStdout
{
public:
    SilencedStdout()
    {
        std::cout.flush();
        std::fflush(stdout);
        saved = ::dup(1);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, 1);
        ::close(devNull);
    }
    ~SilencedStdout()
    {
        std::cout.flush();
        std::fflush(stdout);
        ::dup2(saved, 1);
        ::close(saved);
    }
    SilencedStdout(const SilencedStdout&) = delete;
    SilencedStdout& operator=(const SilencedStdout&) = delete;

private:
    int saved = -1;
};

// The engine's start-up steps that drawing needs, with their output silenced; false without a window.
bool startEngine(const std::string& version)
{
    ManagerEnvironmentConfiguration::setDefaults();
    const std::pair<const char*, std::string> keys[] = {
        {"glContextVersion", version}, {"width", "1280"}, {"height", "720"}, {"SDL_GL_MULTISAMPLESAMPLES", "0"},
        {"vsync", "0"},                {"sharedmultimediapath", engineDataPath()}};
    for (const auto& [key, value] : keys)
        ManagerEnvironmentConfiguration::setVariableValue(key, value);
    const SilencedStdout quiet;
    ManagerWindowing::init();
    ManagerOpenGLState::init();
    ManagerShader::init();
    ManagerShader::init_from_GLContext_Owning_Thread();
    ManagerLight::init();
    ManagerTex::init();
    return ManagerWindowing::windowExists();
}

void stopEngine()
{
    const SilencedStdout quiet;
    ManagerTex::shutdown();
    ManagerLight::shutdown();
    ManagerShader::shutdown();
    ManagerWindowing::shutdown_impl();
}

double processorMilliseconds(clockid_t clock)
{
    timespec now{};
    ::clock_gettime(clock, &now);
    return 1e3 * static_cast<double>(now.tv_sec) + 1e-6 * static_cast<double>(now.tv_nsec);
}

struct FrameTimes
{
    double wallMilliseconds = -1.0;
    double processorMilliseconds = -1.0;
    double drawingThreadMilliseconds = -1.0;
};

// Means per frame of the counted frames; negative without a window.
FrameTimes meanFrameTimes(const std::string& version, int cubesPerSide)
{
    if (!startEngine(version))
        return {};
    std::vector<std::unique_ptr<WO>> objects;
    WorldList list;
    const Tex tex = ManagerTex::getDefaultTexture();
    for (int row = 0; row < cubesPerSide; ++row)
        for (int col = 0; col < cubesPerSide; ++col)
        {
            const Vector at{0, CubeSpacing * static_cast<float>(col - cubesPerSide / 2),
                            CubeSpacing * static_cast<float>(row - cubesPerSide / 2)};
            objects.push_back(std::make_unique<test::LitTexturedCube>(at, tex));
            list.push_back(objects.back().get());
        }
    WOLight* light = WOLight::New(kelmColor4f(1.0f, 1, 1, 1), kelmColor4f(1.0f, 1, 1, 1), kelmColor4f(0.0f, 0, 0, 1),
                                  kelmColor4f(1.0f, 1, 1, 1));
    objects.emplace_back(light);
    light->setPosition({1000, 500, 800});

    // The view of the 20 x 20 grid, scaled with the grid.
    const float scale = static_cast<float>(cubesPerSide) / 20.0f;
    CameraStandardEZNav cam(nullptr, nullptr);
    cam.setPosition({75 * scale, 20 * scale, 15 * scale});
    cam.setCameraLookAtPoint({0, 0, 0});
    cam.setCameraAspectRatioWidthToHeight(1280.0f / 720.0f);
    cam.setCameraFarClippingPlaneDistance(500.0f * scale);
    const std::unique_ptr<KelmGLRenderer> renderer(KelmGLRenderer::New());
    glEnable(GL_DEPTH_TEST);

    const int frames = countedFrames(cubesPerSide);
    double counted = 0.0;
    double processorAtStart = 0.0;
    double drawingThreadAtStart = 0.0;
    for (int frame = 0; frame < WarmUpFrames + frames; ++frame)
    {
        if (frame == WarmUpFrames)
        {
            processorAtStart = processorMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
            drawingThreadAtStart = processorMilliseconds(CLOCK_THREAD_CPUTIME_ID);
        }
        const auto start = Clock::now();
        renderer->render(&cam, &list);
        glFinish();
        const std::chrono::duration<double, std::milli> spent = Clock::now() - start;
        if (frame >= WarmUpFrames)
            counted += spent.count();
    }
    const double processor = processorMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - processorAtStart;
    const double drawingThread = processorMilliseconds(CLOCK_THREAD_CPUTIME_ID) - drawingThreadAtStart;
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        std::cerr << "OpenGL error " << error << " on " << version << "\n";
    list.clear();
    {
        const SilencedStdout quiet;
        objects.clear();
    }
    stopEngine();
    return {counted / frames, processor / frames, drawingThread / frames};
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        std::cerr << "kelm_render_benchmark needs an X display (xvfb-run -a -s \"-screen 0 1920x1080x24\" ...)\n";
        return 1;
    }
    std::vector<int> sides(std::begin(DefaultCubesPerSide), std::end(DefaultCubesPerSide));
    if (argc > 1)
        sides.assign(argc - 1, 0);
    for (int i = 1; i < argc; ++i)
        sides[i - 1] = std::max(1, std::atoi(argv[i]));
    double worstRatio = 0.0;
    for (const int side : sides)
    {
        const FrameTimes shader = meanFrameTimes("3.3", side);
        const FrameTimes fixed = meanFrameTimes("2.1", side);
        if (shader.wallMilliseconds < 0 || fixed.wallMilliseconds < 0)
        {
            std::cerr << "no window could be opened\n";
            return 1;
        }
        std::printf("%d lit textured cubes, 1280 x 720, mean of %d frames:\n", side * side, countedFrames(side));
        const auto printPath = [](const char* label, const FrameTimes& times) {
            std::printf("  %s %8.3f ms per frame (processor time %8.3f ms, drawing thread %8.3f ms)\n", label,
                        times.wallMilliseconds, times.processorMilliseconds, times.drawingThreadMilliseconds);
        };
        printPath("shader path (3.3):        ", shader);
        printPath("fixed-function path (2.1):", fixed);
        const double ratio = shader.wallMilliseconds / fixed.wallMilliseconds;
        worstRatio = std::max(worstRatio, ratio);
        std::printf("  ratio shader / fixed:      %8.3f (goal: at most 1.25; processor time %.3f)\n", ratio,
                    shader.processorMilliseconds / fixed.processorMilliseconds);
        std::fflush(stdout);
    }
    std::printf("largest ratio shader / fixed: %.3f (goal: at most 1.25)\n", worstRatio);
    return 0;
}
