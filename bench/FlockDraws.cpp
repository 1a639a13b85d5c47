/*
 * Measures the flock's draw calls by difference: it renders the whole frame, disables the sheep's
 * renderers, renders again and subtracts the second count.
 */
#include "FlockDraws.h"

#include "herding/ActorLayer.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

#include <vector>

namespace pasture::bench {
namespace {

// Children are visited even when their parent is on another layer. Only enabled renderers are
// gathered, so switching them back on later can't enable one that was off before.
void SheepRenderers(Object& o, std::vector<Renderer*>& out) {
  if (o.Layer() == ActorLayer::kSheep) {
    for (const auto& c : o.Components()) {
      if (auto* r = dynamic_cast<Renderer*>(c.get()); r != nullptr && r->Enabled()) out.push_back(r);
    }
  }
  for (Object* child : o.Children()) SheepRenderers(*child, out);
}

}  // namespace

int SheepDrawCalls(Engine& _engine, RenderSystem& _render) {
  _render.RenderFrame();
  const int all = _render.LastStats().drawCalls;
  std::vector<Renderer*> sheep;
  for (const auto& scene : _engine.Scenes().AllScenes()) {
    for (Object* root : scene->Roots()) SheepRenderers(*root, sheep);
  }
  for (Renderer* r : sheep) r->SetEnabled(false);
  _render.RenderFrame();
  const int without = _render.LastStats().drawCalls;
  for (Renderer* r : sheep) r->SetEnabled(true);
  // Leaves LastStats describing the full frame again.
  _render.RenderFrame();
  return all - without;
}

}  // namespace pasture::bench
