// The procedural models and their prefabs: every mesh is sound, every prefab
// loads and draws without an error, actors stand on the ground with the part
// names the animation clips look for, and the sheep can die gracefully.
#include "platform/files/Assets.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UI.h"
#include "platform/scene/Geometry.h"
#include "rendering/RigidSkinRenderer.h"
#include "rendering/TerrainPainter.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <string>
#include <vector>

namespace pasture {
namespace {

// Checks the geometry that gets drawn by reading it back as plain triangles, with no graphics
// device behind it. Registered meshes come straight from MeshLibrary, while prefabs and painted
// grounds are loaded from small JSON scenes into an Engine with a null RenderSystem and stepped
// for a frame before they are inspected. PrefabTest holds that engine, a log capture and the
// helpers that move vertices to where they are drawn. The terrain tests find facets by place and
// judge them by colour ratios, size and slope rather than by exact values.
TEST(ModelMeshes, EveryRegisteredMeshIsSound) {
  const auto names = MeshLibrary::Instance().Names();
  // Without a lower bound an empty library would pass, since the loop would have nothing to check.
  ASSERT_GE(names.size(), 40u) << "the model families register their meshes";
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const auto mesh = MeshLibrary::Instance().Get(name);
    ASSERT_NE(mesh, nullptr);
    const MeshData& d = mesh->Data();
    std::string why;
    // This must come before the loops, which use the indices to read positions and normals
    // directly.
    ASSERT_TRUE(d.Validate(&why)) << why;
    ASSERT_FALSE(d.indices.empty());
    ASSERT_EQ(d.normals.size(), d.positions.size());
    for (const Vec3& n : d.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
    double volume = 0.0;
    for (std::size_t t = 0; t + 2 < d.indices.size(); t += 3) {
      const Vec3 a = d.positions[d.indices[t]];
      const Vec3 b = d.positions[d.indices[t + 1]];
      const Vec3 c = d.positions[d.indices[t + 2]];
      const Vec3 cross = glm::cross(b - a, c - a);
      // The cross product's length is twice the triangle's area; a zero length would also make the
      // normalize below meaningless.
      ASSERT_GT(glm::length(cross), 1e-10f) << "degenerate triangle " << t / 3;
      // Flat-shaded: each corner carries its face's normal.
      ASSERT_GT(glm::dot(glm::normalize(cross), d.normals[d.indices[t]]), 0.99f) << "triangle " << t / 3;
      // Each triangle spans a tetrahedron with the origin, and its signed volume is added up. The
      // corners (1,0,0), (0,1,0), (0,0,1) give +1/6, and the reverse winding gives -1/6. For a
      // closed mesh the sum does not depend on where the origin lies.
      volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    // Fronts outward: a closed model encloses a positive volume; a sheet
    // lying flat encloses none, and only an inside-out mesh goes below.
    EXPECT_GE(volume, -1e-5) << "inside out";
  }
}

// Returns the colour of the first upward-facing triangle whose centre lies within half a unit of
// (x, z) on both axes. Testing the sign of the cross product's y leaves out vertical sides and
// undersides.
Rgba ColorOfFaceAbove(const MeshData& d, float x, float z) {
  for (std::size_t t = 0; t + 2 < d.indices.size(); t += 3) {
    const Vec3 a = d.positions[d.indices[t]];
    const Vec3 b = d.positions[d.indices[t + 1]];
    const Vec3 c = d.positions[d.indices[t + 2]];
    const Vec3 m = (a + b + c) / 3.0f;
    if (std::abs(m.x - x) < 0.5f && std::abs(m.z - z) < 0.5f && glm::cross(b - a, c - a).y > 0.0f) {
      return d.colors[d.indices[t]];
    }
  }
  // Zero alpha marks that no face was found, so a caller can tell a miss from a dark colour.
  return Rgba{0, 0, 0, 0};
}

/// The part at `path` below `root`: the first name anywhere under it, each
/// further name a direct child ("Body/Head").
Object* Part(const Object& root, std::string_view path) {
  // With no slash in the path this is npos, substr then yields the whole name and the loop is
  // skipped.
  std::size_t slash = path.find('/');
  Object* at = root.Find(path.substr(0, slash));
  while (at != nullptr && slash != std::string_view::npos) {
    // For "Body/Head" the first Find has already found Body; here the path shrinks to "Head",
    // slash becomes npos, and the loop ends after one search of the children.
    path = path.substr(slash + 1);
    slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    Object* next = nullptr;
    for (Object* child : at->Children()) {
      if (child->Name() == name) next = child;
    }
    // A name that is not among the children leaves null here, which ends the loop and is returned.
    at = next;
  }
  return at;
}

class PrefabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetEchoEnabled(false);
    engine.Scenes().SetWaitForLoads(true);
    // Renderers need a render system to be drawn through; the null one lets a step run its drawing
    // on a machine without a display.
    engine.AddSystem(RenderSystem::CreateNull());
  }
  void TearDown() override { log::SetEchoEnabled(true); }

