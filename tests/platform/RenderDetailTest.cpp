// What the renderer leaves out without a GPU to tell: chunks of a large mesh
// culled on their own and joined again where they follow one another, far
// meshes for renderers small in the picture, and materials drawn into shadow
// maps only.
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pasture {
namespace {

// A flat quad of two triangles at (x, 0, z), facing the camera at the origin.
void AddQuad(MeshData& d, float x, float z) {
  const auto base = static_cast<std::uint32_t>(d.positions.size());
  d.positions.insert(d.positions.end(), {{x - 0.4f, -0.4f, z}, {x + 0.4f, -0.4f, z}, {x - 0.4f, 0.4f, z},
                                         {x + 0.4f, 0.4f, z}});
  d.indices.insert(d.indices.end(), {base, base + 2, base + 3, base, base + 3, base + 1});
}

// Quads at the given x along z = 10, each its own chunk, in that order.
std::shared_ptr<Mesh> ChunkedRow(const std::vector<float>& xs) {
  MeshData d;
  for (float x : xs) {
    const auto start = static_cast<std::uint32_t>(d.indices.size());
    AddQuad(d, x, 10.0f);
    d.chunks.push_back({start, 6, Bounds{{x, 0.0f, 10.0f}, {0.4f, 0.4f, 0.01f}}});
  }
  meshgen::MakeFlat(d);
  return std::make_shared<Mesh>("Row", std::move(d));
}

MeshData Cubes(int count) {
  MeshData d;
  for (int i = 0; i < count; ++i) meshgen::AddBox(d, Vec3(0.0f), Vec3(1.0f - 0.1f * i), Rgba{1, 1, 1, 1});
  return d;
}
MeshData NearModel() { return Cubes(3); }
MeshData FarModel() { return Cubes(1); }
PASTURE_REGISTER_MESH("RenderDetailTest/Model", NearModel);
PASTURE_REGISTER_MESH("RenderDetailTest/Model@Far", FarModel);
PASTURE_REGISTER_MESH("RenderDetailTest/Plain", NearModel);

class RenderDetail : public ::testing::Test {
 protected:
  // A camera at the origin looking along +z (30 degrees high), no light:
  // every draw counted is a camera draw.
  void Load(const std::string& objects, int height = 180) {
    render_ = static_cast<RenderSystem*>(engine_.AddSystem(RenderSystem::CreateNull(height * 16 / 9, height)));
    const std::string text = R"({"objects": [
      {"name": "Camera", "components": [{"type": "Camera", "fieldOfView": 30, "farClip": 500}]})" +
                             objects + "]}";
    ASSERT_NE(engine_.Scenes().LoadFromText("Detail", text), nullptr);
    engine_.Step(1.0f / 60.0f);
  }
  Engine engine_;
  RenderSystem* render_ = nullptr;
};

TEST(RenderChunks, ChunksOutOfViewAreLeftOutAndNeighboursInViewDrawAsOne) {
  struct Case {
    std::vector<float> xs;  // chunk order in the indices
    int renderers;          // sharing the mesh, the second one 0.2 further away
    int draws;
    std::uint64_t triangles;
    int culled;
  };
  const Case cases[] = {
      {{0.0f, 1.0f, 50.0f, 60.0f}, 1, 1, 4, 2},     // the first two, one after the other: one range
      {{0.0f, 50.0f, 1.0f, 60.0f}, 1, 2, 4, 2},     // in view but apart in the indices
      {{0.0f, 1.0f, -1.0f, 0.5f}, 1, 1, 8, 0},      // all of it
      {{50.0f, 60.0f, -70.0f, 80.0f}, 1, 0, 0, 4},  // none of it, round the view
      {{50.0f, 60.0f, 70.0f, 80.0f}, 1, 0, 0, 1},   // all of it off to one side: the renderer culled once
      // Two renderers of one mesh: their chunks share draws as instances and
      // are never joined across renderers.
      {{0.0f, 1.0f, 50.0f, 60.0f}, 2, 2, 8, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.xs) + " x" + std::to_string(c.renderers));
    Engine engine;
    RenderSystem* render = static_cast<RenderSystem*>(engine.AddSystem(RenderSystem::CreateNull(320, 180)));
    ASSERT_NE(engine.Scenes().LoadFromText("Chunks", R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera", "fieldOfView": 30}]}]})"),
              nullptr);
    const std::shared_ptr<Mesh> row = ChunkedRow(c.xs);
    for (int i = 0; i < c.renderers; ++i) {
      Object* o = engine.CreateObject("Row" + std::to_string(i));
      o->SetLocalPosition(Vec3(0.0f, 0.0f, 0.2f * static_cast<float>(i)));
      o->AddComponent<MeshRenderer>()->SetMesh(row);
    }
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(render->LastStats().drawCalls, c.draws);
    EXPECT_EQ(render->LastStats().triangles, c.triangles);
    EXPECT_EQ(render->LastStats().culled, c.culled);
  }
}

