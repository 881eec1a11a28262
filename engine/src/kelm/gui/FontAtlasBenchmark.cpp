// Times the engine's font atlas for the built-in glyph set at 72 px (rasterise, pack, distance map)
// against FreeType's own distance-field rendering of the same glyphs, in one run.
//   kelm_font_benchmark [font file] [benchmark options]

#include "gui/DistanceMap.h"
#include "gui/GlyphAtlas.h"
#include "gui/ManagerFTGLFont.h"
#include "gui/TextureFont.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <cstdio>
#include <string>

namespace
{

// The default font path; a font file given as the first argument replaces it in main.
std::string fontPath = KELM_SOURCE_DIR "/engine/data/fonts/cour.ttf";
constexpr float pixels = 72.0f;

// Each iteration builds a fresh 512 atlas, loads the whole built-in glyph set and makes a distance
// map of the full atlas. Set-up is therefore timed with the work.
void engineAtlas(benchmark::State& state)
{
    const std::wstring& glyphs = Kelm::ManagerFTGLFont::builtInGlyphs();
    for (auto _ : state)
    {
        Kelm::GlyphAtlas atlas(512);
        auto font = Kelm::TextureFont::fromFile(atlas, pixels, fontPath);
        // A non-zero result from loadGlyphs is treated as a failed load and stops this benchmark.
        if (font == nullptr || font->loadGlyphs(glyphs) != 0)
        {
            state.SkipWithError("the glyph set does not load");
            return;
        }
        auto map = Kelm::makeDistanceMap(atlas.getData().data(), atlas.getWidth(), atlas.getHeight());
        benchmark::DoNotOptimize(map.data());
    }
    // Items are glyphs, so the reported rate is glyphs per second and can be compared with the
    // FreeType run.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(glyphs.size()));
}

void freeTypeDistanceFields(benchmark::State& state)
{
    const std::wstring& glyphs = Kelm::ManagerFTGLFont::builtInGlyphs();
    for (auto _ : state)
    {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        // Setting FreeType's spread from the engine's distanceMapSpread makes both sides produce
        // fields of the same reach.
        FT_Int spread = static_cast<FT_Int>(Kelm::distanceMapSpread);
        if (FT_Init_FreeType(&library) != 0 || FT_Property_Set(library, "sdf", "spread", &spread) != 0 ||
            FT_New_Face(library, fontPath.c_str(), 0, &face) != 0 ||
            FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(pixels * 64), 0, 72, 72) != 0)
        {
            state.SkipWithError("FreeType cannot open the font");
            return;
        }
        for (const wchar_t letter : glyphs)
        {
            const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(letter));
            // Characters the font lacks (index 0) are skipped, yet still counted in the items
            // processed.
            if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING) != 0)
                continue;
            if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_SDF) == 0)
                benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
        // Library and face are made and freed inside each iteration, matching the engine side's
        // per-iteration set-up.
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(glyphs.size()));
}

BENCHMARK(engineAtlas)->Unit(benchmark::kMillisecond);
BENCHMARK(freeTypeDistanceFields)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A first argument not starting with '-' is taken as the font file and removed, so
    // benchmark::Initialize sees only its own options.
    if (argc > 1 && argv[1][0] != '-')
    {
        fontPath = argv[1];
        --argc;
        ++argv;
    }
    std::printf("font %s at %.0f px, atlas 512, spread %.0f\n", fontPath.c_str(), pixels, Kelm::distanceMapSpread);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
