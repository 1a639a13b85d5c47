// Text labels: the text, its font and style, laid out by the text system and
// drawn from its glyph atlas as distance-field quads (with an optional soft
// shadow), re-laid out only when the text, the style or the atlas change.
#include "platform/scene/ComponentRegistry.h"
#include "platform/text/Text.h"
#include "platform/ui/internal/UiInternal.h"

#include <algorithm>
#include <cmath>

namespace pasture {

PASTURE_REGISTER_COMPONENT(TextLabel);

namespace ui_detail {

struct LabelCache {
  text::TextLayout layout;
  /// Pages this label's quads use, to emit them page by page.
  std::vector<int> pages;
  float fontSize = 0.0f;
};

namespace {

/// The text system of the engine the labels live in.
UiSystem& Ui() { return UiSystem::Of(Engine::Current()); }

/// Raster scales in quarter steps of a doubling: a label being scaled by an
/// animation keeps its layout for most frames.
float QuantiseScale(float k) {
  if (!(k > 0.0f)) return 1.0f;
  return std::exp2(std::round(std::log2(k) * 4.0f) / 4.0f);
}

/// The edge's extra blur of a shadow, in the distance field's units (0..0.5).
constexpr float kShadowBlur = 0.12f;

/// Budgets: every label's layout has room for a text this large (a
/// translation longer than the scene's text), in bytes, quads and lines...
constexpr std::size_t kLabelTextBytes = 64;
constexpr std::size_t kLabelGlyphs = 32;
constexpr std::size_t kLabelLines = 4;
/// ...and for quads on this many atlas pages.
constexpr std::size_t kLabelPages = 4;
/// How far past its size at load a label may be scaled (a pop-in animation,
/// a pressed button) and still find its glyphs ready.
constexpr float kReadyScaleHeadroom = 1.5f;

std::size_t CodePoints(std::string_view s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace
}  // namespace ui_detail

TextLabel::TextLabel() : cache_(std::make_unique<ui_detail::LabelCache>()) {
  raycastTarget = false;
  cache_->pages.reserve(ui_detail::kLabelPages);
}
TextLabel::~TextLabel() = default;

void TextLabel::Fields(FieldVisitor& v) {
  UiGraphic::Fields(v);
  v("text", text);
  v("fontIndex", fontIndex);
  v("font", font);
  v("fontSize", fontSize);
  v("minFontSize", minFontSize);
  v("alignX", alignX);
  v("alignY", alignY);
  v("wrap", wrap);
  v("lineSpacing", lineSpacing);
  v("language", language);
  v("shadowColor", shadowColor);
  v("shadowOffset", shadowOffset);
  v("readyCharacters", readyCharacters);
}

void TextLabel::Methods(MethodVisitor& m) { m("SetText", &TextLabel::SetTextOnly); }

void TextLabel::SetText(const std::string& utf8, int index, int size, const std::string& fontName) {
  text = utf8;
  fontIndex = index;
  font = fontName;
  if (size > 0) fontSize = static_cast<float>(size);
}

void TextLabel::SetText(const std::string& utf8, int index) {
  text = utf8;
  fontIndex = index;
  font.clear();  // the table's index decides from now on
}

namespace {

text::TextStyle StyleOf(const TextLabel& label, text::TextSystem& system, Vec2 box, float rasterScale) {
  text::TextStyle s;
  s.font = label.fontIndex;
  if (!label.font.empty()) {
    if (const text::FontId id = system.FindFont(label.font); id != text::kNoFont) s.font = id;
  }
  s.size = label.fontSize;
  s.hAlign = label.alignX == TextAlignX::Left     ? text::HAlign::Left
             : label.alignX == TextAlignX::Right ? text::HAlign::Right
                                                  : text::HAlign::Center;
  s.vAlign = label.alignY == TextAlignY::Top      ? text::VAlign::Top
             : label.alignY == TextAlignY::Bottom ? text::VAlign::Bottom
                                                  : text::VAlign::Middle;
  s.width = std::max(box.x, 0.0f);
  s.height = std::max(box.y, 0.0f);
  s.wrap = label.wrap;
  s.lineSpacing = label.lineSpacing;
  s.language = label.language >= 0 ? text::LanguageFromIndex(label.language) : text::Language::Auto;
  s.rasterScale = rasterScale;
  return s;
}

}  // namespace

Vec2 TextLabel::Measure(float boxWidth) const {
  text::TextSystem& system = ui_detail::Ui().Texts();
  text::TextStyle s = StyleOf(*this, system, {boxWidth, 0.0f}, 1.0f);
  s.wrap = wrap && boxWidth > 0.0f;
  return system.Measure(text, s);
}

void TextLabel::OnLoaded() {
  ui_detail::UiSystem& ui = ui_detail::Ui();
  text::TextSystem& system = ui.Texts();
  // Screen pixels per canvas unit: the element's as it stands now (scaled
  // parents), at least its canvas's (a parent that pops in from nothing).
  ui_detail::Node node;
  float scale = 1.0f;
  if (ui_detail::NodeOf(GetObject(), node)) {
    scale = std::min(glm::length(node.toScreen.x), glm::length(node.toScreen.y));
    if (const Canvas* canvas = ui_detail::CanvasOf(GetObject())) scale = std::max(scale, canvas->Scale());
  }
  const text::TextStyle style = StyleOf(*this, system, node.rect.Size(), 1.0f);
  const float maxPixelSize = fontSize * scale * ui_detail::kReadyScaleHeadroom;
  system.Ready(text, style, maxPixelSize);
  system.ReadyCharacters(readyCharacters, style, maxPixelSize);
  cache_->layout.Reserve(std::max(text.size(), ui_detail::kLabelTextBytes),
                         std::max(ui_detail::CodePoints(text), ui_detail::kLabelGlyphs), ui_detail::kLabelLines);
}

TextLabel::Drawn TextLabel::LastDrawn() const {
  const text::TextLayout& layout = cache_->layout;
  return {layout.size, cache_->fontSize, static_cast<int>(layout.quads.size()), layout.missingGlyphs};
}

void TextLabel::Draw(ui_detail::DrawList& list, const UiRect& rect, const UiMatrix& toScreen, float alpha) {
  const Rgba c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * alpha};
  if (text.empty() || !(c.a > 0.0f) || !(fontSize > 0.0f)) return;
  const float sx = glm::length(toScreen.x);
  const float sy = glm::length(toScreen.y);
  if (!(sx > 1e-6f) || !(sy > 1e-6f)) return;

