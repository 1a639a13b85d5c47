// Still scenery merged when its scene loads: which renderers are merged, that
// the merged meshes hold their triangles where the world has them, that cells
// out of view draw nothing, and that a merged renderer that changes after all
// is drawn as it now is.
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pasture {
namespace {

MeshData Box() {
  MeshData d;
  meshgen::AddBox(d, Vec3(0.0f, 0.5f, 0.0f), Vec3(1.0f), Rgba{0.8f, 0.7f, 0.6f, 1.0f});
  return d;
}
MeshData Cone() {
  MeshData d;
  meshgen::AddCylinder(d, Vec3(0.0f), 2.0f, 0.7f, 0.0f, 6, Rgba{0.2f, 0.6f, 0.2f, 1.0f});
  return d;
}
MeshData FarCone() {
  MeshData d;
  meshgen::AddCylinder(d, Vec3(0.0f), 2.0f, 0.7f, 0.0f, 3, Rgba{0.2f, 0.6f, 0.2f, 1.0f});
  return d;
}
PASTURE_REGISTER_MESH("StaticBatchTest/Box", Box);
PASTURE_REGISTER_MESH("StaticBatchTest/Cone", Cone);
// The entry without a suffix gives Cone's own mesh, so a close-up "FarCone" still has
// kConeTriangles and the triangle sum of the rule test holds for its row too.
PASTURE_REGISTER_MESH("StaticBatchTest/FarCone", Cone);
PASTURE_REGISTER_MESH("StaticBatchTest/FarCone@Far", FarCone);

// Counted from the builders rather than written out, so the expected totals follow when a shape
// above is changed.
const std::uint64_t kBoxTriangles = Box().indices.size() / 3;
const std::uint64_t kConeTriangles = Cone().indices.size() / 3;

// The text starts with a comma, so it can only follow another object in the array; the scenes here
// put the camera first. A value for extra must bring its own leading comma, as in ', "active":
// false', because it is pasted straight after the position.
std::string MeshObject(const char* name, const char* mesh, const char* position, const char* extra = "") {
  return std::string(R"(, {"name": ")") + name + R"(", "position": )" + position + extra +
         R"(, "components": [{"type": "MeshRenderer", "mesh": ")" + mesh + R"("}]})";
}

// The named object and its renderer; a missing one fails the test that asks.
Object& ObjectOf(Engine& e, const char* name) {
  Object* o = e.FindObject(name);
  if (o == nullptr) throw std::logic_error(std::string("no object ") + name);
  return *o;
}
MeshRenderer& RendererOf(Engine& e, const char* name) {
  MeshRenderer* r = ObjectOf(e, name).GetComponent<MeshRenderer>();
  if (r == nullptr) throw std::logic_error(std::string("no renderer on ") + name);
  return *r;
}

// A camera at the origin looking along +z, no light: every draw is the camera's.
class StaticBatch : public ::testing::Test {
 protected:
  // Adds the null renderer, wraps the objects in a scene behind the camera and steps one frame, so
  // that Stats() and MergedScenery() have a drawn frame to tell of. Call it once per test: each
  // call adds another render system.
  void Load(const std::string& objects) {
    render_ = static_cast<RenderSystem*>(engine_.AddSystem(RenderSystem::CreateNull(320, 180)));
    const std::string text = R"({"objects": [
      {"name": "Camera", "components": [{"type": "Camera", "fieldOfView": 30, "farClip": 500}]})" +
                             objects + "]}";
    ASSERT_NE(engine_.Scenes().LoadFromText("Static", text), nullptr);
    engine_.Step(1.0f / 60.0f);
  }
  MeshRenderer* Find(const char* name) { return &RendererOf(engine_, name); }
  const RenderStats& Stats() const { return render_->LastStats(); }
  Engine engine_;
  // Points at the system added to engine_, and is null until Load or the test itself has added
  // one; Stats() must not be called before that.
  RenderSystem* render_ = nullptr;
};

using Triangle = std::array<float, 9>;

// Appends the triangles of one index range, moved by model, in a form that two meshes can be
// compared in: winding corrected, least corner first, coordinates in whole thousandths.
void AddTriangles(std::vector<Triangle>& out, const MeshData& d, std::uint32_t start, std::uint32_t count,
                  const Mat4& model) {
  // A negative determinant means the matrix mirrors, as a scale of [-1, 1, 1] does, which turns
  // each triangle's winding over. Swapping two corners turns it back, which is what the merged
  // mesh is expected to hold.
  const bool flip = glm::determinant(glm::mat3(model)) < 0.0f;
  // Only whole triangles are taken: with start 0 and count 7 the loop runs for 0 and 3 and stops
  // at 6, since 9 is past 7.
  for (std::uint32_t i = start; i + 3 <= start + count; i += 3) {
    Vec3 p[3];
    for (int k = 0; k < 3; ++k) p[k] = mat4::MultiplyPoint3x4(model, d.positions[d.indices[i + k]]);
    if (flip) std::swap(p[1], p[2]);
    // Rotated so the least corner comes first: the same triangle compares equal
    // whichever corner the merge started it from.
    int first = 0;
    for (int k = 1; k < 3; ++k) {
      if (std::tie(p[k].x, p[k].y, p[k].z) < std::tie(p[first].x, p[first].y, p[first].z)) first = k;
    }
    Triangle t;
    for (int k = 0; k < 3; ++k) {
      // Going round from the least corner keeps the cyclic order: with first = 2 the corners come
      // out as 2, 0, 1. A triangle wound the other way therefore still compares unequal.
      const Vec3 q = p[(first + k) % 3];
      // Rounded: the merge moves vertices on the processor, the original on the device.
      t[k * 3] = std::round(q.x * 1000.0f);
      t[k * 3 + 1] = std::round(q.y * 1000.0f);
      t[k * 3 + 2] = std::round(q.z * 1000.0f);
    }
    out.push_back(t);
  }
}

// Builds the expected triangles from the three renderers' own meshes and transforms, then compares
// them with what the single merged mesh holds.
TEST_F(StaticBatch, StillRenderersOfOneMaterialAreMergedWithTheirWorldTriangles) {
  Load(MeshObject("Box", "StaticBatchTest/Box", "[1, -1, 12]", R"(, "rotation": [0, 30, 10], "scale": [2, 1, 0.5])") +
       MeshObject("Cone", "StaticBatchTest/Cone", "[2, -1, 13]") +
       // Mirrored: its winding must come out turned over in the merge.
       MeshObject("Mirror", "StaticBatchTest/Box", "[3, 0, 14]", R"(, "scale": [-1, 1, 1])"));
  const std::vector<std::shared_ptr<const Mesh>> merged = render_->MergedScenery();
  ASSERT_EQ(merged.size(), 1u) << "one material, one layer, the same shadow flags";
  const MeshData& d = merged[0]->Data();
  ASSERT_EQ(d.chunks.size(), 1u) << "all in one cell";

  std::vector<Triangle> expected;
  for (const char* name : {"Box", "Cone", "Mirror"}) {
    const Object& o = ObjectOf(engine_, name);
    // The world transform is put together from the object's parts instead of being asked of the
    // renderer, so the merge is checked against a separate calculation.
    const Mat4 model = mat4::TRS(o.Position(), o.Rotation(), o.LossyScale());
    const MeshData& part = Find(name)->DrawnMesh()->Data();
    AddTriangles(expected, part, 0, static_cast<std::uint32_t>(part.indices.size()), model);
  }
  std::vector<Triangle> got;
  // The identity, because merged vertices are already in world space.
  AddTriangles(got, d, 0, static_cast<std::uint32_t>(d.indices.size()), Mat4(1.0f));
  // The merge may lay its parts down in another order, so both lists are sorted. A triangle that
  // is lost or written twice still shows, as the lists then differ in length or content.
  std::sort(expected.begin(), expected.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, expected);

  EXPECT_EQ(Stats().merged, 3);
  EXPECT_EQ(Stats().drawCalls, 1);
  EXPECT_EQ(Stats().triangles, 2 * kBoxTriangles + kConeTriangles);
  // The renderers no longer issue draws of their own, yet each must go on reporting that it is
  // seen.
  for (const char* name : {"Box", "Cone", "Mirror"}) EXPECT_TRUE(Find(name)->IsVisible()) << name;
}

TEST(StaticBatchRule, WhatMayMoveOrSwitchIsNotMerged) {
  // "Still" qualifies beside each of these; "Other" does or does not.
  struct Case {
    const char* what;
    std::string other;
    // Runs after the scene is loaded and before the first Step; null where the row needs no such
    // change.
    std::function<void(Engine&)> beforeFirstFrame;
    bool merged;
  };
  const Case cases[] = {
      {"a plain one", MeshObject("Other", "StaticBatchTest/Cone", "[1, 0, 12]"), nullptr, true},
      {"with a collider", R"(, {"name": "Other", "position": [1, 0, 12], "components": [
          {"type": "MeshRenderer", "mesh": "StaticBatchTest/Cone"}, {"type": "BoxCollider"}]})", nullptr, true},
      {"on a body", R"(, {"name": "Other", "position": [1, 0, 12], "components": [
          {"type": "MeshRenderer", "mesh": "StaticBatchTest/Cone"}, {"type": "Rigidbody"}]})", nullptr, false},
      {"under a moving parent", R"(, {"name": "Parent", "position": [1, 0, 12], "components": [{"type": "Rigidbody"}],
          "children": [{"name": "Other", "components": [{"type": "MeshRenderer", "mesh": "StaticBatchTest/Cone"}]}]})",
       nullptr, false},
      {"with a far version", MeshObject("Other", "StaticBatchTest/FarCone", "[1, 0, 12]"), nullptr, false},
      {"with its own material", MeshObject("Other", "StaticBatchTest/Cone", "[1, 0, 12]"),
       [](Engine& e) { RendererOf(e, "Other").SetColor(Rgba{1, 0, 0, 1}); }, false},
      {"switched off at load", MeshObject("Other", "StaticBatchTest/Cone", "[1, 0, 12]", R"(, "active": false)"),
       nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine;
    // Unlike the other tests here, this one adds the standard systems, before the renderer and the
    // scene whose rows hold colliders and bodies.
    AddStandardSystems(engine);
    auto* render = static_cast<RenderSystem*>(engine.AddSystem(RenderSystem::CreateNull(320, 180)));
    ASSERT_NE(engine.Scenes().LoadFromText("Rule", R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera", "fieldOfView": 30, "farClip": 500}]})" +
                                                        MeshObject("Still", "StaticBatchTest/Box", "[0, 0, 12]") +
                                                        c.other + "]}"),
              nullptr);
    if (c.beforeFirstFrame) c.beforeFirstFrame(engine);
    engine.Step(1.0f / 60.0f);
    // "Still" is counted in each row, even when it is alone in its merge; so the count is 2 when
    // "Other" joins it and 1 when it does not.
    EXPECT_EQ(render->LastStats().merged, c.merged ? 2 : 1);
    // Switched on later, it draws on its own beside the merged one.
    if (Object* other = engine.FindObject("Other"); other != nullptr && !other->ActiveSelf()) {
      // Reached only by the row that loads with "active": false. The count stays at 1 afterwards:
      // a renderer that appears late is not added to the finished merge.
      other->SetActive(true);
      engine.Step(1.0f / 60.0f);
      EXPECT_EQ(render->LastStats().merged, 1);
    }
    // By now both objects are drawn in each row, merged or not, so the sum is the same for all. A
    // renderer drawn both on its own and in the merge would make it too large.
    EXPECT_EQ(render->LastStats().triangles, kBoxTriangles + kConeTriangles);
  }
}

