// The glue between text layouts and the renderer: page textures copied when
// their version moves, per-page meshes rebuilt in place, overlay draws.
#include "platform/text/TextDraw.h"

#include "platform/files/Log.h"
#include "platform/render/Render.h"

#include <algorithm>

namespace pasture::text {

// Carries laid-out text to the renderer. Sync mirrors each atlas page into a texture with a
// material cloned from one base, while TextMesh::Build sorts a layout's quads into one mesh per
// atlas page. DrawOnScreen pairs the two by page index, so the layout and the atlas textures must
// come from the same text system. Build has to run before a draw, but the draw syncs the textures
// itself.
TextAtlasTextures::TextAtlasTextures(TextSystem& system, MaterialPtr material)
    : system_(system), base_(std::move(material)) {
  if (!base_) base_ = Material::Load("Text");
  if (!base_) {
    log::Error("text: the Text material is missing; text is drawn with the plain UI material");
    base_ = Material::Load("UI");
  }
}

void TextAtlasTextures::Sync() {
  const int count = system_.PageCount();
  // The list only grows, so a page's texture is kept even if the system later reports fewer pages.
  if (static_cast<int>(pages_.size()) < count) pages_.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const AtlasPage& source = system_.Page(i);
    Page& page = pages_[static_cast<std::size_t>(i)];
    // A slot without a texture is filled whatever its version says.
    if (page.texture && page.version == source.version) continue;
    if (!page.texture) {
      page.texture = Texture2D::Create(source.width, source.height, Texture2D::Format::R8);
      page.texture->name = "Glyphs" + std::to_string(i);
      if (base_) {
        page.material = base_->Clone();
        page.material->SetTexture("_MainTex", page.texture);
      }
    }
    // Rows go across as they are: the quads' v counts rows in memory order.
    std::copy(source.pixels.begin(), source.pixels.end(), page.texture->EditPixels().begin());
    page.texture->Apply();
    page.version = source.version;
  }
}

std::shared_ptr<Texture2D> TextAtlasTextures::PageTexture(int page) const {
  return page >= 0 && page < PageCount() ? pages_[static_cast<std::size_t>(page)].texture : nullptr;
}

MaterialPtr TextAtlasTextures::PageMaterial(int page) const {
  return page >= 0 && page < PageCount() ? pages_[static_cast<std::size_t>(page)].material : nullptr;
}

void TextMesh::Build(const TextLayout& layout) {
  int pages = 0;
  // Pages count from 0: quads on pages 0 and 2 give 3 slots, and slot 1 gets no mesh.
  for (const GlyphQuad& q : layout.quads) pages = std::max(pages, q.page + 1);
  if (static_cast<int>(meshes_.size()) < pages) {
    meshes_.resize(static_cast<std::size_t>(pages));
    used_.resize(static_cast<std::size_t>(pages), false);
  }
  for (std::size_t page = 0; page < meshes_.size(); ++page) {
    const bool wanted = std::any_of(layout.quads.begin(), layout.quads.end(),
                                    [&](const GlyphQuad& q) { return q.page == static_cast<int>(page); });
    // A page that had quads last time but has none now still goes through once, to empty its mesh;
    // after that it is skipped.
    if (!wanted && !used_[page]) continue;
    if (!meshes_[page]) {
      meshes_[page] = std::make_shared<Mesh>("Text");
      meshes_[page]->dynamic = true;
    }
    MeshData& data = meshes_[page]->Edit();
    data.Clear();
    AppendQuads(layout, static_cast<int>(page), Vec2(0.0f), data.positions, data.uvs, data.colors, data.indices);
    meshes_[page]->Touch();
    used_[page] = wanted;
  }
}

void TextMesh::DrawOnScreen(TextAtlasTextures& atlas, const Mat4& pixelTransform, int order) const {
  // Must come before the material lookups: PageMaterial gives null for a page that has no slot
  // yet.
  atlas.Sync();
  for (std::size_t page = 0; page < meshes_.size(); ++page) {
    if (!used_[page]) continue;
    render::DrawScreenMesh(meshes_[page], pixelTransform, atlas.PageMaterial(static_cast<int>(page)), order);
  }
}

std::shared_ptr<const Mesh> TextMesh::PageMesh(int page) const {
  // The mesh of an emptied page is kept for reuse, so `used_` decides whether there is anything to
  // show.
  if (page < 0 || page >= static_cast<int>(meshes_.size()) || !used_[static_cast<std::size_t>(page)]) return nullptr;
  return meshes_[static_cast<std::size_t>(page)];
}

}  // namespace pasture::text