  /// The prefab alone in a scene, run for a frame (drawn by the null device).
  Object* Load(const std::string& prefab) {
    // The subject gets a fixed name whatever the prefab is called, so one lookup serves all
    // prefabs. Callers finish with one subject before they load the next.
    const std::string text = R"({"objects": [{"prefab": ")" + prefab + R"(", "name": "Subject"}]})";
    // Null means that the scene did not load; callers print the captured errors or stop at their
    // own null check.
    if (engine.Scenes().LoadFromText(prefab, text) == nullptr) return nullptr;
    engine.Step(1.0f / 60);
    return engine.FindObject("Subject");
  }

  /// A renderer's vertices where the device draws them, in its object's
  /// space: rigid pieces moved by their piece's matrix.
  static std::vector<Vec3> DrawnPositions(Renderer& r) {
    // Starts from a copy of the mesh's positions, so moving the pieces leaves the shared mesh data
    // alone.
    const auto mesh = r.DrawnMesh();
    if (!mesh) return {};
    std::vector<Vec3> out = mesh->Data().positions;
    const std::span<const Mat4> pieces = r.PieceMatrices();
    const std::vector<std::uint16_t>& owner = mesh->Data().pieces;
    if (pieces.empty()) return out;
    for (std::size_t v = 0; v < out.size(); ++v) {
      // A mesh without an owner list counts as one piece, so all its vertices take matrix 0.
      const std::size_t piece = owner.empty() ? 0 : owner[v];
      // A vertex whose piece has no matrix stays where the mesh has it.
      if (piece < pieces.size()) out[v] = mat4::MultiplyPoint3x4(pieces[piece], out[v]);
    }
    return out;
  }

  /// Lowest point of every drawn mesh under `root`, in world space.
  static float LowestPoint(const Object& root) {
    std::vector<Renderer*> renderers;
    root.GetComponentsInChildren(renderers);
    // If nothing qualifies this huge value is returned, and the comparison with the ground at 0
    // fails instead of passing on an empty model.
    float lowest = 1e9f;
    for (Renderer* r : renderers) {
      const auto mesh = r->DrawnMesh();
      if (!mesh || !r->castShadows || r->GetObject().Name() == "ShadowCaster") continue;
      const Object& o = r->GetObject();
      // The pieces are already in object space after DrawnPositions; this matrix takes them on to
      // world space. The order matters, because the piece matrices apply before the object's own
      // position, rotation and scale.
      const Mat4 m = mat4::TRS(o.Position(), o.Rotation(), o.LossyScale());
      for (const Vec3& p : DrawnPositions(*r)) lowest = std::min(lowest, mat4::MultiplyPoint3x4(m, p).y);
    }
    return lowest;
  }

