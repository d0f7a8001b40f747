// The time to lay out and draw one mixed line (Latin, Arabic, emoji) through the text library,
// beside its anchor: the same runs shaped by HarfBuzz alone and their glyphs drawn by FreeType
// alone (no bidi, no faces to choose, no picture to compose, emoji left at their stored size).
// Prints the ratio; the goal is at most 2.
#include "FontChain.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string Line = "Happy birthday, \u0639\u064A\u062F \u0645\u064A\u0644\u0627\u062F "
                         "\u0633\u0639\u064A\u062F! \U0001F382\U0001F389";

kimbo::LabelFont lineFont()
{
    kimbo::LabelFont font;
    font.family = "DejaVu Sans";
    font.setPixelHeight(20);
    return font;
}

void textLibrary(benchmark::State& state)
{
    kimbo::FontChain chain(lineFont(), 1);
    chain.render(chain.layOut(Line), {255, 255, 255, 255}); // faces found and opened
    for (auto _ : state) {
        const kimbo::TextLine line = chain.layOut(Line);
        kimbo::FontChain::Drawing drawing = chain.render(line, {255, 255, 255, 255});
        benchmark::DoNotOptimize(drawing.picture.get());
    }
}

// The runs the library found, each shaped and drawn with the engines' own calls.
void engineAlone(benchmark::State& state)
{
    kimbo::FontChain chain(lineFont(), 1);
    const kimbo::TextLine laidOut = chain.layOut(Line);
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    struct Face
    {
        FT_Face ft = nullptr;
        hb_font_t* hb = nullptr;
        bool color = false;
    };
    std::map<std::size_t, Face> faces;
    for (const kimbo::TextRun& run : laidOut.runs) {
        if (faces.count(run.face))
            continue;
        const kimbo::FontChain::OpenFace& open = chain.openFace(run.face);
        Face face;
        FT_New_Face(library, open.face.path.c_str(), open.face.index, &face.ft);
        if (FT_IS_SCALABLE(face.ft))
            FT_Set_Char_Size(face.ft, 0, 20 * 64, 72, 72);
        else
            FT_Select_Size(face.ft, 0);
        hb_blob_t* blob = hb_blob_create_from_file(open.face.path.c_str());
        hb_face_t* hbFace = hb_face_create(blob, unsigned(open.face.index));
        face.hb = hb_font_create(hbFace);
        hb_font_set_scale(face.hb, 20 * 64, 20 * 64);
        hb_face_destroy(hbFace);
        hb_blob_destroy(blob);
        face.color = open.color;
        faces[run.face] = face;
    }
    hb_buffer_t* buffer = hb_buffer_create();
    for (auto _ : state) {
        for (const kimbo::TextRun& run : laidOut.runs) {
            const Face& face = faces[run.face];
            hb_buffer_clear_contents(buffer);
            hb_buffer_add_utf8(buffer, Line.c_str() + run.begin, int(run.end - run.begin), 0, -1);
            hb_buffer_set_direction(buffer, run.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
            hb_buffer_set_script(buffer, hb_script_t(run.script));
            hb_shape(face.hb, buffer, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
            for (unsigned g = 0; g < count; ++g) {
                FT_Load_Glyph(face.ft, infos[g].codepoint,
                              face.color ? FT_LOAD_COLOR : FT_LOAD_NO_HINTING);
                if (face.ft->glyph->format != FT_GLYPH_FORMAT_BITMAP)
                    FT_Render_Glyph(face.ft->glyph, FT_RENDER_MODE_NORMAL);
                benchmark::DoNotOptimize(face.ft->glyph->bitmap.buffer);
            }
        }
    }
    hb_buffer_destroy(buffer);
    for (auto& [place, face] : faces) {
        hb_font_destroy(face.hb);
        FT_Done_Face(face.ft);
    }
    FT_Done_FreeType(library);
}

BENCHMARK(textLibrary)->Name("text library: lay out and draw")->Unit(benchmark::kMicrosecond);
BENCHMARK(engineAlone)->Name("HarfBuzz shapes, FreeType draws")->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's processor time per iteration (its median when repeated), to print
// the ratio after the table: on a busy machine the processor time is the steadier measure.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                times[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    // The tests' own fonts, so the figure does not depend on the machine's.
    setenv("FONTCONFIG_FILE", KIMBO_TEST_FONTCONFIG, 0);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.times["text library: lay out and draw"];
    const double anchor = reporter.times["HarfBuzz shapes, FreeType draws"];
    if (anchor > 0)
        std::printf("text library / HarfBuzz and FreeType alone: %.2fx (goal: at most 2x)\n",
                    ours / anchor);
    return 0;
}