TEST(RenderFarMeshes, SmallRenderersDrawTheirFarMesh) {
  // The model's bounds are a unit cube (radius 0.87); the camera's view is
  // 30 degrees high, so it spans about 3.2 / distance of the target height.
  struct Case {
    float farBelow;  // pixels
    int height;      // of the target
    float distance;
    const char* mesh;
    bool far;
  };
  const Case cases[] = {
      {0.0f, 180, 200.0f, "RenderDetailTest/Model", false},   // never, however small
      {10.0f, 180, 20.0f, "RenderDetailTest/Model", false},   // about 29 pixels
      {10.0f, 180, 100.0f, "RenderDetailTest/Model", true},   // about 6
      {10.0f, 1080, 100.0f, "RenderDetailTest/Model", false}, // the same in a taller target: 35
      {10.0f, 180, 100.0f, "RenderDetailTest/Plain", false},  // no far version
  };
  const std::uint64_t nearTriangles = NearModel().indices.size() / 3;
  const std::uint64_t farTriangles = FarModel().indices.size() / 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.farBelow) + " px below, " + std::to_string(c.height) + " high, at " +
                 std::to_string(c.distance) + ", " + c.mesh);
    Engine engine;
    RenderSystem* render = static_cast<RenderSystem*>(engine.AddSystem(RenderSystem::CreateNull(c.height * 16 / 9, c.height)));
    render::SetFarDetailBelow(c.farBelow);
    ASSERT_NE(engine.Scenes().LoadFromText("Far", R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera", "fieldOfView": 30, "farClip": 500}]},
        {"name": "Model", "position": [0, 0, )" + std::to_string(c.distance) + R"(], "components": [
          {"type": "MeshRenderer", "mesh": ")" + c.mesh + R"("}]}]})"),
              nullptr);
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(render->LastStats().triangles, c.far ? farTriangles : nearTriangles);
    EXPECT_TRUE(engine.FindObject("Model")->GetComponent<MeshRenderer>()->IsVisible());
  }
}

TEST_F(RenderDetail, ShadowCasterOnlyMaterialsCastButAreNotDrawn) {
  Material parsed;
  std::string why;
  ASSERT_TRUE(Material::Parse(R"({"shader": "Unlit", "shadowCasterOnly": true})", parsed, &why)) << why;
  EXPECT_TRUE(parsed.shadowCasterOnly);
  EXPECT_FALSE(Material::Parse(R"({"shader": "Unlit", "shadowCasterOnly": 1})", parsed, &why));
  EXPECT_NE(why.find("shadowCasterOnly"), std::string::npos) << why;

  Load(R"(,
      {"id": "settings", "name": "Settings", "components": [{"type": "RenderSettings", "sun": "sun"}]},
      {"id": "sun", "name": "Sun", "rotation": [60, 0, 0], "components": [{"type": "Light", "shadows": 1}]},
      {"name": "Blob", "position": [0, 0, 10], "components": [
        {"type": "MeshRenderer", "mesh": "Primitive/Cube", "materials": ["ShadowOnly"]}]})");
  const RenderStats& stats = render_->LastStats();
  EXPECT_EQ(stats.shadowCasters, 1) << "it casts";
  EXPECT_EQ(stats.drawCalls, stats.shadowCasters) << "and the camera draws nothing of it";
}

}  // namespace
}  // namespace pasture
