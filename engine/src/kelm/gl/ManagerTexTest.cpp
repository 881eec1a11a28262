/*
 * Tests the texture manager and texture handles. Without GL they check cache sharing per key,
 * concurrent requests, the texture matrix and wrap-mode warnings. On a real window for each path
 * in test::glPaths they check the white and default textures, row order, mipmaps, resizing, decode
 * failures, per-bind parameters and fixed-function binding. Images are written as PNG files into
 * scratch directories, and loads are finished by polling completeAsyncLoads until a count is
 * reached. Fixtures call ManagerTex::shutdown on teardown, so each test starts with an empty
 * process-wide manager.
 */
#include "core/EngineViewTestSupport.h"
#include "core/KelmGLTestSupport.h"
#include "core/ScratchDirectory.h"
#include "core/StdoutToStderr.h"
#include "gl/KelmFrameBufferObject.h"
#include "gl/ManagerTex.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Kelm
{
namespace
{

using TexRgba = std::array<std::uint8_t, 4>;
using testing::ScratchDirectory;

using test::captured;

// Writes a PNG whose pixel (column, row), row 0 at the top, is colourAt(column, row).
void writePng(const std::string& path, int width, int height, const std::function<TexRgba(int, int)>& colourAt)
{
    // SDL_PIXELFORMAT_RGBA32 stores bytes as R, G, B, A in memory on every platform, so copying
    // the four TexRgba bytes writes the colour exactly as given.
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    // An ASSERT in a void helper returns only from the helper; the calling test goes on.
    ASSERT_NE(image, nullptr) << SDL_GetError();
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
        {
            const TexRgba c = colourAt(column, row);
            // The offset uses pitch rather than width * 4 because a row may include padding.
            auto* pixel = static_cast<std::uint8_t*>(image->pixels) + row * image->pitch + column * 4;
            std::copy(c.begin(), c.end(), pixel);
        }
    ASSERT_EQ(IMG_SavePNG(image, path.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(image);
}

void writePlainPng(const std::string& path, int width = 4, int height = 4)
{
    writePng(path, width, height, [](int, int) { return TexRgba{10, 20, 30, 255}; });
}

// Runs the pump until the given number of loads completed or half a minute passed (slow sanitizer
// builds on a loaded machine); returns the count.
int pumpUntil(int expected)
{
    int completed = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The loop stops on either the count or the deadline, so a missing completion shows up as a
    // smaller count instead of a hang.
    while (completed < expected && std::chrono::steady_clock::now() < deadline)
    {
        // The counts add up because each call reports only the completions it ran itself.
        completed += ManagerTex::completeAsyncLoads();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return completed;
}

int quietPumpUntil(int expected)
{
    int completed = 0;
    (void)captured([&] { completed = pumpUntil(expected); });
    return completed;
}

std::size_t cacheEntries()
{
    const std::string text = ManagerTex::toString();
    const std::string head = "   Num Tex in map: ";
    const auto at = text.find(head);
    // Parses the count from the toString header; stoul stops at the newline that follows. Without
    // the header the result is 0.
    return at == std::string::npos ? 0 : std::stoul(text.substr(at + head.size()));
}

// Every test leaves the process-wide manager empty, as an engine shutdown does.
class TextureCache : public ::testing::Test
{
protected:
    void TearDown() override
    {
        (void)captured([] { ManagerTex::shutdown(); });
    }
};

TEST(TexDataSharedID, HashesFileNamesWithFnv1a64)
{
    // Published FNV-1a 64-bit test vectors.
    EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(fnv1a64("foobar"), 0x85944171f73967e8ULL);
}

TEST_F(TextureCache, RequestsShareOneDataPerFileAndSettingsAndStartOneLoadEach)
{
    ScratchDirectory dir("kelm_tex");
    const std::string png = dir.path("a.png");
    writePlainPng(png);
    ManagerTex::init();

    // Five requests with three distinct keys: first, again and otherFormat share one key, while no
    // mipmaps and width 2 each make a new entry.
    const auto first = ManagerTex::loadTexAsync(png);
    const auto again = ManagerTex::loadTexAsync(png);
    // The pixel format and type are no part of the key.
    const auto otherFormat = ManagerTex::loadTexAsync(png, 0, 0, true, GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE);
    const auto noMipmaps = ManagerTex::loadTexAsync(png, 0, 0, false);
    const auto resized = ManagerTex::loadTexAsync(png, 2, 0);
    ASSERT_TRUE(first && again && otherFormat && noMipmaps && resized);
    EXPECT_EQ(first->getTexDataShared(), again->getTexDataShared());
    EXPECT_EQ(first->getTexDataShared(), otherFormat->getTexDataShared());
    EXPECT_NE(first->getTexDataShared(), noMipmaps->getTexDataShared());
    EXPECT_NE(first->getTexDataShared(), resized->getTexDataShared());
    EXPECT_NE(noMipmaps->getTexDataShared(), resized->getTexDataShared());
    // This fixture has no window, so init requested no default image and only the three keys
    // count.
    EXPECT_EQ(cacheEntries(), 3u);

    std::optional<Tex> missing;
    // A missing file prints a warning and adds no entry.
    const std::string warning = captured([&] { missing = ManagerTex::loadTexAsync(dir.path("none.png")); });
    EXPECT_FALSE(missing.has_value());
    EXPECT_NE(warning.find(": File Not Found while loading " + dir.path("none.png") + ", returning std::nullopt...\n"),
              std::string::npos)
        << warning;
    // rfind with position 0 checks that the output starts with the prefix.
    EXPECT_EQ(warning.rfind("WARNING: ", 0), 0u) << warning;
    EXPECT_EQ(cacheEntries(), 3u);

    // One load per entry; the pump reports each once and then nothing.
    EXPECT_EQ(quietPumpUntil(3), 3);
    // Without a window each completion only returns early, yet each one was counted once.
    EXPECT_EQ(ManagerTex::completeAsyncLoads(), 0);
}

TEST_F(TextureCache, EightThreadsRequestingTheSameAndDifferentFilesGetOneDataPerKey)
{
    ScratchDirectory dir("kelm_tex");
    const std::array<std::string, 3> files = {dir.path("0.png"), dir.path("1.png"), dir.path("2.png")};
    for (const auto& f : files)
        writePlainPng(f);
    ManagerTex::init();

    std::mutex seenMutex;
    std::map<std::string, std::set<TexDataShared*>> seen;
    std::vector<std::thread> threads;
    (void)captured([&] {
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < 30; ++i)
                {
                    // With (t + i) % 3, each thread cycles through all three files from a
                    // different starting file, so several threads request the same key at the same
                    // time.
                    const std::string& file = files[static_cast<std::size_t>(t + i) % files.size()];
                    const auto tex = ManagerTex::loadTexAsync(file);
                    std::lock_guard lock(seenMutex);
                    // An empty result is recorded as nullptr, so a failed request shows up as a
                    // null or as a second pointer.
                    seen[file].insert(tex ? tex->getTexDataShared().get() : nullptr);
                }
            });
        for (auto& t : threads)
            t.join();
    });
    ASSERT_EQ(seen.size(), files.size());
    for (const auto& [file, datas] : seen)
    {
        // One pointer per file across 240 requests (8 threads times 30) shows that find-or-create
        // is atomic.
        EXPECT_EQ(datas.size(), 1u) << file;
        EXPECT_NE(*datas.begin(), nullptr) << file;
    }
    EXPECT_EQ(cacheEntries(), files.size());
    // Only three loads were started, despite the 240 requests.
    EXPECT_EQ(quietPumpUntil(3), 3);
}

TEST(Tex, TextureMatrixScalesThenTranslatesByTheScaledOffset)
{
    Tex plain{std::shared_ptr<TexDataShared>()};
    // With no translation and no scale the matrix is the identity.
    EXPECT_EQ(plain.getTexMatrix(), Mat4());

    Tex t{std::shared_ptr<TexDataShared>()};
    t.translate({1, 0, 0});
    t.setScale(2);
    const Mat4 m = t.getTexMatrix();
    // Shader path: p becomes scale * (p + translation).
    EXPECT_EQ(m, Mat4({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2 * 1, 0, 0, 1}));

    Tex u{std::shared_ptr<TexDataShared>()};
    u.setScaleU(3);
    u.setScaleV(0.5f);
    u.translate({0.25f, 0.5f, 0});
    u.translate({0.25f, 0, 0});
    // The translations add up to (0.5, 0.5), and each is multiplied by its own axis scale: 3 x 0.5
    // = 1.5 and 0.5 x 0.5 = 0.25.
    EXPECT_EQ(u.getTexMatrix(), Mat4({3, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 3 * 0.5f, 0.5f * 0.5f, 0, 1}));

    const Tex copy = t;
    // Self-assignment must leave the matrix unchanged.
    t = t;
    EXPECT_EQ(t.getTexMatrix(), copy.getTexMatrix());
    // Accessors on a handle with null data return a message or 0 instead of dereferencing it.
    EXPECT_EQ(plain.getFileName(), "ERROR: Tex::getFileName... This Tex's texData is nullptr!!!\n");
    EXPECT_EQ(plain.getGLTex(), 0u);
}

TEST(Tex, WrapModesOutsideTheAcceptedFiveWarnButAreKept)
{
    Tex t{std::shared_ptr<TexDataShared>()};
    const std::string quiet = captured([&] {
        for (const GLint mode :
             {GL_REPEAT, GL_CLAMP_TO_BORDER, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, GL_MIRROR_CLAMP_TO_EDGE})
        {
            t.setWrapS(mode);
            t.setWrapT(mode);
        }
    });
    // None of the five accepted modes prints anything.
    EXPECT_EQ(quiet, "");
    // GL_CLAMP is not one of the five: each setter warns once, yet the value is stored, as the
    // getters below show.
    EXPECT_EQ(captured([&] { t.setWrapS(GL_CLAMP); }),
              "Warning, setWrapS to value other than GL_CLAMP_TO_EDGE or GL_REPEAT...\n");
    EXPECT_EQ(captured([&] { t.setWrapT(GL_CLAMP); }),
              "Warning, setWrapT to value other than GL_CLAMP_TO_EDGE or GL_REPEAT...\n");
    EXPECT_EQ(t.getWrapS(), GL_CLAMP);
    EXPECT_EQ(t.getWrapT(), GL_CLAMP);
}

// ---- On a GL context, on both paths -------------------------------------------------------

class TexturesOnGL : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        window = std::make_unique<test::GLTestWindow>(GetParam());
        ASSERT_TRUE(window->ok()) << window->startupOutput;
        // The init output is kept for the render-target test, which checks its lines.
        initOutput = captured([] { ManagerTex::init(); });
    }
    void TearDown() override
    {
        (void)captured([] { ManagerTex::shutdown(); });
        window.reset();
    }

    static std::vector<std::uint8_t> levelBytes(GLuint name, int level, int width, int height)
    {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width * height * 4));
        glBindTexture(GL_TEXTURE_2D, name);
        // Rows are read tightly packed into exactly width * height * 4 bytes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return bytes;
    }
    static GLint levelParameter(GLuint name, int level, GLenum what)
    {
        // The -1 stays if the query fails, and it never equals a valid size.
        GLint value = -1;
        glBindTexture(GL_TEXTURE_2D, name);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, what, &value);
        glBindTexture(GL_TEXTURE_2D, 0);
        return value;
    }

    std::unique_ptr<test::GLTestWindow> window;
    std::string initOutput;
};

