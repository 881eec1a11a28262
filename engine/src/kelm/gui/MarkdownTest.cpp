/*
 * Tests the markdown configuration, its formatting callbacks, image-width parsing and sizing, the
 * image callback against a real loaded texture, and the link opener. The link tests use a scratch
 * script placed first on PATH in place of the desktop opener.
 */
#include "gui/Markdown.h"

#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ScratchDirectory.h"
#include "gl/ManagerTex.h"
#include "gui/ImGuiTestSupport.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Kelm
{
namespace
{

using Config = ManagerEnvironmentConfiguration;

// The size a font was added with, as its atlas keeps it.
float sizeOf(const ImFont* font)
{
    // A font that is not in the current atlas gives -1.
    for (const ImFontConfig& config : ImGui::GetIO().Fonts->ConfigData)
        if (config.DstFont == font)
            return config.SizePixels;
    return -1;
}

class MarkdownConfiguration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Config::setDefaults();
        // Points the shared folder at the engine data, so the heading font files exist.
        Config::setVariableValue("sharedmultimediapath", test::engineDataPath());
    }
};

TEST_F(MarkdownConfiguration, FillsTheEngineCallbacksIconAndHeadingFonts)
{
    test::HeadlessImGui gui;
    const MarkdownConfig config = markdownConfig(16.0f);
    EXPECT_EQ(config.linkCallback, &markdownLinkCallback);
    EXPECT_EQ(config.imageCallback, &markdownImageCallback);
    EXPECT_EQ(config.tooltipCallback, &defaultMarkdownTooltipCallback);
    EXPECT_EQ(config.formatCallback, &defaultMarkdownFormatCallback);
    EXPECT_EQ(config.userData, nullptr);
    EXPECT_EQ(config.linkIcon, "\xef\x83\x81"); // U+F0C1 in UTF-8
    const float sizes[] = {16.0f * 1.5f, 16.0f * 1.25f, 16.0f * 1.25f};
    for (int level = 0; level < 3; ++level)
    {
        const MarkdownHeadingFormat& heading = config.headingFormats[static_cast<std::size_t>(level)];
        ASSERT_NE(heading.font, nullptr) << level;
        EXPECT_FLOAT_EQ(sizeOf(heading.font), sizes[level]);
        EXPECT_TRUE(heading.separator);
    }
    // The font count after the first call, compared after the second to show that nothing was
    // added.
    const std::size_t fontsAfterFirst = static_cast<std::size_t>(ImGui::GetIO().Fonts->Fonts.Size);

    // Later requests in the same context find the same fonts, whatever base size they give.
    const MarkdownConfig again = markdownConfig(30.0f);
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(again.headingFormats[static_cast<std::size_t>(level)].font,
                  config.headingFormats[static_cast<std::size_t>(level)].font);
    EXPECT_EQ(static_cast<std::size_t>(ImGui::GetIO().Fonts->Fonts.Size), fontsAfterFirst);
}

TEST_F(MarkdownConfiguration, ANewContextMakesItsOwnFontsAndMissingFilesLeaveNone)
{
    {
        test::HeadlessImGui first;
        (void)markdownConfig(16.0f);
    }
    test::HeadlessImGui second;
    const MarkdownConfig config = markdownConfig(10.0f);
    ASSERT_NE(config.headingFormats[0].font, nullptr);
    // The earlier context's fonts are gone, so this context adds its own at 10 * 1.5 = 15.
    EXPECT_FLOAT_EQ(sizeOf(config.headingFormats[0].font), 10.0f * 1.5f);

    test::HeadlessImGui third;
    Config::setVariableValue("sharedmultimediapath", "/nonexistent/");
    // With no font files, every level falls back to a null font.
    const MarkdownConfig without = markdownConfig(16.0f);
    for (const MarkdownHeadingFormat& heading : without.headingFormats)
        EXPECT_EQ(heading.font, nullptr);
}

TEST_F(MarkdownConfiguration, HeadingAndStrongFormatsPushAndPopInsideAFrame)
{
    test::HeadlessImGui gui;
    const MarkdownConfig config = markdownConfig(16.0f);
    // The heading fonts were added after any earlier build, so the atlas is built before the frame
    // uses them.
    ImGui::GetIO().Fonts->Build();
    const ImVec4 activeColour = ImGui::GetStyle().Colors[ImGuiCol_ButtonActive];
    gui.draw = [&] {
        ImGui::Begin("text");
        ImFont* before = ImGui::GetFont();
        MarkdownFormatInfo heading{MarkdownFormatType::heading, 2, false, &config};
        config.formatCallback(heading, true);
        EXPECT_EQ(ImGui::GetFont(), config.headingFormats[1].font);
        config.formatCallback(heading, false);
        EXPECT_EQ(ImGui::GetFont(), before);

        MarkdownFormatInfo strong{MarkdownFormatType::emphasis, 2, false, &config};
        config.formatCallback(strong, true);
        // Only the red component is compared with the active-button colour.
        EXPECT_EQ(ImGui::GetStyleColorVec4(ImGuiCol_Text).x, activeColour.x);
        config.formatCallback(strong, false);
        EXPECT_EQ(ImGui::GetStyleColorVec4(ImGuiCol_Text).x, ImGui::GetStyle().Colors[ImGuiCol_Text].x);
        ImGui::End();
    };
    gui.frame();
}

