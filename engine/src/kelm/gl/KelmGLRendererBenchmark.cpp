// Timed run of the renderer: 100, 400, 1600 and 6400 lit cubes with the engine's default texture at
// 1280 x 720, the camera backed off so that every grid fills the same part of the view. A single
// measurement varies by tens of percent on a busy machine, so each count is measured in rounds: every
// round draws the scene on the shader path ("3.3") and on the fixed-function path ("2.1"), each in an
// engine started for it and after frames that are not counted, the shader path first in odd rounds
// and second in even ones. Prints per count the median over the rounds of each path's frame time, of
// the processor time spent per frame by the process (the rasteriser's threads included) and by the
// drawing thread alone, the median of the rounds' ratios shader / fixed with the smallest and largest,
// and the GL errors each path raised over its rounds (the error flags glGetError finds set after the
// frames, also printed to stderr: repeats of one kind of error count once a round); last, the largest
// median ratio and whether any GL error was seen.
// Needs an X display (run it under xvfb-run).
// Usage: kelm_render_benchmark [--rounds N] [cubes per side...]    (N from 1 to 99, default 5)

#include "camera/CameraStandardEZNav.h"
#include "core/EngineManagersTestSupport.h"
#include "core/LitTexturedCubeTestSupport.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerWindowing.h"
#include "gl/KelmGLRenderer.h"
#include "gl/ManagerTex.h"
#include "scene/WOLight.h"
#include "scene/WorldList.h"

#include <GL/glew.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
using namespace Kelm;

constexpr int DefaultCubesPerSide[] = {10, 20, 40, 80};
constexpr int DefaultRounds = 5;
constexpr int MaxRounds = 99;
constexpr int MaxCubesPerSide = 1000;
constexpr int WarmUpFrames = 10;
constexpr int MinFramesPerRound = 20;
constexpr float CubeSpacing = 3.0f;
constexpr const char* Usage =
    "usage: kelm_render_benchmark [--rounds N] [cubes per side...]    (N from 1 to 99, default 5; "
    "cubes per side from 1 to 1000, default 10 20 40 80)\n";

// About 1.2 million cube draws per path and count over all rounds, at least 60 frames, and at least
// enough frames in each round that its mean means something.
int framesPerRound(int cubesPerSide, int rounds)
{
    const int total = std::max(60, 1200000 / (cubesPerSide * cubesPerSide * 10));
    return std::max(MinFramesPerRound, total / rounds);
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
    test::startEngineManagers();
    return ManagerWindowing::windowExists();
}

void stopEngine()
{
    const SilencedStdout quiet;
    test::shutDownEngineManagers();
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
    int glErrors = 0;
};

// Reads every error flag the context has set, printing each; a lost context may answer with an error
// for ever, hence the limit.
int drainGLErrors(const std::string& version)
{
    constexpr int MostFlags = 64;
    int count = 0;
    for (GLenum error = glGetError(); error != GL_NO_ERROR && count < MostFlags; error = glGetError())
    {
        std::cerr << "OpenGL error " << error << " on " << version << "\n";
        ++count;
    }
    return count;
}

// Means per frame of the counted frames and the GL errors raised; negative times without a window.
FrameTimes meanFrameTimes(const std::string& version, int cubesPerSide, int frames)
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

    const auto drawFrame = [&renderer, &cam, &list] {
        renderer->render(&cam, &list);
        glFinish();
    };
    {
        // The first frames build the programs the skins need, and say so on every engine start.
        const SilencedStdout quiet;
        for (int frame = 0; frame < WarmUpFrames; ++frame)
            drawFrame();
    }
    const double processorAtStart = processorMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
    const double drawingThreadAtStart = processorMilliseconds(CLOCK_THREAD_CPUTIME_ID);
    double counted = 0.0;
    for (int frame = 0; frame < frames; ++frame)
    {
        const auto start = Clock::now();
        drawFrame();
        const std::chrono::duration<double, std::milli> spent = Clock::now() - start;
        counted += spent.count();
    }
    const double processor = processorMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - processorAtStart;
    const double drawingThread = processorMilliseconds(CLOCK_THREAD_CPUTIME_ID) - drawingThreadAtStart;
    const int glErrors = drainGLErrors(version);
    list.clear();
    {
        const SilencedStdout quiet;
        objects.clear();
    }
    stopEngine();
    return {counted / frames, processor / frames, drawingThread / frames, glErrors};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// One path's rounds reduced to their medians, and the errors of all of them.
FrameTimes medianOfRounds(const std::vector<FrameTimes>& rounds)
{
    const auto medianOf = [&rounds](double FrameTimes::* field) {
        std::vector<double> values;
        for (const FrameTimes& round : rounds)
            values.push_back(round.*field);
        return median(std::move(values));
    };
    int glErrors = 0;
    for (const FrameTimes& round : rounds)
        glErrors += round.glErrors;
    return {medianOf(&FrameTimes::wallMilliseconds), medianOf(&FrameTimes::processorMilliseconds),
            medianOf(&FrameTimes::drawingThreadMilliseconds), glErrors};
}

