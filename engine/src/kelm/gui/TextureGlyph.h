#pragma once

namespace Kelm
{

// One glyph placed in a glyph atlas. Metrics are in pixels at the font's size: the bitmap is
// width x height, its top-left corner offsetX right of and offsetY above the pen on the baseline.
// The texture corners (s0, t0) and (s1, t1) frame the bitmap's top-left and bottom-right texels.
struct TextureGlyph
{
    wchar_t codepoint = 0;
    int width = 0;
    int height = 0;
    int offsetX = 0;
    int offsetY = 0;
    float advanceX = 0;
    float advanceY = 0;
    float s0 = 0;
    float t0 = 0;
    float s1 = 0;
    float t1 = 0;
};

} // namespace Kelm