  ui_detail::UiSystem& ui = ui_detail::Ui();
  text::TextSystem& system = ui.Texts();
  text::TextStyle style = StyleOf(*this, system, rect.Size(), ui_detail::QuantiseScale(std::min(sx, sy)));
  if (minFontSize > 0.0f && minFontSize < fontSize) style.size = system.FitSize(text, style, minFontSize);
  text::TextLayout& layout = cache_->layout;
  cache_->fontSize = style.size;
  if (system.Layout(text, style, layout)) {
    cache_->pages.clear();
    for (const text::GlyphQuad& q : layout.quads) {
      if (std::find(cache_->pages.begin(), cache_->pages.end(), q.page) == cache_->pages.end()) {
        cache_->pages.push_back(q.page);
      }
    }
  }
  if (layout.quads.empty()) return;

  text::TextAtlasTextures& atlas = ui.Atlas();
  atlas.Sync();
  const bool shadow = shadowColor.a > 0.0f;
  const Rgba shadowTint{shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * c.a};
  for (const int page : cache_->pages) {
    const MaterialPtr material = atlas.PageMaterial(page);
    if (!material) continue;
    MeshData& d = list.BeginGlyphs(material);
    // The shadow's pass first, under the glyphs, in the same batch.
    for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
      const Vec2 offset = rect.min + (pass == 0 ? shadowOffset : Vec2(0.0f));
      const Rgba tintOf = pass == 0 ? shadowTint : c;
      const float blur = pass == 0 ? ui_detail::kShadowBlur : 0.0f;
      for (const text::GlyphQuad& q : layout.quads) {
        if (q.page != page) continue;
        const auto base = static_cast<std::uint32_t>(d.positions.size());
        const Rgba v{q.color.r * tintOf.r, q.color.g * tintOf.g, q.color.b * tintOf.b, q.color.a * tintOf.a};
        // Corners: bottom-left, bottom-right, top-left, top-right.
        const Vec2 corners[4] = {{q.min.x, q.min.y}, {q.max.x, q.min.y}, {q.min.x, q.max.y}, {q.max.x, q.max.y}};
        const Vec2 uvs[4] = {{q.uv0.x, q.uv1.y}, {q.uv1.x, q.uv1.y}, {q.uv0.x, q.uv0.y}, {q.uv1.x, q.uv0.y}};
        for (int k = 0; k < 4; ++k) {
          const Vec2 px = toScreen.Apply(offset + corners[k]);
          d.positions.emplace_back(px.x, px.y, blur);
          d.normals.emplace_back(0.0f, 0.0f, -1.0f);
          d.colors.push_back(v);
          d.uvs.push_back(uvs[k]);
        }
        d.indices.insert(d.indices.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
      }
    }
  }
}

}  // namespace pasture
