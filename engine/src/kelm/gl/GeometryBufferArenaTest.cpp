/*
 * Checks GeometryBufferArena against a live OpenGL 3.3 context. The tests cover how places share
 * and fill chunks and how each attribute region is laid out. They cover how releasing places
 * deletes emptied chunks but keeps the last one. They also check that an arena outliving its
 * context makes no deletes in the next context. Each test gets a fresh 64 by 64 test rendering
 * from the fixture, and is skipped when there is no display.
 */
#include "gl/GeometryBufferArena.h"

#include "core/KelmGLTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace Kelm
{
namespace
{

// Reads the storage size in bytes that a buffer was given. Any buffer name can be queried through
// GL_ARRAY_BUFFER, element buffers included, because GL buffers carry no fixed target. The binding
// is cleared afterwards so later arena calls start from no bound array buffer.
GLint bufferBytes(GLuint buffer)
{
    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return size;
}

class GeometryBufferArenaOnGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        rendering = std::make_unique<test::GLTestRendering>("3.3", 64, 64);
        // The window's startup output is printed on failure, so a context that could not be made
        // shows why.
        ASSERT_TRUE(rendering->ok()) << rendering->window.startupOutput;
    }
    std::unique_ptr<test::GLTestRendering> rendering;
};

// Colours and texture coordinates, no normals: 12 + 4 + 8 bytes a vertex.
constexpr GeometryBufferArena::AttributeSet colouredTextured{.colors = true, .normals = false, .texCoords = true};

TEST_F(GeometryBufferArenaOnGL, PlacesShareAChunkUntilItIsFullAndLayOutEachAttributeRegion)
{
    // Chunks of 8 vertices and 64 index bytes, so each vertex region holds 8 × 12 = 96 position
    // bytes, 8 × 4 colour bytes and 8 × 8 texture-coordinate bytes.
    GeometryBufferArena arena(colouredTextured, 8, 64);
    const auto a = arena.place(4, 10);
    const auto b = arena.place(4, 6);
    EXPECT_EQ(a.vao, b.vao);
    EXPECT_EQ(a.vertexBuffer, b.vertexBuffer);
    EXPECT_EQ(a.elementBuffer, b.elementBuffer);
    EXPECT_EQ(bufferBytes(a.vertexBuffer), 8 * (12 + 4 + 8));
    EXPECT_EQ(bufferBytes(a.elementBuffer), 64);
    EXPECT_EQ(b.baseVertex, 4);
    // Regions of 8 vertices: positions, then colours, then texture coordinates.
    EXPECT_EQ(b.positionOffset, 4u * 12);
    // The colour region begins after 8 positions (96 bytes); b is the fifth vertex, so it adds 4 ×
    // 4 bytes, giving 112.
    EXPECT_EQ(b.colorOffset, 8u * 12 + 4 * 4);
    // The texture-coordinate region begins at 96 + 32 = 128; b adds 4 × 8 bytes, giving 160.
    EXPECT_EQ(b.texCoordOffset, 8u * 12 + 8 * 4 + 4 * 8);
    EXPECT_EQ(b.normalOffset, 0u);
    // Indices start on a 4-byte boundary: 10 bytes round up to 12.
    EXPECT_EQ(b.indexOffset, 12u);

    // The first chunk's 8 vertices are all taken by a and b, so even one more vertex needs a
    // second chunk.
    const auto c = arena.place(1, 2);
    EXPECT_NE(c.vao, a.vao);
    EXPECT_EQ(c.baseVertex, 0);
    EXPECT_EQ(arena.getChunkCount(), 2u);
    // 100 vertices exceed any standard chunk, so the arena makes a third chunk sized exactly for
    // this geometry.
    const auto big = arena.place(100, 400);
    EXPECT_EQ(bufferBytes(big.vertexBuffer), 100 * (12 + 4 + 8));
    EXPECT_EQ(bufferBytes(big.elementBuffer), 400);
    EXPECT_EQ(arena.getChunkCount(), 3u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GeometryBufferArenaOnGL, EmptiedChunksGoButTheLastStaysWhole)
{
    GeometryBufferArena arena(colouredTextured, 8, 64);
    // a and b fill chunk 0's vertices. c goes to chunk 1 and big gets chunk 2 of its own.
    const auto a = arena.place(4, 12);
    const auto b = arena.place(4, 12);
    const auto c = arena.place(2, 12);
    const auto big = arena.place(100, 400);
    arena.release(big);
    EXPECT_FALSE(glIsBuffer(big.vertexBuffer));
    EXPECT_FALSE(glIsVertexArray(big.vao));
    // Emptying chunk 1 leaves only chunk 0, which still holds a and b.
    arena.release(c);
    EXPECT_EQ(arena.getChunkCount(), 1u);
    arena.release(b);
    arena.release(a);
    EXPECT_EQ(arena.getChunkCount(), 1u);
    EXPECT_TRUE(glIsBuffer(a.vertexBuffer));
    // All of the first chunk came back.
    const auto whole = arena.place(8, 64);
    EXPECT_EQ(whole.vao, a.vao);
    EXPECT_EQ(whole.baseVertex, 0);
    EXPECT_EQ(whole.indexOffset, 0u);
}

TEST_F(GeometryBufferArenaOnGL, AnArenaOfAContextThatIsGoneDeletesNothingOfTheNextOne)
{
    auto arena = std::make_unique<GeometryBufferArena>(colouredTextured, 8, 64);
    const auto old = arena->place(4, 12);
    EXPECT_TRUE(arena->isOfCurrentContext());
    // Destroying the rendering destroys the context that owns the arena's objects. The arena
    // itself lives on.
    rendering.reset();
    rendering = std::make_unique<test::GLTestRendering>("3.3", 64, 64);
    ASSERT_TRUE(rendering->ok());
    EXPECT_FALSE(arena->isOfCurrentContext());
    // A fresh context hands out the same small names again: the old place's names now name these.
    GLuint buffers[64] = {};
    GLuint arrays[16] = {};
    // Buffers and vertex arrays become objects only once they are first bound. So each one is
    // given storage or bound, which makes glIsBuffer and glIsVertexArray report them.
    glGenBuffers(64, buffers);
    glGenVertexArrays(16, arrays);
    for (const GLuint buffer : buffers)
    {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, 16, nullptr, GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (const GLuint array : arrays)
        glBindVertexArray(array);
    glBindVertexArray(0);
    ASSERT_TRUE(glIsBuffer(old.vertexBuffer) && glIsBuffer(old.elementBuffer) && glIsVertexArray(old.vao));
    // Release and destruction must make no GL deletes here. If they did, they would remove the new
    // context's objects, which reuse the old names, and the checks below would fail.
    arena->release(old);
    arena.reset();
    EXPECT_TRUE(glIsBuffer(old.vertexBuffer));
    EXPECT_TRUE(glIsBuffer(old.elementBuffer));
    EXPECT_TRUE(glIsVertexArray(old.vao));
    glDeleteBuffers(64, buffers);
    glDeleteVertexArrays(16, arrays);
}

} // namespace
} // namespace Kelm