struct CountResult
{
    FrameTimes shader;
    FrameTimes fixed;
    std::vector<double> ratios;
};

// Both paths in every round, the order swapped from one round to the next so that neither path is
// always the one meeting a machine that has just warmed up or slowed down; nothing without a window.
std::optional<CountResult> measureCount(int cubesPerSide, int rounds)
{
    const int frames = framesPerRound(cubesPerSide, rounds);
    std::vector<FrameTimes> shaderRounds;
    std::vector<FrameTimes> fixedRounds;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round)
    {
        const bool shaderFirst = round % 2 == 0;
        const FrameTimes first = meanFrameTimes(shaderFirst ? "3.3" : "2.1", cubesPerSide, frames);
        const FrameTimes second = meanFrameTimes(shaderFirst ? "2.1" : "3.3", cubesPerSide, frames);
        if (first.wallMilliseconds < 0 || second.wallMilliseconds < 0)
            return std::nullopt;
        const FrameTimes& shader = shaderFirst ? first : second;
        const FrameTimes& fixed = shaderFirst ? second : first;
        shaderRounds.push_back(shader);
        fixedRounds.push_back(fixed);
        ratios.push_back(shader.wallMilliseconds / fixed.wallMilliseconds);
    }
    return CountResult{medianOfRounds(shaderRounds), medianOfRounds(fixedRounds), ratios};
}

void printPath(const char* label, const FrameTimes& times)
{
    std::printf("  %s %8.3f ms per frame (processor time %8.3f ms, drawing thread %8.3f ms), %d GL errors\n", label,
                times.wallMilliseconds, times.processorMilliseconds, times.drawingThreadMilliseconds, times.glErrors);
}

// The median ratio of the count.
double printCount(int cubesPerSide, int rounds, const CountResult& result)
{
    std::printf("%d lit textured cubes, 1280 x 720, medians of %d rounds of %d frames a path:\n",
                cubesPerSide * cubesPerSide, rounds, framesPerRound(cubesPerSide, rounds));
    printPath("shader path (3.3):        ", result.shader);
    printPath("fixed-function path (2.1):", result.fixed);
    const double ratio = median(result.ratios);
    const auto [smallest, largest] = std::minmax_element(result.ratios.begin(), result.ratios.end());
    std::printf("  ratio shader / fixed:      %8.3f (rounds %.3f to %.3f; goal: at most 1.25)\n", ratio, *smallest,
                *largest);
    std::fflush(stdout);
    return ratio;
}

// A whole number from lowest to highest and nothing else.
std::optional<int> wholeNumber(std::string_view text, int lowest, int highest)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

struct Options
{
    int rounds = DefaultRounds;
    std::vector<int> cubesPerSide;
};

std::optional<Options> parseOptions(int argc, char** argv)
{
    Options options;
    int next = 1;
    if (argc > 1 && std::string_view(argv[1]) == "--rounds")
    {
        const std::optional<int> rounds = argc > 2 ? wholeNumber(argv[2], 1, MaxRounds) : std::nullopt;
        if (!rounds)
            return std::nullopt;
        options.rounds = *rounds;
        next = 3;
    }
    for (; next < argc; ++next)
    {
        const std::optional<int> side = wholeNumber(argv[next], 1, MaxCubesPerSide);
        if (!side)
            return std::nullopt;
        options.cubesPerSide.push_back(*side);
    }
    if (options.cubesPerSide.empty())
        options.cubesPerSide.assign(std::begin(DefaultCubesPerSide), std::end(DefaultCubesPerSide));
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options)
    {
        std::cerr << Usage;
        return 2;
    }
    if (std::getenv("DISPLAY") == nullptr)
    {
        std::cerr << "kelm_render_benchmark needs an X display (xvfb-run -a -s \"-screen 0 1920x1080x24\" ...)\n";
        return 1;
    }
    double worstRatio = 0.0;
    int glErrors = 0;
    for (const int side : options->cubesPerSide)
    {
        const std::optional<CountResult> result = measureCount(side, options->rounds);
        if (!result)
        {
            std::cerr << "no window could be opened\n";
            return 1;
        }
        worstRatio = std::max(worstRatio, printCount(side, options->rounds, *result));
        glErrors += result->shader.glErrors + result->fixed.glErrors;
    }
    std::printf("largest median ratio shader / fixed: %.3f (goal: at most 1.25)%s\n", worstRatio,
                glErrors > 0 ? "; GL errors were raised, so the picture may be incomplete" : "; no GL errors");
    return 0;
}