  Engine engine;
  log::Capture capture;
};

std::vector<std::string> PrefabNames() {
  std::vector<std::string> names;
  // Looks at the folder itself, not at folders below it, and uses each file's stem as the prefab
  // name.
  for (const auto& entry : std::filesystem::directory_iterator(assets::Path("prefabs"))) {
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  }
  // Directory order is unspecified, so sorting keeps the order of loads the same on all machines.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(PrefabTest, EveryPrefabLoadsAndDrawsWithoutErrors) {
  const auto names = PrefabNames();
  // Guards against a wrong asset path or an emptied folder, which would leave the loop with little
  // or nothing to test.
  ASSERT_GE(names.size(), 24u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // Earlier messages are dropped so that an error found below belongs to this prefab.
    capture.Clear();
    Object* root = Load(name);
    ASSERT_NE(root, nullptr) << ::testing::PrintToString(capture.Errors());
    std::vector<Renderer*> renderers;
    root->GetComponentsInChildren(renderers, true);
    // Managers come as prefabs too; they draw nothing of their own.
    const bool isManager = name.ends_with("Manager") || name.ends_with("Screen");
    // Effect prefabs draw particles, which are not renderers.
    const bool isEffect = root->GetComponentInChildren<ParticleSystem>(true) != nullptr && renderers.empty();
    // Interface prefabs (counters, panels, screens) draw through their canvas.
    const bool isInterface = root->GetComponentInChildren<UiGraphic>(true) != nullptr && renderers.empty();
    // The three exempt kinds may have no renderer at all. The loop below still covers them, so a
    // manager that does own a renderer has to give it a mesh and a material.
    if (!isManager && !isEffect && !isInterface) {
      EXPECT_FALSE(renderers.empty());
    }
    for (Renderer* r : renderers) {
      EXPECT_NE(r->DrawnMesh(), nullptr) << r->GetObject().Name();
      EXPECT_NE(r->DrawnMaterial(0), nullptr) << r->GetObject().Name();
    }
    EXPECT_TRUE(capture.Errors().empty()) << ::testing::PrintToString(capture.Errors());
  }
}

TEST_F(PrefabTest, ActorsStandOnTheGroundWithTheirNamedParts) {
  const char* quadrupeds[] = {"Sheep", "DogCollie", "DogCorgi", "EnemyWeak", "EnemyMiddle", "EnemyStrong"};
  for (const char* name : quadrupeds) {
    SCOPED_TRACE(name);
    Object* root = Load(name);
    ASSERT_NE(root, nullptr);
    for (const char* part : {"Body", "Body/Head", "Body/Tail", "LegFL", "LegFR", "LegBL", "LegBR"}) {
      EXPECT_NE(Part(*root, part), nullptr) << part;
    }
    // The legs hang from the model root, not from Body, so the feet stay put
    // while the body bobs.
    ASSERT_NE(root->Find("LegFL"), nullptr);
    // Comparing the two parents proves that the leg is the body's sibling, without naming the
    // object they hang from.
    EXPECT_EQ(root->Find("LegFL")->Parent(), root->Find("Body")->Parent());
    // Three hundredths of a unit are allowed either way, so both floating and sunken feet fail.
    EXPECT_NEAR(LowestPoint(*root), 0.0f, 0.03f);
    // LowestPoint skips this object by name, so its presence needs a check of its own.
    EXPECT_NE(root->Find("ShadowCaster"), nullptr);
  }
  for (const char* name : {"EnemyWeak", "EnemyMiddle", "EnemyStrong"}) {
    Object* root = Load(name);
    ASSERT_NE(root, nullptr);
    // Part finds Head at any depth and then wants Mouth as a direct child, so the body need not be
    // named.
    EXPECT_NE(Part(*root, "Head/Mouth"), nullptr) << name;
  }
  Object* shepherd = Load("Shepherd");
  ASSERT_NE(shepherd, nullptr);
  for (const char* part : {"Body", "Body/Head", "Body/ArmL", "Body/ArmR", "ArmR/Crook", "LegL", "LegR"}) {
    EXPECT_NE(Part(*shepherd, part), nullptr) << part;
  }
  EXPECT_NEAR(LowestPoint(*shepherd), 0.0f, 0.03f);
  Object* troll = Load("TrollHand");
  ASSERT_NE(troll, nullptr);
  for (const char* part : {"Hand", "Hand/Thumb", "Hand/Finger1", "Hand/Finger2", "Hand/Finger3"}) {
    EXPECT_NE(Part(*troll, part), nullptr) << part;
  }
}

TEST_F(PrefabTest, ActorSizesTellTheKindsApart) {
  // Loads a prefab and returns the size of the world box around its drawn vertices: x across, y
  // high, z long. Each call loads a new subject, so only the numbers are kept, not the object.
  auto extent = [&](const char* name) {
    Object* root = Load(name);
    std::vector<Renderer*> renderers;
    root->GetComponentsInChildren(renderers);
    // The box starts inside out, so the first vertex sets both corners.
    Vec3 lo(1e9f);
    Vec3 hi(-1e9f);
    for (Renderer* r : renderers) {
      if (r->GetObject().Name() == "ShadowCaster") continue;
      const Object& o = r->GetObject();
      const Mat4 m = mat4::TRS(o.Position(), o.Rotation(), o.LossyScale());
      for (const Vec3& p : DrawnPositions(*r)) {
        const Vec3 w = mat4::MultiplyPoint3x4(m, p);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
      }
    }
    return hi - lo;
  };
  const Vec3 sheep = extent("Sheep");
  EXPECT_NEAR(sheep.z, 0.9f, 0.1f);
  EXPECT_NEAR(sheep.y, 0.7f, 0.08f);
  EXPECT_NEAR(extent("Shepherd").y, 1.75f, 0.1f);
  EXPECT_NEAR(extent("DogCollie").z, 0.8f, 0.1f);
  EXPECT_NEAR(extent("DogCorgi").z, 0.8f, 0.1f);
  const float weak = extent("EnemyWeak").y;
  const float middle = extent("EnemyMiddle").y;
  const float strong = extent("EnemyStrong").y;
  // The two ratios multiply: if the weak enemy were 1 high, the middle one would have to pass 1.4
  // and the strong one 1.82.
  EXPECT_LT(weak * 1.4f, middle);
  EXPECT_LT(middle * 1.3f, strong);
}

// Follows what a dying sheep needs: both renderers take one shared material, and each is then
// faded through its own copy.
TEST_F(PrefabTest, SheepHasTwoRenderersThatTakeTheDeadMaterial) {
  Object* sheep = Load("Sheep");
  ASSERT_NE(sheep, nullptr);
  std::vector<Renderer*> renderers;
  sheep->Find("Model")->GetComponentsInChildren(renderers);
  ASSERT_EQ(renderers.size(), 2u);
  const MaterialPtr dead = Material::Load("SheepDead");
  ASSERT_NE(dead, nullptr);
  EXPECT_TRUE(dead->IsTransparent()) << "a fading sheep must blend";
  EXPECT_TRUE(dead->HasProperty("EmissivePower"));
  EXPECT_TRUE(dead->HasProperty("Fade"));
  for (Renderer* r : renderers) {
    // The shared material goes in before material() is called, because the copy that call hands
    // out has to start from the dead look.
    r->SetSharedMaterial(dead);
    r->material()->SetFloat("EmissivePower", 1.0f);
    r->material()->SetFloat("Fade", 0.25f);
  }
  // Each renderer fades its own copy, never the shared asset.
  EXPECT_EQ(dead->GetFloat("Fade"), 1.0f);
  EXPECT_EQ(renderers[0]->DrawnMaterial(0)->GetFloat("Fade"), 0.25f);
  // Separate copies let one renderer's values change without touching the other's.
  EXPECT_NE(renderers[0]->DrawnMaterial(0), renderers[1]->DrawnMaterial(0));
  for (const char* name : {"Fleece", "Actor"}) {
    const MaterialPtr alive = Material::Load(name);
    ASSERT_NE(alive, nullptr) << name;
    // The fallback of 0 makes a material that lacks the property fail, where a fallback of 1 would
    // hide the gap.
    EXPECT_EQ(alive->GetFloat("Fade", 0.0f), 1.0f) << name;
  }
}

TEST_F(PrefabTest, RigidSkinPiecesFollowTheirBones) {
  Object* sheep = Load("Sheep");
  ASSERT_NE(sheep, nullptr);
  auto* skin = sheep->Find("Model/Skin")->GetComponent<RigidSkinRenderer>();
  ASSERT_NE(skin, nullptr);
  // No engine step runs between moving the bone and reading the bounds, so the skin is posed by
  // hand both times.
  skin->Pose();
  const Bounds rest = skin->DrawnBounds(*skin->DrawnMesh());
  // Lift the head well clear: the skin's bounds grow upward with it while
  // the hooves stay down.
  Object* head = Part(*sheep, "Body/Head");
  // A bone is an ordinary object: moving it changes the matrix of the pieces that follow it, while
  // the mesh itself stays the same.
  head->SetLocalPosition(head->LocalPosition() + Vec3(0.0f, 1.0f, 0.0f));
  skin->Pose();
  const Bounds lifted = skin->DrawnBounds(*skin->DrawnMesh());
  // Centre plus extent is the top of the box. It has to rise by at least 0.9 of the 1.0 lift,
  // which holds when the piece at the top rides on the head.
  EXPECT_GT(lifted.center.y + lifted.extents.y, rest.center.y + rest.extents.y + 0.9f);
  // Centre minus extent is the bottom; a shift here would mean that pieces of other bones moved
  // too.
  EXPECT_NEAR(lifted.center.y - lifted.extents.y, rest.center.y - rest.extents.y, 1e-4f);
}

TEST_F(PrefabTest, TerrainPainterPaintsPathsAndHidesTheGeometry) {
  // The path runs along z = 0.5 and is 2.5 wide, so its core reaches from about -0.75 to 1.75. The
  // samples at z = 0.5 and z = 6 lie on its middle line and well outside it. Both grass colours
  // are the same, so that patches cannot disturb the reading.
  const char* text = R"({"objects": [{"name": "Ground", "components": [
      {"type": "Geometry", "shape": "heightfield", "size": [20, 0, 20], "columns": 21, "rows": 21,
       "amplitude": 0.4, "color": "#ff0000"},
      {"type": "TerrainPainter", "paths": [[[-10, 0, 0.5], [10, 0, 0.5]]], "pathWidth": 2.5,
       "dirt": "#a07850", "grass": "#60a040", "grassPatch": "#60a040", "skirtDepth": 1}]}]})";
  ASSERT_NE(engine.Scenes().LoadFromText("Terrain", text), nullptr) << ::testing::PrintToString(capture.Errors());
  engine.Step(1.0f / 60);
  Object* ground = engine.FindObject("Ground");
  ASSERT_NE(ground, nullptr);
  const auto* geometry = ground->GetComponent<Geometry>();
  ASSERT_NE(geometry, nullptr);
  // If the plain geometry were drawn as well, two surfaces would lie over each other.
  EXPECT_FALSE(geometry->visible) << "the painter replaces the plain drawing";
  auto* painter = ground->GetComponent<TerrainPainter>();
  ASSERT_NE(painter, nullptr);
  EXPECT_EQ(painter->PathWeight(3.0f, 0.5f), 1.0f);
  EXPECT_EQ(painter->PathWeight(3.0f, 6.0f), 0.0f);
  const auto mesh = painter->DrawnMesh();
  ASSERT_NE(mesh, nullptr);
  const Rgba onPath = ColorOfFaceAbove(mesh->Data(), 3.0f, 0.5f);
  const Rgba inGrass = ColorOfFaceAbove(mesh->Data(), 3.0f, 6.0f);
  // Comparing channels leaves room for shading: the dirt has red 160 over green 120, while the
  // grass has green 160 over red 96, a ratio of about 1.67.
  EXPECT_GT(onPath.r, onPath.g) << "dirt is brown";
  EXPECT_GT(inGrass.g, inGrass.r * 1.3f) << "grass is green";
  // The skirt hangs below the lowest hill.
  EXPECT_LT(mesh->GetBounds().center.y - mesh->GetBounds().extents.y, -1.2f);
  EXPECT_TRUE(capture.Errors().empty()) << ::testing::PrintToString(capture.Errors());
}


