#pragma once

// FreeType opened apart from the engine's fonts, as the reference that font tests compare with.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <string>

namespace Kelm::test
{

class FreeTypeFace
{
public:
    // The face at that many pixels per em.
    FreeTypeFace(const std::string& path, int pixels)
    {
        EXPECT_EQ(FT_Init_FreeType(&library), 0);
        EXPECT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0) << path;
        EXPECT_EQ(FT_Set_Char_Size(face, pixels * 64, 0, 72, 72), 0);
    }
    ~FreeTypeFace()
    {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    FT_Face get() const { return face; }

private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

} // namespace Kelm::test
