// Images: the colour, the rounded shape, its border and shadow, a texture
// from a PNG file or from code, or any material that samples "_MainTex".
#include "platform/files/Assets.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/files/Log.h"
#include "platform/ui/internal/UiInternal.h"

#include <stb_image.h>

#include <cstring>
#include <unordered_map>

namespace pasture {

// Draws an image as a stack of shapes, shadow first, then border, then fill, or as a single quad
// when it has a material. Textures and materials come from names in fields or from code. Next to
// each name field the image remembers the name last dealt with, and Draw calls Refresh when the
// two differ. The setters bring the remembered name up to date, so what code supplied stays until
// the field changes.
PASTURE_REGISTER_COMPONENT(Image);

namespace {

/// assets/textures/NAME.png, shared by every image that names it while one
/// of them holds it.
TexturePtr LoadTexture(const std::string& name) {
  // Weak pointers: the cache keeps no texture alive. Once the last holder lets go, the next
  // request reads the file again.
  static std::unordered_map<std::string, std::weak_ptr<Texture2D>> cache;
  if (auto t = cache[name].lock()) return t;
  const std::string path = assets::Path("textures/" + name + ".png");
  int w = 0;
  int h = 0;
  int channels = 0;
  // The 4 asks for four channels whatever the file holds, which the row size of w * 4 bytes below
  // depends on.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (data == nullptr) {
    log::Errorf("image: cannot read %s: %s", path.c_str(), stbi_failure_reason());
    return nullptr;
  }
  auto t = Texture2D::Create(w, h);
  // The copy below needs a texture of exactly w by h, so a different size ends the load here.
  if (t->Width() != w || t->Height() != h) {
    log::Errorf("image: %s is %d x %d, larger than a texture may be", path.c_str(), w, h);
    stbi_image_free(data);
    return nullptr;
  }
  // PNG rows run top-down, texture rows bottom-up.
  std::vector<std::uint8_t>& pixels = t->EditPixels();
  const auto row = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    // With four rows, file row 0 lands in texture row 3.
    std::memcpy(&pixels[static_cast<std::size_t>(h - 1 - y) * row], data + static_cast<std::size_t>(y) * row, row);
  }
  stbi_image_free(data);
  t->name = name;
  t->Apply();
  cache[name] = t;
  return t;
}

// The extra alpha scales only opacity, never the colour channels.
Rgba Multiply(Rgba a, Rgba b, float alpha) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a * alpha}; }

}  // namespace

void UiGraphic::Fields(FieldVisitor& v) {
  v("color", color);
  v("raycastTarget", raycastTarget);
}

void Image::Fields(FieldVisitor& v) {
  UiGraphic::Fields(v);
  v("radius", radius);
  v("softness", softness);
  v("texture", texture);
  v("uvRect", uvRect);
  v("material", material);
  v("borderColor", borderColor);
  v("borderWidth", borderWidth);
  v("shadowColor", shadowColor);
  v("shadowOffset", shadowOffset);
  v("shadowSoftness", shadowSoftness);
  v("gradient", gradient);
}

// Files load when the image wakes, not in the middle of its first drawing.
void Image::Awake() { Refresh(); }

void Image::Refresh() {
  if (texture != loadedTexture_) {
    // Remembered before loading, so a file that cannot be read is tried once and not again at each
    // drawing.
    loadedTexture_ = texture;
    texture_ = texture.empty() ? nullptr : LoadTexture(texture);
    // Made for the previous texture; Draw makes another when it needs one.
    shapeMaterial_ = nullptr;
  }
  if (material != loadedMaterial_) {
    loadedMaterial_ = material;
    material_ = material.empty() ? nullptr : Material::Load(material);
  }
}

void Image::SetTexture(TexturePtr t) {
  texture_ = std::move(t);
  loadedTexture_ = texture;  // the field no longer decides
  shapeMaterial_ = nullptr;
}

void Image::SetMaterial(MaterialPtr m) {
  material_ = std::move(m);
  // Without this, a name changed just before the call would make the next Draw load it over the
  // material given here.
  loadedMaterial_ = material;
}

void Image::Draw(ui_detail::DrawList& list, const UiRect& rect, const UiMatrix& toScreen, float alpha) {
  if (texture != loadedTexture_ || material != loadedMaterial_) Refresh();  // changed by code since
  const Rgba fill = Multiply(color, tint, alpha);
  // A material replaces the whole shape: radius, softness, gradient, border and shadow have no
  // effect.
  if (material_) {
    list.AddQuad(rect, toScreen, fill, uvRect, material_);
    return;
  }
  ui_detail::Shape shape;
  shape.rect = rect;
  shape.radius = radius;
  shape.softness = softness;
  shape.gradient = gradient;
  if (shadowColor.a > 0.0f) {
    ui_detail::Shape s = shape;
    s.rect.min += shadowOffset;
    s.rect.max += shadowOffset;
    // The shadow's edge is never sharper than that of the shape casting it.
    s.softness = std::max(shadowSoftness, softness);
    s.gradient = 0.0f;
    // Fades along with the image: a shadow alpha of 0.5 under a colour alpha of 0.5 gives 0.25.
    s.color = Multiply(shadowColor, Rgba{1, 1, 1, color.a * tint.a}, alpha);
    list.AddShape(s, toScreen);
  }
  if (borderWidth > 0.0f && borderColor.a > 0.0f) {
    // A larger full shape under the fill, not a ring. Growing the radius by the width keeps the
    // rim even round the corners: radius 8 and width 2 give 10. Square corners stay square.
    ui_detail::Shape b = shape;
    b.rect.min -= Vec2(borderWidth);
    b.rect.max += Vec2(borderWidth);
    b.radius = radius > 0.0f ? radius + borderWidth : 0.0f;
    b.gradient = 0.0f;
    b.color = Multiply(borderColor, Rgba{1, 1, 1, color.a * tint.a}, alpha);
    list.AddShape(b, toScreen);
  }
  shape.color = fill;
  shape.uvRect = uvRect;
  // Made at the first drawing with this texture, then kept until the texture changes.
  if (texture_ && !shapeMaterial_) shapeMaterial_ = ui_detail::DrawList::ShapeMaterialFor(texture_);
  list.AddShape(shape, toScreen, texture_ ? shapeMaterial_ : nullptr);
}

}  // namespace pasture