// Swapping to the far mesh must not be visible as a change of size or a lost limb, so the two
// versions are compared by piece numbers and bounds as well as by triangle count.
TEST_F(PrefabTest, FarModelsKeepThePiecesAndTheSizeWithFewerTriangles) {
  Object* sheep = Load("Sheep");
  ASSERT_NE(sheep, nullptr);
  std::vector<Renderer*> renderers;
  sheep->Find("Model")->GetComponentsInChildren(renderers);
  ASSERT_EQ(renderers.size(), 2u);
  for (Renderer* r : renderers) {
    SCOPED_TRACE(r->GetObject().Name());
    const auto near = r->DrawnMesh();
    const auto far = r->FarMesh();
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr) << "every sheep piece has a far version";
    const MeshData& n = near->Data();
    const MeshData& f = far->Data();
    // Index counts stand in for triangle counts, as both hold three to a triangle: 900 near
    // indices allow at most 300 far ones.
    EXPECT_LE(f.indices.size() * 3, n.indices.size()) << "at most a third of the triangles";
    // The device poses both with the same matrices: the pieces must agree.
    ASSERT_FALSE(f.pieces.empty());
    // A far mesh with a higher piece number would ask for a matrix that the near mesh's pose does
    // not provide.
    EXPECT_EQ(*std::max_element(f.pieces.begin(), f.pieces.end()), *std::max_element(n.pieces.begin(), n.pieces.end()));
    // Swapping at a distance must not make the sheep grow or shrink.
    const Bounds nb = near->GetBounds();
    const Bounds fb = far->GetBounds();
    // The centre and the extents are checked apart, since a far mesh of the right size could still
    // sit in the wrong place.
    EXPECT_LT(glm::length(nb.center - fb.center), 0.05f);
    EXPECT_LT(glm::length(nb.extents - fb.extents), 0.06f);
  }
  for (const char* name : {"Dressing/GrassTuft", "Dressing/Daisies", "Dressing/PinkFlowers"}) {
    SCOPED_TRACE(name);
    const auto near = MeshLibrary::Instance().Get(name);
    // Plain meshes have their far version registered under the same name with this suffix, so it
    // can be fetched without a renderer.
    const auto far = MeshLibrary::Instance().Get(std::string(name) + kFarMeshSuffix);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    EXPECT_LE(far->Data().indices.size() * 3, near->Data().indices.size());
    EXPECT_LT(glm::length(near->GetBounds().extents - far->GetBounds().extents), 0.06f);
  }
}

