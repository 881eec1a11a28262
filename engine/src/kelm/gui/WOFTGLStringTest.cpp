/*
 * Tests the scene text label and the layers beneath it against FreeType. referenceLayout lays a
 * string out from FreeType alone. The tests compare that layout with FTGLString's vertices and
 * boxes, the model's unit-width scaling, the font shader's colours and the drawn pixels. The
 * SceneText fixture opens a GL window of a given version, shuts the font manager down, then
 * creates the label. Teardown deletes the label before the manager and the window. Tests that need
 * a display skip without an X display.
 */
#include "gui/WOFTGLString.h"

#include "camera/Camera.h"
#include "core/KelmGLTestSupport.h"
#include "core/ScreenshotTestSupport.h"
#include "gl/GLSLShaderFontDistanceFieldGL32.h"
#include "gui/FTGLFontDataShared.h"
#include "gui/FTGLString.h"
#include "gui/GlyphAtlas.h"
#include "gui/FreeTypeTestSupport.h"
#include "gui/MGLFTGLString.h"
#include "gui/ManagerFTGLFont.h"
#include "gui/TextVertexBuffer.h"
#include "math/KelmGeometryFrustum.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

// Every layout in this file uses a 72 pixel em, matching the label's font size.
constexpr int fontPixels = 72;

// Where a character's bitmap goes on one baseline, and its coverage, from FreeType alone.
struct ReferenceGlyph
{
    int x0, y0, x1, y1; // left, top, right, bottom in font pixels, y up
    std::vector<std::uint8_t> coverage;
    int columns = 0;
    int rows = 0;
    // Texels outside the bitmap read as 0, so neighbourhood checks near its edges see blank
    // coverage there.
    std::uint8_t at(int column, int row) const
    {
        if (column < 0 || row < 0 || column >= columns || row >= rows)
            return 0;
        return coverage[static_cast<std::size_t>(row * columns + column)];
    }
};

struct ReferenceLayout
{
    std::vector<ReferenceGlyph> glyphs;
    float minX = 0, minY = 0, maxX = 0, maxY = 0; // the box, holding the origin
};

// The pen starts at the origin and moves by each glyph's advance; a character without a glyph
// adds nothing, the monospaced font has no kerning, corners are truncated toward zero.
ReferenceLayout referenceLayout(const std::wstring& text)
{
    // A new face for each call keeps each layout independent of earlier loads.
    const test::FreeTypeFace face(test::courierFontPath(), fontPixels);
    ReferenceLayout layout;
    float pen = 0;
    for (const wchar_t c : text)
    {
        // Glyph index 0 means the font has no glyph, so a line feed is skipped without moving the
        // pen.
        if (FT_Get_Char_Index(face.get(), static_cast<FT_ULong>(c)) == 0)
            continue;
        EXPECT_EQ(FT_Load_Char(face.get(), static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_NO_HINTING), 0);
        const FT_GlyphSlot slot = face.get()->glyph;
        ReferenceGlyph g;
        g.columns = static_cast<int>(slot->bitmap.width);
        g.rows = static_cast<int>(slot->bitmap.rows);
        for (int row = 0; row < g.rows; ++row)
            for (int column = 0; column < g.columns; ++column)
                g.coverage.push_back(slot->bitmap.buffer[row * slot->bitmap.pitch + column]);
        // The pen keeps its fraction, but the corner is truncated. A pen at 43.1875 plus a left
        // bearing of 3 gives x0 = 46.
        g.x0 = static_cast<int>(pen + static_cast<float>(slot->bitmap_left));
        g.y0 = slot->bitmap_top;
        g.x1 = g.x0 + g.columns;
        // y grows upward, so the bottom is the top less the row count. A top of 50 with 60 rows
        // gives -10, below the baseline.
        g.y1 = g.y0 - g.rows;
        pen += static_cast<float>(slot->advance.x) / 64.0f;
        // The box starts at 0 on every side, so it always holds the origin, even when all ink lies
        // above it or to its right.
        layout.minX = std::min(layout.minX, static_cast<float>(g.x0));
        layout.minY = std::min(layout.minY, static_cast<float>(g.y1));
        layout.maxX = std::max(layout.maxX, static_cast<float>(g.x1));
        layout.maxY = std::max(layout.maxY, static_cast<float>(g.y0));
        layout.glyphs.push_back(std::move(g));
    }
    return layout;
}

