// Text: a label changing between texts it has shown before (the shaping
// cache; layout and mesh without allocation), an unchanged label, texts never seen (shaping and
// layout), and glyph rasters with their distance fields.
#include "AllocationCounter.h"

#include "platform/text/Text.h"
#include "platform/text/TextDraw.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace pasture {
namespace {

text::TextStyle LabelStyle(text::TextSystem& system, const char* font) {
  text::TextStyle style;
  style.font = system.FindFont(font);
  style.size = 32.0f;
  style.width = 480.0f;
  style.height = 120.0f;
  style.hAlign = text::HAlign::Center;
  style.vAlign = text::VAlign::Middle;
  return style;
}

void BM_TextRelayoutKnownTexts(benchmark::State& state) {
  text::TextSystem system;
  const text::TextStyle style = LabelStyle(system, "NotoSansCJK-JP");
  const std::vector<std::string> texts = {"ひつじを 追いかけよう", "ひつじがいっぴき、ひつじがにひき。",
                                          "「まきば」へ ようこそ！"};
  text::TextLayout layout;
  text::TextMesh mesh;
  for (const auto& t : texts) {  // warm up
    system.Layout(t, style, layout);
    mesh.Build(layout);
  }
  std::size_t which = 0;
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    if (system.Layout(texts[which], style, layout)) mesh.Build(layout);
    which = (which + 1) % texts.size();
  }
  state.counters["allocs"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TextRelayoutKnownTexts);

void BM_TextUnchangedLabel(benchmark::State& state) {
  text::TextSystem system;
  const text::TextStyle style = LabelStyle(system, "NotoSans");
  text::TextLayout layout;
  system.Layout("The sheep are coming home tonight", style, layout);
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(system.Layout("The sheep are coming home tonight", style, layout));
  state.counters["allocs"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TextUnchangedLabel);

// A counter label showing a new number every time: shaped afresh each time.
void BM_TextNewNumbers(benchmark::State& state) {
  text::TextSystem system;
  const text::TextStyle style = LabelStyle(system, "NotoSans");
  text::TextLayout layout;
  int n = 0;
  char buf[32];
  for (auto _ : state) {
    std::snprintf(buf, sizeof buf, "Sheep %d / 120", n++ % 100000);
    benchmark::DoNotOptimize(system.Layout(buf, style, layout));
  }
}
BENCHMARK(BM_TextNewNumbers);

// Rasters of CJK glyphs (distance field included) at the 64-pixel size.
void BM_TextCjkGlyphRaster(benchmark::State& state) {
  const std::string sample = "ひつじを追いかけよう牧羊犬把羊赶回家骨直日本語中体简文";
  std::int64_t glyphs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    text::TextSystem system;
    const text::FontId font = system.FindFont("NotoSansCJK-JP");
    std::vector<text::ShapedGlyph> shaped;
    system.Shape(sample, font, text::Language::Japanese, shaped);
    state.ResumeTiming();
    for (const auto& g : shaped) benchmark::DoNotOptimize(system.Glyph(font, g.glyph, 64.0f));
    glyphs += static_cast<std::int64_t>(shaped.size());
  }
  state.SetItemsProcessed(glyphs);
}
BENCHMARK(BM_TextCjkGlyphRaster)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pasture