// Loads one ground at several graphics levels, then checks how far its triangles were split and
// that the chunks divide up the index list without gaps or overlaps.
TEST(TerrainSquares, TheGroundIsCutIntoSquaresAndSplitAsTheLevelAllows) {
  struct Case {
    int level;
    int detail;
    float chunkSize;
    // One split turns a triangle into four, so n splits multiply the count by 4 to the power n.
    int splits;   // of each ground triangle, as drawn
    int chunks;
  };
  // The number of squares along a side is rounded up: 40 / 25 is 1.6, so two a side and four in
  // all. The two rows at levels 2 and 4 expect no split whatever their detail asks for.
  const Case cases[] = {
      {0, 1, 16.0f, 1, 9},  // 40 x 40 in squares of 16: 3 x 3
      {1, 2, 16.0f, 2, 9},
      {2, 1, 16.0f, 0, 9},  // the cheap levels draw the collider's own triangles
      {4, 2, 25.0f, 0, 4},
      {0, 1, 0.0f, 1, 0},   // kept whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", detail " + std::to_string(c.detail) + ", squares of " +
                 std::to_string(c.chunkSize));
    log::Capture capture;
    // A fresh engine for each case means that just one SystemManager, with this row's level, is
    // there for the painter to read.
    Engine local;
    local.AddSystem(RenderSystem::CreateNull());
    const std::string text = R"({"objects": [
        {"name": "Clock", "components": [{"type": "SystemManager", "graphicLevel": )" + std::to_string(c.level) + R"(}]},
        {"name": "Ground", "components": [
          {"type": "Geometry", "shape": "heightfield", "size": [40, 0, 40], "columns": 11, "rows": 11, "amplitude": 0.5},
          {"type": "TerrainPainter", "detail": )" + std::to_string(c.detail) + R"(, "chunkSize": )" +
                             std::to_string(c.chunkSize) + "}]}]}";
    ASSERT_NE(local.Scenes().LoadFromText("Ground", text), nullptr);
    local.Step(1.0f / 60);
    auto* painter = local.FindObject("Ground")->GetComponent<TerrainPainter>();
    const auto mesh = painter->DrawnMesh();
    ASSERT_NE(mesh, nullptr);
    const MeshData& d = mesh->Data();
    // Eleven samples a side make 10 x 10 cells of two triangles, 200 in all. The shift by twice
    // the splits gives 200, 800 or 3200 for 0, 1 or 2 splits.
    EXPECT_EQ(d.indices.size() / 3, static_cast<std::size_t>(10 * 10 * 2) << (2 * c.splits));
    ASSERT_EQ(d.chunks.size(), static_cast<std::size_t>(c.chunks));
    // The squares take every triangle once, in order, and hold what they take.
    std::uint32_t next = 0;
    for (const MeshChunk& chunk : d.chunks) {
      // Each chunk must begin where the one before it ended, which rules out gaps, overlaps and
      // reordering at once.
      EXPECT_EQ(chunk.indexStart, next);
      next = chunk.indexStart + chunk.indexCount;
      // The box is widened by a hair so that rounding in centre and extents does not push out a
      // corner lying on its edge.
      const Vec3 lo = chunk.bounds.center - chunk.bounds.extents - Vec3(1e-4f);
      const Vec3 hi = chunk.bounds.center + chunk.bounds.extents + Vec3(1e-4f);
      for (std::uint32_t i = chunk.indexStart; i < next; ++i) {
        const Vec3 p = d.positions[d.indices[i]];
        ASSERT_TRUE(glm::all(glm::greaterThanEqual(p, lo)) && glm::all(glm::lessThanEqual(p, hi)));
      }
      // A triangle belongs to one square but may reach over its border by up to a cell, and a cell
      // is 40 / 10 = 4 wide; squares of 16 may therefore measure 20.
      EXPECT_LE(chunk.bounds.extents.x * 2.0f, std::max(c.chunkSize, 1.0f) + 4.0f) << "about one square wide";
    }
    // A ground kept whole has no chunks, so next would still be 0 and could not match the index
    // count.
    if (!d.chunks.empty()) {
      EXPECT_EQ(next, d.indices.size());
    }
    EXPECT_TRUE(capture.Errors().empty()) << ::testing::PrintToString(capture.Errors());
  }
}

// Reads the colour at the middle of three cells, flat, cliff and ramp, and expects rock where the
// slope passes the threshold in degrees.
TEST_F(PrefabTest, TerrainPainterShowsRockOnSlopesSteeperThanItsThreshold) {
  // A flat field with a cliff between x = 0 and x = 2 (4 up over 2 across,
  // some 63 degrees) and a gentle ramp from x = 2 to 4 (1 over 2, 27).
  struct Case {
    const char* what;
    float rockSlope;
    bool cliffBare;
    bool rampBare;
  };
  const Case cases[] = {
      {"off by default", 0.0f, false, false},
      {"a threshold between the two slopes", 45.0f, true, false},
      {"a threshold below both", 15.0f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string heights;
    // The five rows are alike, so the slope runs along x alone. Five columns over a width of 8 lie
    // 2 apart, which puts the heights 0, 0, 0, 4, 5 at x = -4, -2, 0, 2, 4.
    for (int row = 0; row < 5; ++row) heights += std::string(row ? ", " : "") + "0, 0, 0, 4, 5";
    const std::string text = R"({"objects": [{"name": "Ground", "components": [
        {"type": "Geometry", "shape": "heightfield", "size": [8, 0, 8], "columns": 5, "rows": 5, "heights": [)" +
                             heights + R"(]},
        {"type": "TerrainPainter", "grass": "#40a040", "grassPatch": "#40a040", "rock": "#808080",
         "rockSlope": )" + std::to_string(c.rockSlope) + "}]}]}";
    ASSERT_NE(engine.Scenes().LoadFromText("Terrain", text), nullptr) << ::testing::PrintToString(capture.Errors());
    engine.Step(1.0f / 60);
    auto* painter = engine.FindObject("Ground")->GetComponent<TerrainPainter>();
    ASSERT_NE(painter, nullptr);
    const auto mesh = painter->DrawnMesh();
    ASSERT_NE(mesh, nullptr);
    // Tells rock from grass by green against red: the grass has 160 to 64, far above the factor of
    // 1.3, while the grey rock has equal channels and falls below it.
    auto bare = [&](float x) {
      const Rgba colour = ColorOfFaceAbove(mesh->Data(), x, 0.5f);
      // A missed face comes back as zeros, and 0 < 0 is false, so without this check it would be
      // taken for grass.
      EXPECT_GT(colour.a, 0.0f) << "a face above x = " << x;
      return colour.g < colour.r * 1.3f;
    };
    EXPECT_FALSE(bare(-3.0f)) << "flat ground stays grass";
    EXPECT_EQ(bare(1.0f), c.cliffBare);
    EXPECT_EQ(bare(3.0f), c.rampBare);
    EXPECT_TRUE(capture.Errors().empty()) << ::testing::PrintToString(capture.Errors());
  }
}