class SceneText : public ::testing::Test
{
protected:
    static constexpr int width = 640;
    static constexpr int height = 400;

    void start(const char* version)
    {
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        rendering = std::make_unique<test::GLTestRendering>(version, width, height);
        ASSERT_TRUE(rendering->ok()) << rendering->window.startupOutput;
        // The font manager is shut down here before the label is made, and again in TearDown after
        // the label is gone.
        ManagerFTGLFont::shutdown();
        (void)test::captured([this] { label.reset(WOFTGLString::New(test::courierFontPath(), fontPixels)); });
    }
    void TearDown() override
    {
        // The label goes first, then the font manager, then the GL window: the reverse of start.
        label.reset();
        ManagerFTGLFont::shutdown();
        rendering.reset();
    }
    MGLFTGLString& model() const { return *dynamic_cast<MGLFTGLString*>(label->getModel()); }

    struct DeleteThroughIFace
    {
        // The label is deleted through its IFace base, as WOGUIRoot does with its GUI object.
        void operator()(WO* wo) const { delete static_cast<IFace*>(wo); }
    };
    std::unique_ptr<test::GLTestRendering> rendering;
    std::unique_ptr<WOFTGLString, DeleteThroughIFace> label;
};

TEST_F(SceneText, LaysOutOneLineByFreeTypesMetricsInFontPixels)
{
    ASSERT_NO_FATAL_FAILURE(start("3.3"));
    // The three texts cover a skipped line feed, descenders below the baseline, and a single
    // glyph.
    for (const std::wstring text : {L"AB\nC", L"gjp", L"A"})
    {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        const ReferenceLayout expected = referenceLayout(text);
        FTGLString string(test::courierFontPath(), fontPixels);
        string.setText(text);
        const auto& vertices = string.getVertexBuffer().getVertices();
        // Each glyph adds four vertices and the line feed adds none, so "AB\nC" gives 12.
        ASSERT_EQ(string.getVertexBuffer().getVertexCount(), 4 * expected.glyphs.size());
        for (std::size_t i = 0; i < expected.glyphs.size(); ++i)
        {
            const ReferenceGlyph& g = expected.glyphs[i];
            // Each vertex holds nine floats: position x, y and z, texture s and t, then four
            // colour components.
            const float* v = &vertices[i * 4 * 9];
            // (x0, y0), (x0, y1), (x1, y1), (x1, y0), each followed by s, t and white.
            const float corners[4][2] = {{float(g.x0), float(g.y0)},
                                         {float(g.x0), float(g.y1)},
                                         {float(g.x1), float(g.y1)},
                                         {float(g.x1), float(g.y0)}};
            for (int k = 0; k < 4; ++k)
            {
                EXPECT_EQ(v[k * 9 + 0], corners[k][0]) << "glyph " << i << " corner " << k;
                EXPECT_EQ(v[k * 9 + 1], corners[k][1]) << "glyph " << i << " corner " << k;
                EXPECT_EQ(v[k * 9 + 2], 0.0f);
                // A sum of 4 means opaque white, provided no component exceeds 1.
                EXPECT_EQ(v[k * 9 + 5] + v[k * 9 + 6] + v[k * 9 + 7] + v[k * 9 + 8], 4.0f);
            }
        }
        const auto& indices = string.getVertexBuffer().getIndices();
        ASSERT_GE(indices.size(), 6u);
        // Each quad is two triangles, 0,1,2 and 0,2,3, split along the diagonal from the first
        // corner to the third.
        EXPECT_EQ(std::vector<std::uint32_t>(indices.begin(), indices.begin() + 6),
                  (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
        const BoundingBox& box = string.getBoundingBox();
        EXPECT_EQ(box.getMin().x, expected.minX);
        EXPECT_EQ(box.getMin().y, expected.minY);
        EXPECT_EQ(box.getMax().x, expected.maxX);
        EXPECT_EQ(box.getMax().y, expected.maxY);
        // Fractions of the 640 x 400 window.
        EXPECT_FLOAT_EQ(string.getTextSize()[0], (expected.maxX - expected.minX) / width);
        EXPECT_FLOAT_EQ(string.getTextSize()[1], (expected.maxY - expected.minY) / height);
        // The position is the box's lower-left corner as a fraction of the window. A minY of -15
        // font pixels in a 400 pixel window gives -0.0375.
        EXPECT_NEAR(string.getTextPosition().x, expected.minX / width, 1e-6f);
        EXPECT_NEAR(string.getTextPosition().y, expected.minY / height, 1e-6f);
        EXPECT_EQ(string.getWideText(), text);
    }
}

TEST_F(SceneText, ModelHeightFollowsTheTextsAspectForItsWidthOfOne)
{
    ASSERT_NO_FATAL_FAILURE(start("3.3"));
    // A new label shows its default text before any setText.
    EXPECT_EQ(label->getText(), "Hello World");
    EXPECT_EQ(label->renderOrderClass, 3);
    struct Case
    {
        std::string utf8;
        std::wstring wide;
    };
    const Case cases[] = {
        {"Hello World", L"Hello World"},
        {"gjp", L"gjp"},
        {"", L""},
        // Invalid bytes are skipped: a lone continuation byte and a truncated two-byte sequence.
        {"a\x80" "b\xc3", L"ab"},
        {"\xc3\xa9t\xc3\xa9", L"\u00e9t\u00e9"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.utf8);
        label->setText(c.utf8);
        EXPECT_EQ(model().getFTGLString().getWideText(), c.wide);
        const ReferenceLayout expected = referenceLayout(c.wide);
        const float lx = expected.maxX - expected.minX;
        const float ly = expected.maxY - expected.minY;
        // The model is scaled to one unit of width, so s is model units per font pixel. An empty
        // text has width 0, which gives s = 0 and a height of 0.
        const float s = lx > 0 ? 1.0f / lx : 0.0f;
        EXPECT_EQ(model().getWidth(), 1.0f);
        // The height keeps the text's aspect. Text 600 pixels wide and 90 high gives s = 1/600 and
        // a height of 0.15.
        EXPECT_FLOAT_EQ(model().getHeight(), s * ly);
        EXPECT_FLOAT_EQ(model().getTextOffset().x, s * expected.minX);
        EXPECT_FLOAT_EQ(model().getTextOffset().y, s * expected.minY);
        EXPECT_EQ(model().getTextOffset().z, 0.0f);
        EXPECT_FLOAT_EQ(model().getBoundingBox().getLengths().y, s * ly);
    }
    label->setText("gjp");
    // g, j and p reach below the baseline, so the scaled offset is negative.
    EXPECT_LT(model().getTextOffset().y, 0.0f);
    // A code-made model is in every frustum: a frustum far away, looking away, still takes the label.
    EXPECT_TRUE(label->isVisibleInFrustum(KelmGeometryFrustum(1, 60, 1, 10, {1, 0, 0}, {0, 0, 1}, {1000, 0, 0})));
    label->setText("\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(label->getText(), "\xc3\xa9t\xc3\xa9");

    // Without a text model there is nothing to set and no text.
    label->setModel(Model::New(label.get(), "", Vector(1, 1, 1), MESH_SHADING_TYPE::mstFLAT));
    label->setText("ignored");
    EXPECT_EQ(label->getText(), "");
}

// The colour a program holds in its "FontColor" uniform.
kelmColor4f fontColourInProgram(GLuint program)
{
    // The values start at -1, which no colour check here accepts, so a read that writes nothing
    // fails the check.
    float rgba[4] = {-1, -1, -1, -1};
    glGetUniformfv(program, glGetUniformLocation(program, "FontColor"), rgba);
    return kelmColor4f(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void expectColour(const kelmColor4f& c, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

TEST_F(SceneText, FontShadersStartInTheirColoursAndClonesKeepThem)
{
    ASSERT_NO_FATAL_FAILURE(start("3.3"));
    std::unique_ptr<GLSLShaderFontDistanceFieldGL32> fresh(GLSLShaderFontDistanceFieldGL32::New());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getNumUniforms(), 11u);
    EXPECT_EQ(fresh->getUniform(GLSLShaderFontDistanceFieldGL32::FontColor).getName(), "FontColor");
    EXPECT_EQ(fresh->getNumAttributes(), 4u);
    // A shader made directly starts in one colour. The label's own shader holds another, and its
    // clone keeps that one.
    expectColour(fresh->getFontColor(), 0.75f, 0.33f, 0.2f, 1);
    expectColour(fontColourInProgram(fresh->getShaderHandle()), 0.75f, 0.33f, 0.2f, 1);

    GLSLShaderFontDistanceFieldGL32* text = model().getFontShader();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(model().getSkin().getShader(), text);
    // The model's skin samples the same GL texture that the font's atlas reports.
    EXPECT_EQ(model().getSkin().getTextures().front().getTexDataShared()->getGLTex(),
              model().getFTGLString().getFont()->getTextureAtlas()->getGLTexture());
    expectColour(text->getFontColor(), 0.7f, 0.7f, 0.2f, 1);
    std::unique_ptr<GLSLShaderFontDistanceFieldGL32> copy(text->clone());
    expectColour(copy->getFontColor(), 0.7f, 0.7f, 0.2f, 1);
    // Both share one program: binding either writes its own colour.
    fresh->bind();
    expectColour(fontColourInProgram(fresh->getShaderHandle()), 0.75f, 0.33f, 0.2f, 1);
    copy->bind();
    // Binding the copy writes its colour into the program the two shaders share, so reading
    // through the fresh shader's handle now gives the copy's colour.
    expectColour(fontColourInProgram(fresh->getShaderHandle()), 0.7f, 0.7f, 0.2f, 1);
    copy->unbind();
}

// Looks at the model's XY plane: x from -0.5 to 0.5 across the window, square pixels.
std::unique_ptr<Camera> textCamera(int width, int height)
{
    // Half the window height in model units: 0.5 * 400 / 640 = 0.3125, so one model unit spans the
    // 640 pixel width.
    const float half = 0.5f * static_cast<float>(height) / static_cast<float>(width);
    return test::orthographicCamera(Mat4(), -0.5f, 0.5f, -half, half, -1, 1);
}

// Checks the text's pixels against FreeType's own bitmaps, laid out and scaled as the model draws
// them: texels well inside a glyph show `ink`, texels well outside it stay black. Returns the number
// of pixels checked.
int expectDrawnAsFreeTypeDrawsIt(const test::Screenshot& shot, const std::wstring& text, const test::Rgb& ink)
{
    const ReferenceLayout layout = referenceLayout(text);
    const float s = 1.0f / (layout.maxX - layout.minX);      // model units per font pixel
    const float h = s * (layout.maxY - layout.minY);         // the model's height
    const float pixelsPerUnit = static_cast<float>(shot.width); // the window spans one unit
    int checked = 0, wrong = 0;
    for (const ReferenceGlyph& g : layout.glyphs)
        for (int row = 0; row < g.rows; ++row)
            for (int column = 0; column < g.columns; ++column)
            {
                // Only texels whose whole 5 by 5 neighbourhood is full or empty are checked. Edge
                // texels, softened by scaling and filtering, are left out.
                int lowest = 255, highest = 0;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                    {
                        lowest = std::min<int>(lowest, g.at(column + dx, row + dy));
                        highest = std::max<int>(highest, g.at(column + dx, row + dy));
                    }
                const bool inside = lowest == 255;
                const bool outside = highest == 0;
                if (!inside && !outside)
                    continue;
                // The texel's centre in font pixels, with y up.
                const float fx = static_cast<float>(g.x0 + column) + 0.5f;
                const float fy = static_cast<float>(g.y0 - row) - 0.5f;
                // Font pixels become model units through s, then move left by half a unit and down
                // by half the model's height. This is where the test expects the drawn model to
                // put them.
                const float mx = fx * s - 0.5f;
                const float my = fy * s - h / 2;
                // Model x = -0.5 maps to column 0, and +0.5 maps to the window's right edge at
                // 640.
                const int x = static_cast<int>(std::floor((mx + 0.5f) * pixelsPerUnit));
                // Screenshot rows run downward. Model y = 0 lands on row 199 of 400, and higher y
                // gives smaller rows.
                const int y = shot.height / 2 - 1 - static_cast<int>(std::floor(my * pixelsPerUnit));
                const test::Rgb expected = inside ? ink : test::Rgb{0, 0, 0};
                const test::Rgb& seen = shot.at(x, y);
                ++checked;
                bool same = true;
                for (int c = 0; c < 3; ++c)
                    same = same && std::abs(seen[c] - expected[c]) <= 3;
                wrong += !same;
            }
    EXPECT_EQ(wrong, 0) << "of " << checked << " pixels";
    return checked;
}

TEST_F(SceneText, OnTheShaderPathTheLabelShowsItsTextInTheFontColour)
{
    ASSERT_NO_FATAL_FAILURE(start("3.3"));
    SDL_Window* window = ManagerWindowing::getWindow();
    ASSERT_TRUE(test::prepareWindowForScreenshots(window));
    const auto camera = textCamera(width, height);
    // The label's font colour 0.7, 0.7, 0.2 rounded to bytes gives 179, 179, 51.
    const test::Rgb ink = {int(0.7f * 255 + 0.5f), int(0.7f * 255 + 0.5f), int(0.2f * 255 + 0.5f)};
    const auto drawFrame = [&](const std::function<void()>& draw) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        std::string out = test::captured(draw);
        SDL_GL_SwapWindow(window);
        EXPECT_FALSE(test::hasGLErrorLines(out)) << out;
        auto shot = test::screenshotWindow(window);
        EXPECT_TRUE(shot.has_value());
        return shot;
    };

    auto shot = drawFrame([&] { label->render(*camera); });
    ASSERT_TRUE(shot.has_value());
    // Requiring more than 5000 checked pixels shows the comparison covered the text and did not
    // pass on a handful of texels.
    EXPECT_GT(expectDrawnAsFreeTypeDrawsIt(*shot, L"Hello World", ink), 5000);

    label->setText("pq jig tux.");
    shot = drawFrame([&] { label->render(*camera); });
    ASSERT_TRUE(shot.has_value());
    EXPECT_GT(expectDrawnAsFreeTypeDrawsIt(*shot, L"pq jig tux.", ink), 5000);

    // Picking draws the quad over the same place, in the flat colour.
    shot = drawFrame([&] { model().renderSelection(*camera, 10, 200, 30); });
    ASSERT_TRUE(shot.has_value());
    const ReferenceLayout layout = referenceLayout(L"pq jig tux.");
    const float s = 1.0f / (layout.maxX - layout.minX);
    const float h = s * (layout.maxY - layout.minY);
    // These are the rows of the quad's top and bottom edges. The model spans from -h/2 to h/2,
    // shifted by s * minY, and each model unit is 640 pixels.
    const int top = height / 2 - static_cast<int>((h / 2 + s * layout.minY) * width);
    const int bottom = height / 2 - static_cast<int>((-h / 2 + s * layout.minY) * width);
    EXPECT_EQ(shot->at(width / 2, (top + bottom) / 2), (test::Rgb{10, 200, 30}));
    // Column 2 shows the quad reaches almost to the window's left edge, since the text is one unit
    // wide.
    EXPECT_EQ(shot->at(2, (top + bottom) / 2), (test::Rgb{10, 200, 30}));
    // Three rows beyond the quad's top and bottom stay black.
    EXPECT_EQ(shot->at(width / 2, top - 3), (test::Rgb{0, 0, 0}));
    EXPECT_EQ(shot->at(width / 2, bottom + 3), (test::Rgb{0, 0, 0}));
}

TEST_F(SceneText, OnTheFixedFunctionPathNothingIsDrawnAndPickingWarnsEachTime)
{
    // Under GL 2.1 the model has no font shader.
    ASSERT_NO_FATAL_FAILURE(start("2.1"));
    EXPECT_EQ(model().getFontShader(), nullptr);
    EXPECT_EQ(label->getText(), "Hello World");
    const auto camera = textCamera(width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const std::string out = test::captured([&] {
        label->render(*camera);
        model().renderSelection(*camera, 10, 200, 30);
        model().renderSelection(*camera, 10, 200, 30);
    });
    // Picking twice must print the warning twice, so the second search starts just after the first
    // match.
    const std::string warning = "WARNING: No Render Selection for less than GL 3.2... ";
    const auto first = out.find(warning);
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_NE(out.find(warning, first + 1), std::string::npos) << out;
    // The warning carries its source location.
    EXPECT_NE(out.find("MGLFTGLString.cpp:"), std::string::npos) << out;
    int lit = 0;
    // Every fourth pixel in each direction is sampled, and none may be lit.
    for (int y = 0; y < height; y += 4)
        for (int x = 0; x < width; x += 4)
        {
            const auto rgba = test::GLTestWindow::pixelAt(x, y);
            lit += rgba[0] + rgba[1] + rgba[2] > 0;
        }
    EXPECT_EQ(lit, 0);
}

} // namespace
} // namespace Kelm