TEST(MarkdownImage, WidthAttributeNeedsABlankBeforeItAndItsQuotes)
{
    struct Case
    {
        const char* alt;
        std::optional<float> width;
    };
    // The width needs a blank before it, leading digits and both quotes: "12." parses as 12, while
    // ".5", "3e2" and an unquoted value give nothing.
    const Case cases[] = {
        {"logo width=\"300\"", 300.0f},
        {"logo\twidth=\"12.5\" more", 12.5f},
        {"logo width=\"12.\"", 12.0f},
        {"logo  width=\"0\"", 0.0f},
        {"logo width=300", std::nullopt},
        {"logowidth=\"300\"", std::nullopt},
        {"width=\"300\"", std::nullopt},
        {"logo width=\"3e2\"", std::nullopt},
        {"logo width=\".5\"", std::nullopt},
        {"logo width=\"1000000000000000000000000000000000000000000000\"", std::nullopt}, // beyond a float
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseMarkdownImageWidth(c.alt), c.width) << c.alt;
}

TEST(MarkdownImage, SizeKeepsTheTexturesAspectAndTheWindowsWidth)
{
    struct Case
    {
        std::optional<float> width;
        int textureWidth, textureHeight;
        float available;
        float expectedWidth, expectedHeight;
    };
    // Case 2: 300 x 150 narrowed to 120 keeps the aspect, 120 x 60. A negative available width
    // becomes 0, so nothing is drawn.
    const Case cases[] = {
        {300.0f, 600, 300, 1000, 300, 300.0f / 2},
        {300.0f, 600, 300, 120, 120, 150.0f / 300 * 120},
        {0.0f, 600, 300, 1000, 600, 300},
        {std::nullopt, 600, 300, 1000, 400, 400.0f / 2},
        {std::nullopt, 0, 0, 1000, 400, 400},      // still loading: square
        {std::nullopt, 600, 300, -8, 0, 0},         // no room at all
        {250.0f, 0, 0, 1000, 250, 250},
    };
    for (const Case& c : cases)
    {
        const auto [w, h] = markdownImageSize(c.width, c.textureWidth, c.textureHeight, c.available);
        EXPECT_FLOAT_EQ(w, c.expectedWidth) << c.textureWidth << " " << c.available;
        EXPECT_FLOAT_EQ(h, c.expectedHeight) << c.textureWidth << " " << c.available;
    }
}