// Sorts the facets into face and floor by the x of their centres, then compares the brightest with
// the darkest in each group and the floor's mean colour between clear and hazy air.
TEST_F(PrefabTest, TerrainPainterPaintsADropAsLayeredRockAboveAStonyFloor) {
  // Flat grass west of x = 0, a cliff 12 down over two cells, and the drop's
  // floor east of it; painted with blue haze so that the floor's air shows.
  std::string heights;
  for (int row = 0; row < 9; ++row) {
    for (int col = 0; col < 21; ++col) {
      // Twenty-one columns over a width of 20 lie one unit apart, so column 10 is x = 0. The
      // height is 0 up to there, -6 at x = 1 and -12 from x = 2 on.
      const int x = col - 10;
      heights += std::string(row || col ? ", " : "") + (x <= 0 ? "0" : x == 1 ? "-6" : "-12");
    }
  }
  struct Case {
    const char* what;
    float floorHaze;
  };
  // The order counts: the last check reads entry 0 of floorMean as clear air and entry 1 as hazy.
  const Case cases[] = {{"clear air", 0.0f}, {"hazy air", 0.6f}};
  std::vector<Rgba> floorMean;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = R"({"objects": [{"name": "Ground", "components": [
        {"type": "Geometry", "shape": "heightfield", "size": [20, 0, 8], "columns": 21, "rows": 9, "heights": [)" +
                             heights + R"(]},
        {"type": "TerrainPainter", "grass": "#40a040", "grassPatch": "#40a040", "rock": "#908070",
         "strata": "#605040", "strataHeight": 0.8, "rockSlope": 35, "floorDepth": 6, "scree": "#807060", "haze": "#4060ff",
         "floorHaze": )" + std::to_string(c.floorHaze) + "}]}]}";
    ASSERT_NE(engine.Scenes().LoadFromText("Terrain", text), nullptr) << ::testing::PrintToString(capture.Errors());
    engine.Step(1.0f / 60);
    Object* ground = engine.FindObject("Ground");
    auto* painter = ground->GetComponent<TerrainPainter>();
    const auto* geometry = ground->GetComponent<Geometry>();
    ASSERT_NE(painter, nullptr);
    const auto mesh = painter->DrawnMesh();
    ASSERT_NE(mesh, nullptr);
    const MeshData& d = mesh->Data();
    auto bright = [](Rgba k) { return k.r + k.g + k.b; };
    // The lows start high and the highs start at zero, so the first facet in each group replaces
    // both.
    float faceLo = 1e9f, faceHi = 0.0f, floorLo = 1e9f, floorHi = 0.0f, tallest = 0.0f;
    Rgba floorSum{0, 0, 0, 0};
    int floorFacets = 0;
    for (std::size_t t = 0; t + 2 < d.indices.size(); t += 3) {
      const Vec3 p[3] = {d.positions[d.indices[t]], d.positions[d.indices[t + 1]], d.positions[d.indices[t + 2]]};
      // The look only: every painted corner lies on the ground that is walked.
      for (const Vec3& q : p) ASSERT_NEAR(q.y, geometry->HeightAt(q.x, q.z), 1e-3f);
      const Vec3 m = (p[0] + p[1] + p[2]) / 3.0f;
      const Rgba k = d.colors[d.indices[t]];
      if (std::abs(m.z) > 3.0f) continue;  // away from the ends of the cut
      // The cliff spans x = 0 to 2; the margin of 0.2 leaves out facets at its lip and foot, where
      // the ground changes.
      if (m.x > 0.2f && m.x < 1.8f) {
        faceLo = std::min(faceLo, bright(k));
        faceHi = std::max(faceHi, bright(k));
        // This is a facet's height from its lowest to its highest corner, not its side length,
        // because the layers are stacked vertically.
        tallest = std::max(tallest, std::max({p[0].y, p[1].y, p[2].y}) - std::min({p[0].y, p[1].y, p[2].y}));
        EXPECT_LT(k.g, k.r * 1.3f) << "the face is bare rock at " << m.x << ", " << m.y;
      } else if (m.x > 4.0f && m.x < 9.0f) {
        floorLo = std::min(floorLo, bright(k));
        floorHi = std::max(floorHi, bright(k));
        floorSum = Rgba{floorSum.r + k.r, floorSum.g + k.g, floorSum.b + k.b, 1.0f};
        ++floorFacets;
      }
    }
    EXPECT_GT(faceHi, faceLo * 1.25f) << "layers and cracks, not one flat stone";
    // Six down a cell: the ground's own split leaves facets three high.
    EXPECT_LE(tallest, 2.01f) << "the face is cut into facets small enough to show its layers";
    // It has to be an ASSERT, because the mean below divides by this count.
    ASSERT_GT(floorFacets, 20);
    EXPECT_GT(floorHi, floorLo * 1.2f) << "loose stones, not one flat sheet";
    floorMean.push_back(Rgba{floorSum.r / floorFacets, floorSum.g / floorFacets, floorSum.b / floorFacets, 1.0f});
    EXPECT_LT(floorMean.back().g, floorMean.back().r * 1.3f) << "stone, not grass, on the floor";
    // The lip: the grass at the top of the face is paler than the grass inland.
    const Rgba lip = ColorOfFaceAbove(d, -0.5f, 0.5f);
    const Rgba inland = ColorOfFaceAbove(d, -7.0f, 0.5f);
    // The lip is judged by overall brightness and then by green against red, so it may be paler
    // but must not turn into rock.
    EXPECT_GT(bright(lip), bright(inland) * 1.1f);
    EXPECT_GT(lip.g, lip.r * 1.3f) << "still grass";
    EXPECT_TRUE(capture.Errors().empty()) << ::testing::PrintToString(capture.Errors());
  }
  // Blue minus red measures the tint and not the brightness: adding the same amount to both
  // channels leaves the difference as it was. The haze has to widen it by at least 0.05.
  EXPECT_GT(floorMean[1].b - floorMean[1].r, floorMean[0].b - floorMean[0].r + 0.05f)
      << "the hazy air tints the deep floor";
}

