// Drawing laid-out text with the renderer: the glyph atlas's pages as
// single-channel textures kept in step with the text system, and a label's
// quads as one mesh per atlas page, drawn on the screen overlay with the
// Text material (assets/materials/Text.json, whose shader turns the atlas's
// distances into a one-pixel edge at any scale).
//
//   TextAtlasTextures atlas(textSystem);          // one for the whole UI
//   TextMesh mesh;                                // one per label
//   if (textSystem.Layout(text, style, layout)) mesh.Build(layout);
//   mesh.DrawOnScreen(atlas, labelToPixels, order);   // every frame
#pragma once

#include "common/Mat4.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"
#include "platform/text/Text.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pasture::text {

class TextAtlasTextures {
 public:
  /// `material` is what quads are drawn with (each page gets a copy with its
  /// texture as "_MainTex"); null: the Text material asset.
  explicit TextAtlasTextures(TextSystem& system, MaterialPtr material = nullptr);

  /// Copies the pages whose pixels changed since the last call into their
  /// textures (a look at each page's version when none did).
  void Sync();

  int PageCount() const { return static_cast<int>(pages_.size()); }
  /// Null for a page that Sync() has not seen yet.
  std::shared_ptr<Texture2D> PageTexture(int page) const;
  MaterialPtr PageMaterial(int page) const;

 private:
  struct Page {
    std::shared_ptr<Texture2D> texture;
    MaterialPtr material;
    std::uint64_t version = 0;
  };
  TextSystem& system_;
  MaterialPtr base_;
  std::vector<Page> pages_;
};

class TextMesh {
 public:
  /// Remakes the meshes from `layout`. Their storage is kept, so a label
  /// whose text changes allocates nothing once its meshes have grown.
  void Build(const TextLayout& layout);
  /// Queues the text on the screen overlay for this frame. `pixelTransform`
  /// takes layout units to pixels of the final image (the label's place and
  /// the UI's scale). Syncs the atlas textures first.
  void DrawOnScreen(TextAtlasTextures& atlas, const Mat4& pixelTransform, int order = 0) const;
  /// The mesh of one atlas page's quads; null when the layout has none there.
  std::shared_ptr<const Mesh> PageMesh(int page) const;

 private:
  std::vector<std::shared_ptr<Mesh>> meshes_;  // by atlas page
  std::vector<bool> used_;
};

}  // namespace pasture::text