// Each row starts from a Box and a Cone that are merged, changes only the Cone, and then expects
// the pair to be drawn singly with the triangles left after the change.
TEST(StaticBatchChange, AMergedRendererThatChangesDrawsAsItNowIs) {
  struct Case {
    const char* what;
    std::function<void(Engine&)> change;
    // The Box always adds kBoxTriangles. The Cone adds nothing once it is behind the camera, off
    // or gone, and a second kBoxTriangles once it uses the box mesh.
    std::uint64_t triangles;  // drawn afterwards
  };
  const Case cases[] = {
      {"moved out of view", [](Engine& e) { ObjectOf(e, "Cone").SetPosition(Vec3(0, 0, -30)); }, kBoxTriangles},
      {"switched off", [](Engine& e) { ObjectOf(e, "Cone").SetActive(false); }, kBoxTriangles},
      {"disabled", [](Engine& e) { RendererOf(e, "Cone").SetEnabled(false); },
       kBoxTriangles},
      {"destroyed", [](Engine& e) { ObjectOf(e, "Cone").Destroy(); }, kBoxTriangles},
      {"given another mesh",
       [](Engine& e) { RendererOf(e, "Cone").mesh = "StaticBatchTest/Box"; },
       2 * kBoxTriangles},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine;
    auto* render = static_cast<RenderSystem*>(engine.AddSystem(RenderSystem::CreateNull(320, 180)));
    ASSERT_NE(engine.Scenes().LoadFromText("Change", R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera", "fieldOfView": 30, "farClip": 500}]})" +
                                                          MeshObject("Box", "StaticBatchTest/Box", "[0, 0, 12]") +
                                                          MeshObject("Cone", "StaticBatchTest/Cone", "[1, 0, 12]") +
                                                          "]}"),
              nullptr);
    engine.Step(1.0f / 60.0f);
    // Without this a scene that had never been merged would pass the checks below.
    ASSERT_EQ(render->LastStats().merged, 2);
    c.change(engine);
    // Two frames follow the change and only the second one's numbers are read; what the first one
    // counts is left open.
    engine.Step(1.0f / 60.0f);
    engine.Step(1.0f / 60.0f);
    // Zero and not one: the untouched Box leaves the merge together with the Cone.
    EXPECT_EQ(render->LastStats().merged, 0) << "the cell is drawn one by one again";
    EXPECT_EQ(render->LastStats().triangles, c.triangles);
    EXPECT_TRUE(RendererOf(engine, "Box").IsVisible());
  }
}

