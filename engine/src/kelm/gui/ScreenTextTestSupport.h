#pragma once

// Reads light GUI text off a screenshot of a dark GUI by the glyphs of the font ImGui draws with.
// A line is laid out as ImGui lays it out (the pen starts on a whole pixel and moves by each
// glyph's advance), each glyph's quad is sampled from the font atlas as the GPU samples it (texel
// centres, bilinear), and the pixels whose coverage is clearly ink or clearly background are
// compared with the screenshot, where light means ink. The GUI's font is monospaced, so a line of
// unknown characters is read glyph cell by glyph cell.

#include "core/ScreenshotTestSupport.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kelm::test
{

class ScreenText
{
public:
    // The font of the current ImGui context; its atlas must still hold its 8-bit coverage.
    ScreenText() : font(ImGui::GetIO().FontDefault != nullptr ? ImGui::GetIO().FontDefault : ImGui::GetFont())
    {
        ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&atlas, &atlasWidth, &atlasHeight);
    }

    // The advance of one character: the GUI's font is monospaced.
    float advance() const { return font->FindGlyph('0')->AdvanceX; }

    // Where the text is drawn: the screenshot point of the line's top left (ImGui's text position).
    std::optional<std::pair<int, int>> find(const Screenshot& shot, const std::string& text) const
    {
        const Layout layout = layOut(text, 0, false);
        for (int y = -layout.top; y + layout.bottom <= shot.height; ++y)
            for (int x = -layout.left; x + layout.right <= shot.width; ++x)
                if (mismatches(shot, layout, x, y, 0) == 0 && !layout.pixels.empty())
                    return std::pair{x, y};
        return std::nullopt;
    }

    // The characters of `alphabet` that best cover the `count` glyph cells that follow the first
    // `skipped` characters of the line drawn at the point; a blank cell reads as a space.
    std::string read(const Screenshot& shot, std::pair<int, int> line, int skipped, int count,
                     const std::string& alphabet = " 0123456789.-+()/:abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") const
    {
        std::string out;
        for (int cell = skipped; cell < skipped + count; ++cell)
        {
            const float pen = static_cast<float>(cell) * advance();
            char best = '?';
            int bestMisses = 1 << 30;
            for (const char c : alphabet)
            {
                const int misses =
                    mismatches(shot, layOut(std::string(1, c), pen, true), line.first, line.second, bestMisses);
                if (misses < bestMisses)
                {
                    bestMisses = misses;
                    best = c;
                }
            }
            out += best;
        }
        return out;
    }

private:
    // A pixel of the laid-out line whose coverage is clear: ink or background.
    struct Pixel
    {
        int dx;
        int dy;
        bool ink;
    };
    struct Layout
    {
        std::vector<Pixel> pixels;
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    // The atlas coverage at a point in texel units, filtered as the GPU filters it, 0 to 1.
    float coverage(float u, float v) const
    {
        const float x = u - 0.5f;
        const float y = v - 0.5f;
        const int x0 = static_cast<int>(std::floor(x));
        const int y0 = static_cast<int>(std::floor(y));
        const float fx = x - static_cast<float>(x0);
        const float fy = y - static_cast<float>(y0);
        const auto texel = [this](int tx, int ty) {
            tx = std::clamp(tx, 0, atlasWidth - 1);
            ty = std::clamp(ty, 0, atlasHeight - 1);
            return static_cast<float>(atlas[ty * atlasWidth + tx]) / 255.0f;
        };
        const float top = texel(x0, y0) * (1 - fx) + texel(x0 + 1, y0) * fx;
        const float bottom = texel(x0, y0 + 1) * (1 - fx) + texel(x0 + 1, y0 + 1) * fx;
        return top * (1 - fy) + bottom * fy;
    }

    // The text from the pen position (pixels from a whole-pixel origin). With `wholeCells`, the
    // background of every glyph cell (advance by font size) counts, not only that under the quads.
    Layout layOut(const std::string& text, float pen, bool wholeCells) const
    {
        Layout layout;
        const float cellStart = pen;
        std::vector<std::pair<int, int>> drawn;
        for (const char c : text)
        {
            const ImFontGlyph* glyph = font->FindGlyph(static_cast<ImWchar>(c));
            if (glyph == nullptr)
                continue;
            const float x1 = pen + glyph->X0;
            const float x2 = pen + glyph->X1;
            const float y1 = glyph->Y0;
            const float y2 = glyph->Y1;
            // The pixels whose centres the quad covers.
            for (int py = static_cast<int>(std::ceil(y1 - 0.5f)); static_cast<float>(py) + 0.5f < y2; ++py)
                for (int px = static_cast<int>(std::ceil(x1 - 0.5f)); static_cast<float>(px) + 0.5f < x2; ++px)
                {
                    const float s = (static_cast<float>(px) + 0.5f - x1) / (x2 - x1);
                    const float t = (static_cast<float>(py) + 0.5f - y1) / (y2 - y1);
                    const float u = (glyph->U0 + s * (glyph->U1 - glyph->U0)) * static_cast<float>(atlasWidth);
                    const float v = (glyph->V0 + t * (glyph->V1 - glyph->V0)) * static_cast<float>(atlasHeight);
                    const float a = coverage(u, v);
                    drawn.emplace_back(px, py);
                    if (a > 0.25f && a < 0.75f)
                        continue;
                    add(layout, {px, py, a >= 0.75f});
                }
            pen += glyph->AdvanceX;
        }
        if (wholeCells)
            for (int py = 0; py < static_cast<int>(font->FontSize); ++py)
                for (int px = static_cast<int>(std::ceil(cellStart)); static_cast<float>(px) + 1 <= pen; ++px)
                    if (std::find(drawn.begin(), drawn.end(), std::pair{px, py}) == drawn.end())
                        add(layout, {px, py, false});
        // Ink first, so that a place without the text fails on its first pixels.
        std::stable_partition(layout.pixels.begin(), layout.pixels.end(), [](const Pixel& p) { return p.ink; });
        return layout;
    }

    static void add(Layout& layout, const Pixel& p)
    {
        layout.pixels.push_back(p);
        layout.left = std::min(layout.left, p.dx);
        layout.top = std::min(layout.top, p.dy);
        layout.right = std::max(layout.right, p.dx + 1);
        layout.bottom = std::max(layout.bottom, p.dy + 1);
    }

    static bool inkAt(const Screenshot& shot, int x, int y)
    {
        if (x < 0 || y < 0 || x >= shot.width || y >= shot.height)
            return false;
        // White text over the dark theme's colours, whose weakest channel stays below 70.
        const Rgb& p = shot.at(x, y);
        return std::min({p[0], p[1], p[2]}) > 150;
    }

    // Pixels that disagree, counted until `enough` have (0: stop at the first).
    static int mismatches(const Screenshot& shot, const Layout& layout, int x, int y, int enough)
    {
        int misses = 0;
        for (const Pixel& p : layout.pixels)
            if (inkAt(shot, x + p.dx, y + p.dy) != p.ink && ++misses > enough)
                break;
        return misses;
    }

    ImFont* font;
    unsigned char* atlas = nullptr;
    int atlasWidth = 0;
    int atlasHeight = 0;
};

} // namespace Kelm::test