// A 600 x 300 picture in the local multimedia folder, shown through the image callback in a
// window 1000 wide, before and after its texture has loaded.
TEST(MarkdownImage, TheCallbackFindsTheUnquotedFileAndSizesItByItsTexture)
{
    if (!test::haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    test::GLTestWindow window("2.1");
    ASSERT_TRUE(window.ok()) << window.startupOutput;
    testing::ScratchDirectory scratch("kelm_markdown_image");
    // The picture is saved into a scratch folder, which then becomes the local multimedia folder,
    // so bare names resolve there.
    SDL_Surface* wide = SDL_CreateRGBSurfaceWithFormat(0, 600, 300, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(wide, nullptr);
    ASSERT_EQ(SDL_SaveBMP(wide, scratch.path("wide.bmp").c_str()), 0);
    SDL_FreeSurface(wide);
    Config::setVariableValue("localmultimediapath", scratch.path(""));
    (void)test::captured([] { ManagerTex::init(); });

    const auto show = [](const std::string& alt, const std::string& link) {
        const MarkdownLinkCallbackData data{alt.data(), static_cast<int>(alt.size()), link.data(),
                                            static_cast<int>(link.size()), nullptr, true};
        return markdownImageCallback(data);
    };
    test::HeadlessImGui gui;
    std::vector<MarkdownImageData> images;
    gui.draw = [&] {
        ImGui::SetNextWindowSize(ImVec2(1000, 700));
        ImGui::Begin("Document");
        (void)test::captured([&] {
            // The first link's quotes are stripped, the second asks for width 300, and the third
            // names no existing file.
            images = {show("logo", "\"wide.bmp\""), show("logo width=\"300\"", "wide.bmp"),
                      show("gone", "nowhere.bmp")};
        });
        ImGui::End();
    };
    const auto expectSize = [&](std::size_t i, float w, float h) {
        EXPECT_EQ(images.at(i).size.x, w) << i;
        EXPECT_EQ(images.at(i).size.y, h) << i;
    };

    gui.frame();
    ASSERT_EQ(images.size(), 3u);
    EXPECT_TRUE(images[0].isValid);
    EXPECT_TRUE(images[1].isValid);
    EXPECT_FALSE(images[2].isValid);
    // Still loading, 0 by 0: square.
    expectSize(0, 400, 400);
    expectSize(1, 300, 300);

    // The cache entry that both links name.
    const auto picture = ManagerTex::loadTexAsync(scratch.path("wide.bmp"), 0, 0, false, GL_RGBA, GL_RGBA,
                                                  GL_UNSIGNED_BYTE);
    ASSERT_TRUE(picture.has_value());
    // The test polls for up to 500 rounds of 10 ms, letting the texture manager finish the load.
    for (int wait = 0; wait < 500 && !picture->getTexDataShared()->isLoaded; ++wait)
    {
        (void)test::captured([] { (void)ManagerTex::completeAsyncLoads(); });
        SDL_Delay(10);
    }
    ASSERT_TRUE(picture->getTexDataShared()->isLoaded);
    gui.frame();
    // Once loaded, 600 x 300 gives aspect 2, so 400 x 200 and 300 x 150.
    expectSize(0, 400, 400.0f / 2);
    expectSize(1, 300, 300.0f / 2);
    const MarkdownImageData& image = images[0];
    EXPECT_TRUE(image.useLinkCallback);
    EXPECT_EQ(image.textureId,
              reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(picture->getTexDataShared()->getGLTex())));
    EXPECT_NE(image.textureId, nullptr);
    EXPECT_EQ(images[1].textureId, image.textureId);
    EXPECT_EQ(image.uv0.x, 0.0f);
    EXPECT_EQ(image.uv0.y, 1.0f);
    EXPECT_EQ(image.uv1.x, 1.0f);
    EXPECT_EQ(image.uv1.y, 0.0f);
    EXPECT_EQ(image.tintColor.w, 1.0f);
    EXPECT_EQ(image.borderColor.w, 0.0f);
    (void)test::captured([] { ManagerTex::shutdown(); });
}

// A stand-in for the desktop opener that records its arguments, one per line, and exits with 3.
class MarkdownLink : public ::testing::Test
{
protected:
    MarkdownLink() : scratch("kelm_markdown_link") {}
    void SetUp() override
    {
        // The script writes each argument it receives, in brackets, on its own line to the args
        // file and exits with 3.
        const std::string opener = scratch.path("xdg-open");
        std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > '" << scratch.path("args")
                              << "'\nexit 3\n";
        chmod(opener.c_str(), 0755);
        previousPath = std::getenv("PATH");
        // Putting the scratch folder first on PATH makes posix_spawnp find the script before any
        // real opener.
        setenv("PATH", (scratch.path("") + ":" + previousPath).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", previousPath.c_str(), 1); }

    std::string recordedArguments() const
    {
        std::ifstream in(scratch.path("args"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testing::ScratchDirectory scratch;
    std::string previousPath;
};

TEST_F(MarkdownLink, OpensTheLinkAsOneArgumentWithoutAShell)
{
    // The space and the semicolon must arrive inside one argument, and no file may be created;
    // both show that no shell parsed the link.
    const std::string link = "https://example.com/a b;touch " + scratch.path("pwned");
    const std::string text = "the text";
    MarkdownLinkCallbackData data{text.data(), static_cast<int>(text.size()), link.data(),
                                  static_cast<int>(link.size()), nullptr, false};
    const std::string out = test::captured([&] { markdownLinkCallback(data); });
    EXPECT_EQ(out, "Link cmd: xdg-open " + link + "\nLink return code is 3\n");
    EXPECT_EQ(recordedArguments(), "[" + link + "]\n");
    EXPECT_FALSE(std::filesystem::exists(scratch.path("pwned")));
}

TEST_F(MarkdownLink, ImagesOpenNothingAndAMissingOpenerReports127)
{
    const std::string link = "picture.png";
    MarkdownLinkCallbackData image{"", 0, link.data(), static_cast<int>(link.size()), nullptr, true};
    EXPECT_EQ(test::captured([&] { markdownLinkCallback(image); }), "");
    EXPECT_FALSE(std::filesystem::exists(scratch.path("args")));

    // With PATH pointing nowhere the opener cannot start, which the callback reports as 127.
    setenv("PATH", scratch.path("nowhere").c_str(), 1);
    MarkdownLinkCallbackData page{"", 0, link.data(), static_cast<int>(link.size()), nullptr, false};
    EXPECT_EQ(test::captured([&] { markdownLinkCallback(page); }),
              "Link cmd: xdg-open picture.png\nLink return code is 127\n");
}

} // namespace
} // namespace Kelm