// Adds the renderer itself instead of calling Load, which would add a new one on each pass; here
// one renderer must see the same scene arrive three times.
TEST_F(StaticBatch, AStageLoadedAgainIsMergedAgain) {
  const std::string scene = R"({"objects": [
      {"name": "Camera", "components": [{"type": "Camera", "fieldOfView": 30, "farClip": 500}]})" +
                            MeshObject("Box", "StaticBatchTest/Box", "[0, 0, 12]") +
                            MeshObject("Cone", "StaticBatchTest/Cone", "[1, 0, 12]") + "]}";
  render_ = static_cast<RenderSystem*>(engine_.AddSystem(RenderSystem::CreateNull(320, 180)));
  for (int load = 0; load < 3; ++load) {
    SCOPED_TRACE(load);
    ASSERT_NE(engine_.Scenes().LoadFromText("Again", scene), nullptr);
    engine_.Step(1.0f / 60.0f);
    engine_.Step(1.0f / 60.0f);
    EXPECT_EQ(Stats().merged, 2);
    // Scenery left over from an earlier load would raise this sum, to twice the value on the
    // second pass.
    EXPECT_EQ(Stats().triangles, kBoxTriangles + kConeTriangles);
  }
}

// With a 30 degree view, 90 * tan(15) is about 24 units to each side at z = 90, so the outer boxes
// at x = -20 and 20 are in view even if the angle spans the width.
TEST_F(StaticBatch, CellsAreCulledOnTheirOwnAndARowInViewIsOneDraw) {
  // Three cells side by side far ahead, one behind the camera.
  Load(MeshObject("Left", "StaticBatchTest/Box", "[-20, 0, 90]") + MeshObject("Mid", "StaticBatchTest/Cone", "[0, 0, 90]") +
       MeshObject("Right", "StaticBatchTest/Box", "[20, 0, 90]") +
       MeshObject("Behind", "StaticBatchTest/Cone", "[0, 0, -40]"));
  const std::vector<std::shared_ptr<const Mesh>> merged = render_->MergedScenery();
  ASSERT_EQ(merged.size(), 1u);
  // One chunk for each cell: the objects lie at least 20 units apart, so no two share one.
  EXPECT_EQ(merged[0]->Data().chunks.size(), 4u);
  // Counts the renderers that are part of a merge, in view or not, which is why "Behind" is
  // included here but not in the triangles.
  EXPECT_EQ(Stats().merged, 4);
  EXPECT_EQ(Stats().drawCalls, 1);
  EXPECT_EQ(Stats().triangles, 2 * kBoxTriangles + kConeTriangles) << "nothing of the cell behind";
  EXPECT_EQ(Stats().culled, 1);
  EXPECT_TRUE(Find("Left")->IsVisible());
  // A merged renderer's visibility follows the view, not its membership: the cell of "Behind" is
  // the one left out.
  EXPECT_FALSE(Find("Behind")->IsVisible());
}

}  // namespace
}  // namespace pasture