// Sorts facets by the path weights at their corners and compares the longest side found on the
// path's edge with the longest in open grass.
TEST_F(PrefabTest, TerrainPainterFollowsASlantedPathEdgeWithSmallFacets) {
  // A path at a slant across one-unit cells: painted by whole cells its edge
  // would step; the facets it crosses are split until they are small, while
  // open grass keeps the ground's own size.
  const char* text = R"({"objects": [{"name": "Ground", "components": [
      {"type": "Geometry", "shape": "heightfield", "size": [20, 0, 20], "columns": 21, "rows": 21},
      {"type": "TerrainPainter", "paths": [[[-9, 0, -7], [9, 0, 6]]], "pathWidth": 2, "pathEdge": 0.6,
       "detail": 1, "edgeDetail": 3}]}]})";
  ASSERT_NE(engine.Scenes().LoadFromText("Terrain", text), nullptr) << ::testing::PrintToString(capture.Errors());
  engine.Step(1.0f / 60);
  auto* painter = engine.FindObject("Ground")->GetComponent<TerrainPainter>();
  ASSERT_NE(painter, nullptr);
  const auto mesh = painter->DrawnMesh();
  ASSERT_NE(mesh, nullptr);
  const MeshData& d = mesh->Data();
  float largestOnEdge = 0.0f;
  float largestInGrass = 0.0f;
  int edgeFacets = 0;
  for (std::size_t t = 0; t + 2 < d.indices.size(); t += 3) {
    const Vec3 a = d.positions[d.indices[t]];
    const Vec3 b = d.positions[d.indices[t + 1]];
    const Vec3 c = d.positions[d.indices[t + 2]];
    // The longest side is the measure, so a thin sliver counts as large even though its area is
    // small.
    const float side = std::max({glm::length(b - a), glm::length(c - b), glm::length(a - c)});
    // The two start at opposite ends of the weight range, so the first corner sets both.
    float least = 1.0f;
    float most = 0.0f;
    for (const Vec3& p : {a, b, c}) {
      least = std::min(least, painter->PathWeight(p.x, p.z));
      most = std::max(most, painter->PathWeight(p.x, p.z));
    }
    // A facet is on the edge when some corner feels the path but not all corners are fully on it:
    // weights 0, 0.3 and 1 count. Three zeros make open grass, and three ones, the middle of the
    // path, are counted in neither group.
    if (most > 0.0f && least < 1.0f) {
      ++edgeFacets;
      largestOnEdge = std::max(largestOnEdge, side);
    } else if (most == 0.0f) {
      largestInGrass = std::max(largestInGrass, side);
    }
  }
  // Without enough edge facets the size limit below would hold for lack of anything to measure.
  EXPECT_GT(edgeFacets, 100);
  // One split from detail and three from edgeDetail make four halvings: 1.41 / 16 is about 0.09,
  // while three would leave 0.18.
  EXPECT_LE(largestOnEdge, 0.1f) << "a cell's diagonal of 1.41 split four times over";
  // A single split leaves the diagonal at about 0.71; a second one would bring it to 0.35 and
  // fail, so extra splitting must stay near the path.
  EXPECT_GT(largestInGrass, 0.6f) << "the open grass is not split finer than the ground's detail";
  EXPECT_TRUE(capture.Errors().empty()) << ::testing::PrintToString(capture.Errors());
}

}  // namespace
}  // namespace pasture