TEST_P(TexturesOnGL, DefaultImageArrivesThroughThePumpAndWhiteTextureIsFourWhitePixels)
{
    const Tex white = ManagerTex::getDefaultWhiteTexture();
    // The white texture is filled during init itself, so it has a GL name before any pump runs.
    ASSERT_NE(white.getGLTex(), 0u);
    EXPECT_EQ(white.getFileName(), "DEFAULT_WHITE_TEXTURE_2X2");
    EXPECT_TRUE(white.getTexDataShared()->isLoaded);
    EXPECT_EQ(white.getMagFilter(), GL_NEAREST);
    // Level 0 of a 2 x 2 RGBA texture is 16 bytes, all 0xFF.
    EXPECT_EQ(levelBytes(white.getGLTex(), 0, 2, 2), std::vector<std::uint8_t>(16, 0xFF));

    const Tex pending = ManagerTex::getDefaultTexture();
    const std::string path = test::engineDataPath() + "/images/DefaultTexture512.bmp";
    EXPECT_EQ(pending.getFileName(), path);
    EXPECT_FALSE(pending.getTexDataShared()->isLoaded);
    // The default image is only requested during init, so it has no GL name until the pump runs.
    EXPECT_EQ(pending.getGLTex(), 0u);

    int completed = 0;
    const std::string output = captured([&] { completed = pumpUntil(1); });
    // Exactly one completion is expected, because only the default image was requested.
    ASSERT_EQ(completed, 1) << output;
    EXPECT_NE(output.find("TexDataShared toString is TexDataShared Info...\n   FileName :'" + path + "'...\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("   Width    : 512\n   Height   : 512\n   Is Mipmapped?: 1\n   Done Loading?: 1\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("Successfully loaded tex on main thread...\n"), std::string::npos) << output;
    const auto data = pending.getTexDataShared();
    EXPECT_TRUE(data->isLoaded);
    EXPECT_NE(data->glTex, 0u);
    // A default-constructed handle is a copy of the default texture.
    EXPECT_EQ(Tex().getTexDataShared(), data);
    // Only the default image is in the cache; the white texture is never cached.
    EXPECT_EQ(cacheEntries(), 1u);
}

// The start makes a 4 x 4 render target and drops it at once: its lines say whether targets work
// here, and it leaves the window's frame buffer bound and nothing on the targets' stack.
TEST_P(TexturesOnGL, StartMakesAndDropsAFourByFourTarget)
{
    test::expectInOrder(initOutput, {"Generating Framebuffer handle...\n", "Checking Antialias Support...\n",
                                     "Finished Validating Framebuffer object...\n"});
    EXPECT_EQ(initOutput.find("GL_FRAMEBUFFER_INCOMPLETE"), std::string::npos) << initOutput;
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // A binding of 0 is the window's own frame buffer.
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(KelmFrameBufferObject::getBindStackDepth(), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(TexturesOnGL, FirstUploadedRowIsTheImagesBottomRowAndMipmapsAreMade)
{
    ScratchDirectory dir("kelm_tex");
    const std::string png = dir.path("rows.png");
    const std::array<TexRgba, 4> rowColours = {TexRgba{255, 0, 0, 255}, TexRgba{0, 255, 0, 255}, TexRgba{0, 0, 255, 255},
                                            TexRgba{255, 255, 0, 128}};
    // Each of the four rows has its own colour; the last one has alpha 128, to show that alpha
    // survives the conversion blit.
    writePng(png, 2, 4, [&](int, int row) { return rowColours[static_cast<std::size_t>(row)]; });
    const auto tex = ManagerTex::loadTexAsync(png);
    ASSERT_TRUE(tex.has_value());
    ASSERT_EQ(quietPumpUntil(2), 2); // with the default image
    ASSERT_TRUE(tex->getTexDataShared()->isLoaded);

    const auto bytes = levelBytes(tex->getGLTex(), 0, 2, 4);
    for (int glRow = 0; glRow < 4; ++glRow)
    {
        // GL row 0 is the bottom, so it must hold the image's last row: glRow 0 expects
        // rowColours[3].
        const TexRgba expected = rowColours[static_cast<std::size_t>(3 - glRow)];
        // Each row is 2 pixels of 4 bytes.
        const std::size_t at = static_cast<std::size_t>(glRow) * 2 * 4;
        EXPECT_EQ(TexRgba({bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]}), expected) << "GL row " << glRow;
    }
    // Mipmaps down to 1 x 1: 2x4, 1x2, 1x1.
    EXPECT_EQ(levelParameter(tex->getGLTex(), 1, GL_TEXTURE_WIDTH), 1);
    EXPECT_EQ(levelParameter(tex->getGLTex(), 1, GL_TEXTURE_HEIGHT), 2);
    EXPECT_EQ(levelParameter(tex->getGLTex(), 2, GL_TEXTURE_HEIGHT), 1);
}

TEST_P(TexturesOnGL, ResizeTableGivesTheRequestedSizes)
{
    ScratchDirectory dir("kelm_tex");
    const std::string png = dir.path("wide.png");
    writePlainPng(png, 512, 300);
    struct Case
    {
        GLuint resizeWidth, resizeHeight;
        int width, height;
        bool native;
    };
    // Each case is its own key, including {512, 300} and {0, 0}; an explicit native size stays
    // native, since no resize happens.
    const Case cases[] = {
        {256, 0, 256, 300, false}, {0, 128, 512, 128, false}, {512, 300, 512, 300, true},
        {0, 0, 512, 300, true},    {100, 50, 100, 50, false},
    };
    std::vector<Tex> handles;
    for (const auto& c : cases)
        handles.push_back(ManagerTex::loadTexAsync(png, c.resizeWidth, c.resizeHeight).value());
    // Five requests plus the default image make six loads.
    ASSERT_EQ(quietPumpUntil(6), 6);
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& data = *handles[i].getTexDataShared();
        SCOPED_TRACE(::testing::Message() << cases[i].resizeWidth << " x " << cases[i].resizeHeight);
        EXPECT_EQ(data.width, cases[i].width);
        EXPECT_EQ(data.height, cases[i].height);
        EXPECT_EQ(data.isNativeSize, cases[i].native);
        EXPECT_EQ(levelParameter(data.glTex, 0, GL_TEXTURE_WIDTH), cases[i].width);
        EXPECT_EQ(levelParameter(data.glTex, 0, GL_TEXTURE_HEIGHT), cases[i].height);
    }
}

TEST_P(TexturesOnGL, UndecodableImageIsCountedStaysUnloadedAndDrawsWithTheDefault)
{
    ScratchDirectory dir("kelm_tex");
    const std::string bad = dir.path("bad.png");
    // A text file passes the existence check, so only the decoder in the task finds the failure.
    std::ofstream(bad) << "not an image";
    // Worker tasks print too: the output is taken from the request on.
    std::optional<Tex> tex;
    int completed = 0;
    const std::string output = captured([&] {
        tex = ManagerTex::loadTexAsync(bad);
        // Two completions are expected: the bad file and the default image.
        completed = pumpUntil(2);
    });
    ASSERT_TRUE(tex.has_value());
    ASSERT_EQ(completed, 2) << output;
    EXPECT_NE(output.find("ERROR: SDL_Image Failed to load texture: " + bad +
                          "\n   Setting this texture to use the DEFAULT TEXTURE...\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find(": SDL_Image Load error is: '"), std::string::npos) << output;
    EXPECT_NE(output.find("This future's async work FAILED TO PARSE tex within async thread. Doing nothing on main "
                          "thread...\n"),
              std::string::npos)
        << output;
    const auto data = tex->getTexDataShared();
    EXPECT_FALSE(data->isLoaded);
    EXPECT_EQ(data->glTex, 0u);
    // The handle draws with the GL name it borrowed from the default texture, while its own data
    // keeps glTex 0.
    EXPECT_EQ(tex->getGLTex(), ManagerTex::getDefaultTexture().getGLTex());
    EXPECT_NE(tex->getGLTex(), 0u);
    // Not retried: the same request gets the same data and starts nothing.
    EXPECT_EQ(ManagerTex::loadTexAsync(bad)->getTexDataShared(), data);
    // The sleep would let a wrongly started task finish before the pump is checked for zero.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ManagerTex::completeAsyncLoads(), 0);
}

TEST_P(TexturesOnGL, EachBindWritesTheBindingHandlesSettingsIntoTheSharedTexture)
{
    const Tex white = ManagerTex::getDefaultWhiteTexture();
    // The copies share one data but keep their own filter and wrap settings.
    Tex linear = white;
    linear.setMinFilter(GL_LINEAR);
    linear.setMagFilter(GL_LINEAR);
    Tex clamped = white;
    (void)captured([&] { clamped.setWrapS(GL_CLAMP); });
    const auto parameter = [&](GLenum what) {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, what, &value);
        return value;
    };
    // bind writes this handle's settings into the shared GL texture, so the last bind decides what
    // GL reports.
    linear.bind();
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    // The wrap mode starts as repeat, as newBoundTexture set it.
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    linear.unbind();
    clamped.bind();
    // clamped keeps the white texture's GL_NEAREST filters, even though linear bound the same
    // texture just before.
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
    clamped.unbind();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(TexturesOnGL, FixedFunctionBindEnablesTheTargetAndPushesTheTextureMatrix)
{
    Tex t = ManagerTex::getDefaultWhiteTexture();
    t.translate({1, 0, 0});
    t.setScale(2);
    t.bind();
    std::array<float, 16> matrix{};
    glGetFloatv(GL_TEXTURE_MATRIX, matrix.data());
    // Only the 2.1 path uses fixed function; the other paths leave the texture matrix at identity
    // and GL_TEXTURE_2D disabled.
    const bool fixedFunction = std::string(GetParam()) == "2.1";
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D) == GL_TRUE, fixedFunction);
    if (fixedFunction)
    {
        // Translate by 1, then scale by 2: p becomes 1 + 2 p.
        const std::array<float, 16> expected = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 0, 0, 1};
        EXPECT_EQ(matrix, expected);
    }
    else
        EXPECT_EQ(Mat4(matrix), Mat4());
    // unbind restores the identity matrix and disables the target.
    t.unbind();
    glGetFloatv(GL_TEXTURE_MATRIX, matrix.data());
    EXPECT_EQ(Mat4(matrix), Mat4());
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(GLPaths, TexturesOnGL, ::testing::ValuesIn(test::glPaths));

// ---- The default image at start ---------------------------------------------------------------

TEST(DefaultTextureDeathTest, MissingDefaultImageAbortsWithItsPath)
{
    if (!test::haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    // The threadsafe style runs the statement in a freshly started child process, so the window is
    // created there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchDirectory dir("kelm_tex");
    EXPECT_DEATH(
        {
            testing::sendStdoutToStderr();
            test::GLTestWindow window("2.1", 64, 64, {{"sharedmultimediapath", "/no/such/mm/"}});
            ManagerTex::init();
        },
        "ERROR: .*: COULD NOT LOAD DEFAULT TEXTURE at\n   /no/such/mm//images/DefaultTexture512.bmp\n   Ensure this "
        "file exists and try again...\n   Gonna crash here for your convenience...\n");
}

TEST(DefaultTexture, UndecodableDefaultImageIsReportedAndTheProgramRunsOn)
{
    if (!test::haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    ScratchDirectory dir("kelm_tex");
    std::filesystem::create_directories(dir.path("images"));
    // The file exists, so the request succeeds and init does not abort; the decode failure is
    // found later by the task.
    std::ofstream(dir.path("images/DefaultTexture512.bmp")) << "BM but nothing more";
    test::GLTestWindow window("2.1", 64, 64, {{"sharedmultimediapath", dir.path("")}});
    ASSERT_TRUE(window.ok());
    int completed = 0;
    const std::string output = captured([&] {
        ManagerTex::init();
        completed = pumpUntil(1);
    });
    EXPECT_EQ(completed, 1) << output;
    EXPECT_NE(output.find("ERROR: SDL_Image Failed to load texture: "), std::string::npos) << output;
    const Tex failed = ManagerTex::getDefaultTexture();
    // The default entry cannot borrow from itself, so it stays unloaded with GL name 0.
    EXPECT_FALSE(failed.getTexDataShared()->isLoaded);
    EXPECT_EQ(failed.getGLTex(), 0u);
    (void)captured([] { ManagerTex::shutdown(); });
}

// ---- In a running view --------------------------------------------------------------------

class TexturesInAView : public test::InScratchWorkDirectory
{
protected:
    TexturesInAView() : InScratchWorkDirectory("kelm_texview") {}
};

TEST_F(TexturesInAView, F7ListsTheDefaultAndTwoRequestedImages)
{
    if (!test::haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    test::keepMesaDriverLoaded();
    writePlainPng((root / "one.png").string());
    writePlainPng((root / "two.png").string());
    std::vector<Tex> requested;
    int pressedAt = 0;
    std::string output;
    auto view = test::EngineTestView::New({"{SDL_GL_MULTISAMPLESAMPLES=0}", "{width=64}", "{height=64}",
                                           "{minmillisecperframe=0}", "{showfps=0}"},
                                          &output);
    view->onFrame = [&](test::EngineTestView& v) {
        // The requests are made on the first frame, inside the running loop, so the engine's own
        // pump finishes them.
        if (v.frames == 1)
            for (const char* name : {"one.png", "two.png"})
                requested.push_back(ManagerTex::loadTexAsync((root / name).string()).value());
        const bool allLoaded = !requested.empty() && requested[0].getTexDataShared()->isLoaded &&
                               requested[1].getTexDataShared()->isLoaded &&
                               ManagerTex::getDefaultTexture().getTexDataShared()->isLoaded;
        // F7 is pushed once, only after both images and the default are loaded, so the listing
        // shows all three.
        if (pressedAt == 0 && allLoaded)
        {
            SDL_Event key{};
            key.type = SDL_KEYDOWN;
            key.key.keysym.sym = SDLK_F7;
            SDL_PushEvent(&key);
            pressedAt = v.frames;
        }
        // The run ends two frames after the key press, so the key is handled, or after 2000
        // frames, so a load that never finishes still ends the run.
        if ((pressedAt != 0 && v.frames > pressedAt + 2) || v.frames > 2000)
            v.kelmShutdownEngine();
    };
    output = captured([&] { EXPECT_EQ(view->runMainLoop(), 0); });
    // The handles are released before the view is deleted.
    requested.clear();
    test::deleteQuietly(view);
    ASSERT_NE(pressedAt, 0) << output;
    // Three entries are expected: the default image and the two requested files; the white texture
    // is not cached.
    EXPECT_NE(output.find("ManagerTex Status:\n------------------\n   Num Tex in map: 3\n"), std::string::npos)
        << output;
}

} // namespace
} // namespace Kelm
