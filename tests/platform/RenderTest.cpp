// Pictures drawn offscreen through EGL and checked loosely (colours in regions,
// never exact pixels), and the parts of the renderer that need no GPU:
// camera maths, culling and visibility, materials and meshes.
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/render/Render.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace pasture {
namespace {

// Loads small scenes from text, steps the engine once, then looks either at pixels read back from
// an offscreen GPU target or at what a renderer without a GPU still works out, such as culling and
// camera maths. The offscreen tests ask for each picture themselves, so a change to a camera or
// light shows in the picture drawn after it. Both fixtures build on the same scene text. The
// remaining tests need no scene and check rectangles, materials and meshes directly.
struct Pixel {
  int r, g, b, a;
  int Sum() const { return r + g + b; }
};

// A little scene: ground, a red box straight ahead, a sun from above and
// slightly behind, the sky behind it all.
std::string SceneText(int shadowMode, const std::string& extra = "") {
  // The extra text is pasted right after the last object, so it has to begin with a comma and hold
  // complete objects. The camera stands level with the red box and looks along +z, which puts the
  // box on the middle pixel.
  return R"({"objects": [
    {"id": "settings", "name": "Settings", "components": [{"type": "RenderSettings", "sun": "sun"}]},
    {"id": "sun", "name": "Sun", "rotation": [70, 30, 0], "components": [
      {"type": "Light", "shadows": )" +
         std::to_string(shadowMode) + R"(, "shadowResolution": 1, "shadowStrength": 1}]},
    {"id": "camera", "name": "Camera", "position": [0, 1.5, -6], "components": [
      {"type": "Camera", "fieldOfView": 50}]},
    {"name": "Ground", "components": [
      {"type": "Geometry", "shape": "plane", "size": [40, 0, 40], "color": "#808080"}]},
    {"name": "Red", "position": [0, 1.5, 0], "scale": [1.5, 1.5, 1.5], "components": [
      {"type": "MeshRenderer", "mesh": "Primitive/Cube", "materials": ["#ff2020"]}]})" +
         extra + "]}";
}

// Holds an engine with an offscreen renderer and the picture last read. A test that needs a scene
// calls Load once, then changes things and calls Draw as often as it likes; At reads from the
// latest Draw, so copy a pixel out before drawing again if both are to be compared.
class OffscreenRender : public ::testing::Test {
 protected:
  static constexpr int kW = 160;
  static constexpr int kH = 90;

  void SetUp() override {
    std::string why;
    auto rs = RenderSystem::CreateOffscreen(kW, kH, &why);
    // A machine that cannot provide the context skips these tests instead of failing them, and a
    // skip in SetUp also keeps the test body from running with render_ still null.
    if (!rs) GTEST_SKIP() << "EGL cannot start an offscreen OpenGL ES 3.0 context here: " << why;
    rs->SetRenderEveryFrame(false);
    // rs has been moved from after this line, so the tests reach the renderer through the pointer
    // that AddSystem hands back.
    render_ = static_cast<RenderSystem*>(engine_.AddSystem(std::move(rs)));
  }

  void Load(const std::string& text) {
    // The capture has to exist before the load, so that errors logged by either the load or the
    // first step fail the test.
    log::Capture capture;
    ASSERT_NE(engine_.Scenes().LoadFromText("RenderCase", text), nullptr);
    engine_.Step(1.0f / 60.0f);
    ASSERT_TRUE(capture.Errors().empty()) << capture.Errors().front();
  }

  void Draw() {
    render_->RenderFrame();
    ASSERT_TRUE(render_->ReadPixels(pixels_, width_, height_));
    // Sample points are computed from kW and kH while At indexes with the size read back, so the
    // two have to agree.
    ASSERT_EQ(width_, kW);
    ASSERT_EQ(height_, kH);
  }

  // (x, y) from the top-left, as the picture is stored.
  Pixel At(int x, int y) const {
    // Rows are packed at four bytes a pixel: At(80, 45) starts at byte (45 * 160 + 80) * 4 =
    // 29120.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
  }

  Engine engine_;
  RenderSystem* render_ = nullptr;
  std::vector<std::uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;
};

TEST_F(OffscreenRender, RedBoxInTheCentreSkyAtTheTop) {
  Load(SceneText(2));
  Draw();
  const Pixel centre = At(kW / 2, kH / 2);
  EXPECT_GT(centre.r, 120);
  // Comparing channels with each other leaves room for lighting and rounding, yet grey ground or
  // blue sky in this place would still fail.
  EXPECT_GT(centre.r, centre.g * 2);
  EXPECT_GT(centre.r, centre.b * 2);
  const Pixel top = At(kW / 2, 2);
  EXPECT_GT(top.b, top.r) << "the sky is blue";
  EXPECT_GT(top.Sum(), 300) << "and bright";
  // The ground and the box account for two draws; something more, such as casters drawn into the
  // shadow map, has to add to them.
  EXPECT_GT(render_->LastStats().drawCalls, 2);
}

TEST_F(OffscreenRender, ShadowsFollowTheLightSetting) {
  // The sun stands high, its light running towards +x and +z: the box's
  // shadow falls on the ground right of and behind its foot.
  Load(SceneText(2));
  Light* sun = engine_.FindObject("Sun")->GetComponent<Light>();
  const Camera* cam = engine_.FindObject("Camera")->GetComponent<Camera>();
  auto ground = [&](Vec3 world) {
    // Screen points count y from the bottom and At counts rows from the top, so y is turned over:
    // y = 20.4 is read from row 90 - 1 - 20 = 69. The channel sum serves as brightness.
    const Vec3 p = cam->WorldToScreenPoint(world);
    return At(static_cast<int>(p.x), kH - 1 - static_cast<int>(p.y)).Sum();
  };
  // The light runs along about (0.17, -0.94, 0.30), so a shadow shifts by 0.18 in x and 0.32 in z
  // for each unit of height. The box's top at y = 2.25 throws its edge at x = 0.75 out to about
  // 1.16, which covers this point, while the other one lies well clear.
  const Vec3 inShadow(1.0f, 0.0f, 0.4f);
  const Vec3 inSun(4.0f, 0.0f, -2.0f);
  struct Case {
    ShadowMode mode;
    bool shadowed;
  };
  for (const Case c : {Case{ShadowMode::None, false}, Case{ShadowMode::Hard, true}, Case{ShadowMode::Soft, true}}) {
    sun->shadows = c.mode;
    Draw();
    if (c.shadowed) {
      // In whole numbers, shadow has to be below 0.8 of the sunlit brightness; the case without
      // shadows asks for more than 0.9, so a ratio between the two satisfies neither.
      EXPECT_LT(ground(inShadow) * 10, ground(inSun) * 8) << "shadow mode " << static_cast<int>(c.mode);
      EXPECT_GT(render_->LastStats().shadowMapSize, 0);
    } else {
      EXPECT_GT(ground(inShadow) * 10, ground(inSun) * 9) << "no shadow without shadows";
      EXPECT_EQ(render_->LastStats().shadowMapSize, 0);
    }
  }
}

TEST_F(OffscreenRender, MirroredViewsNeedInvertedCulling) {
  // A one-sided green card faces the camera. A mirror in the plane x = 0 turns
  // the winding over: without inverted culling the card is culled.
  Load(SceneText(0, R"(,
    {"name": "Card", "position": [0, 1.5, -2], "rotation": [-90, 0, 0], "scale": [2, 2, 2], "components": [
      {"type": "MeshRenderer", "mesh": "Primitive/Quad", "materials": ["#20ff20"]}]})"));
  Camera* cam = engine_.FindObject("Camera")->GetComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  Draw();
  const Pixel plain = At(kW / 2, kH / 2);
  EXPECT_GT(plain.g, plain.r * 2) << "the card faces the camera";
  const Mat4 mirror = glm::scale(Mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f));
  // The mirror stands on the right of the product, so it reflects world points before the view
  // transforms them. The card is centred on x = 0 and therefore still falls on the middle pixel.
  cam->SetWorldToCameraMatrix(cam->WorldToCameraMatrix() * mirror);
  cam->invertCulling = false;
  Draw();
  const Pixel culled = At(kW / 2, kH / 2);
  cam->invertCulling = true;
  Draw();
  const Pixel drawn = At(kW / 2, kH / 2);
  EXPECT_GT(drawn.g, drawn.r * 2) << "the card, seen in the mirror";
  // With the card gone, the red box behind it shows in the middle, so green no longer dominates.
  EXPECT_FALSE(culled.g > culled.r * 2) << "seen from behind, so culled";
}

TEST_F(OffscreenRender, TargetsOfEveryFormatClearAndReadBack) {
  struct Case {
    RenderTextureFormat format;
    int expectRed;
  };
  for (const Case c : {Case{RenderTextureFormat::ARGB32, 128}, Case{RenderTextureFormat::ARGB2101010, 128},
                       Case{RenderTextureFormat::RHalf, 128}, Case{RenderTextureFormat::RGHalf, 128},
                       Case{RenderTextureFormat::RFloat, 128}, Case{RenderTextureFormat::Depth, 255}}) {
    RenderTextureDesc d;
    d.width = 8;
    d.height = 4;
    d.format = c.format;
    // Only the ARGB32 case has depth bits and mips, so the loop covers a target with these extras
    // as well as plain ones.
    d.depthBits = c.format == RenderTextureFormat::ARGB32 ? 24 : 0;
    d.autoGenerateMips = c.format == RenderTextureFormat::ARGB32;
    const RenderTexturePtr rt = RenderTexture::Create(d, "case");
    // Red at 0.5 reads back as about 0.5 * 255 = 127.5. The depth target takes no colour; its
    // cleared depth of 1, the far plane, reads back as 255.
    render::ClearRenderTarget(rt, true, true, Rgba{0.5f, 0.25f, 0.0f, 1.0f});
    std::vector<std::uint8_t> px;
    ASSERT_TRUE(render_->ReadPixels(rt, px)) << static_cast<int>(c.format);
    // ReadPixels gives four bytes a pixel whatever the format, even for targets with a single
    // channel.
    ASSERT_EQ(px.size(), 8u * 4u * 4u);
    EXPECT_NEAR(px[0], c.expectRed, 2) << "format " << static_cast<int>(c.format);
  }
}

TEST_F(OffscreenRender, CameraTargetsHooksAndFullScreenPasses) {
  Load(SceneText(0));
  Camera* cam = engine_.FindObject("Camera")->GetComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  RenderTextureDesc colorDesc;
  colorDesc.width = 64;
  colorDesc.height = 36;
  const RenderTexturePtr color = RenderTexture::Create(colorDesc, "Color");
  RenderTextureDesc depthDesc = colorDesc;
  depthDesc.format = RenderTextureFormat::Depth;
  depthDesc.filter = FilterMode::Point;
  const RenderTexturePtr depth = RenderTexture::Create(depthDesc, "Depth");
  RenderTextureDesc copyDesc = colorDesc;
  copyDesc.format = RenderTextureFormat::RFloat;
  const RenderTexturePtr depthCopy = RenderTexture::Create(copyDesc, "DepthCopy");
  // From here the camera draws into these two textures and no longer into the final image, which
  // the black picture further down depends on.
  cam->SetTargetBuffers(color, depth);
  auto hook = std::make_shared<CommandBuffer>();
  // The copy is taken after the sky, when the box is already in the depth buffer. Its RFloat
  // target makes the depth readable as the red channel.
  hook->CopyCameraDepth(depthCopy);
  cam->AddCommandBuffer(CameraEvent::AfterSky, hook);

  Draw();
  std::vector<std::uint8_t> px;
  ASSERT_TRUE(render_->ReadPixels(color, px));
  // Row 18, column 32 of the 64 by 36 picture, at four bytes a pixel: byte 4736.
  const std::size_t centre = (18u * 64u + 32u) * 4u;
  EXPECT_GT(px[centre], px[centre + 2] * 2) << "the box drew into the camera's target";
  ASSERT_TRUE(render_->ReadPixels(depthCopy, px));
  // Perspective depth crowds towards 1 as distance grows, so even a box a few units away can read
  // far above the middle of the range.
  EXPECT_LT(px[centre], 250) << "the box is nearer than the far plane";
  EXPECT_EQ(px[0], 255) << "the sky's corner is at the far plane";

  // The final image was not drawn by any camera, so it is black until the
  // colour target is shown on it, letterboxed.
  Draw();
  EXPECT_LT(At(kW / 2, kH / 2).Sum(), 10);
  // The request shows in the Draw that follows it, so the picture has to be drawn again before it
  // is sampled. 64:36 and 160:90 are the same shape, so no bars appear here.
  render::DrawScreenTexture(render::LetterboxRect(render_->ScreenSize(), 64.0f / 36.0f), color);
  Draw();
  const Pixel shown = At(kW / 2, kH / 2);
  EXPECT_GT(shown.r, shown.b * 2);

  // A full-screen pass copies with a tint.
  const RenderTexturePtr tinted = RenderTexture::Create(colorDesc, "Tinted");
  Material tint("Blit");
  // The tint multiplies the source, and cyan has no red: whatever red the box has, times 0, is 0.
  tint.SetColor("_Color", Rgba{0.0f, 1.0f, 1.0f, 1.0f});
  render::Blit(color, tinted, &tint);
  ASSERT_TRUE(render_->ReadPixels(tinted, px));
  EXPECT_EQ(px[centre], 0) << "red was tinted away";
}

// --- without a GPU -----------------------------------------------------------

class NullRender : public ::testing::Test {
 protected:
  // The extra cube stands at z = -20, behind the camera at z = -6. One step is enough for culling
  // to run, and the camera can be looked up only once the scene that contains it has loaded.
  void SetUp() override {
    render_ = static_cast<RenderSystem*>(engine_.AddSystem(RenderSystem::CreateNull(320, 180)));
    ASSERT_NE(engine_.Scenes().LoadFromText("Null", SceneText(2, R"(,
      {"name": "Behind", "position": [0, 1, -20], "components": [
        {"type": "MeshRenderer", "mesh": "Primitive/Cube"}]})")),
              nullptr);
    engine_.Step(1.0f / 60.0f);
    camera_ = engine_.FindObject("Camera")->GetComponent<Camera>();
  }
  Engine engine_;
  RenderSystem* render_ = nullptr;
  Camera* camera_ = nullptr;
};

TEST_F(NullRender, CamerasCullAndRenderersKnowWhetherTheyWereSeen) {
  auto* ahead = engine_.FindObject("Red")->GetComponent<MeshRenderer>();
  auto* behind = engine_.FindObject("Behind")->GetComponent<MeshRenderer>();
  EXPECT_FALSE(render_->HasGpu());
  EXPECT_TRUE(ahead->IsVisible());
  EXPECT_FALSE(behind->IsVisible());
  EXPECT_EQ(render_->LastStats().culled, 1);

  camera_->GetObject().SetActive(false);
  // Visibility is worked out again in each step, so the flag drops only after another step without
  // the camera.
  engine_.Step(1.0f / 60.0f);
  EXPECT_FALSE(ahead->IsVisible()) << "no camera drew it this frame";
}

TEST_F(NullRender, CameraRaysAndScreenPointsAgree) {
  // (160, 90) is the middle of the 320 by 180 screen, so this ray runs straight along +z.
  const Ray centre = camera_->ScreenPointToRay(Vec3(160.0f, 90.0f, 0.0f));
  EXPECT_NEAR(centre.direction.z, 1.0f, 1e-4f);
  // Rays start on the near plane, not at the camera itself.
  EXPECT_NEAR(centre.origin.z, -6.0f + camera_->nearClip, 1e-3f);
  for (const Vec3 world : {Vec3(0, 1.5f, 0), Vec3(2, 0, 5), Vec3(-3, 2, 1)}) {
    const Vec3 s = camera_->WorldToScreenPoint(world);
    // The z of a screen point carries its depth; without it the way back would give a whole ray of
    // candidates instead of one world point.
    const Vec3 back = camera_->ScreenToWorldPoint(s);
    EXPECT_NEAR(glm::length(back - world), 0.0f, 1e-3f);
    const Ray r = camera_->ScreenPointToRay(s);
    const Vec3 toWorld = glm::normalize(world - r.origin);
    // The dot product of two unit vectors reaches 1 only when they point the same way, so the ray
    // must pass through the world point.
    EXPECT_NEAR(glm::dot(toWorld, r.direction), 1.0f, 1e-5f);
  }
  // A point right of the camera lands right of the centre: the left-handed
  // world keeps +x to the right on screen.
  EXPECT_GT(camera_->WorldToScreenPoint(Vec3(1, 1.5f, 0)).x, 160.0f);
}

TEST_F(NullRender, ObliqueNearPlaneClipsAtTheGivenPlane) {
  // A water plane y = 0.5 in world space, as the clip plane in camera space.
  const Mat4 view = camera_->WorldToCameraMatrix();
  // With w = 0 the camera's position stays out of the direction; the point on the next line has w
  // = 1 and takes it in.
  const Vec3 n = glm::normalize(Vec3(view * Vec4(0, 1, 0, 0)));
  const Vec3 p = Vec3(view * Vec4(0, 0.5f, 3, 1));
  // A point x lies on the plane when dot(n, x) + d = 0, and d = -dot(n, p) makes that hold for p.
  // The normal points up, towards the side that is kept.
  const Vec4 plane(n, -glm::dot(n, p));
  const Mat4 oblique = camera_->CalculateObliqueMatrix(plane);
  for (const Vec3 world : {Vec3(0, 0.5f, 3), Vec3(1, 0.5f, 6)}) {
    const Vec4 clip = oblique * view * Vec4(world, 1.0f);
    EXPECT_NEAR(clip.z / clip.w, -1.0f, 1e-3f) << "points on the plane sit on the near plane";
  }
  // One point lies a unit above the plane and the other a unit below it, at the same z. After the
  // division by w, OpenGL clips what falls below -1.
  const Vec4 above = oblique * view * Vec4(0, 1.5f, 5, 1);
  const Vec4 below = oblique * view * Vec4(0, -0.5f, 5, 1);
  EXPECT_GT(above.z / above.w, -1.0f);
  EXPECT_LT(below.z / below.w, -1.0f) << "what lies under the water is clipped";
}

TEST(RenderData, LetterboxKeepsTheImageShape) {
  struct Case {
    Vec2i screen;
    PixelRect expect;
  };
  // 2400 by 1080 is too wide: 1080 * 16 / 9 = 1920 leaves (2400 - 1920) / 2 = 240 at each side.
  // 2048 by 1536 is too tall: 2048 * 9 / 16 = 1152 leaves 192 above and below.
  for (const Case c : {Case{{2400, 1080}, {240, 0, 1920, 1080}}, Case{{2048, 1536}, {0, 192, 2048, 1152}},
                       Case{{1920, 1080}, {0, 0, 1920, 1080}}}) {
    const PixelRect r = render::LetterboxRect(c.screen, 16.0f / 9.0f);
    EXPECT_NEAR(r.x, c.expect.x, 0.5f);
    EXPECT_NEAR(r.y, c.expect.y, 0.5f);
    EXPECT_NEAR(r.width, c.expect.width, 0.5f);
    EXPECT_NEAR(r.height, c.expect.height, 0.5f);
  }
}

TEST(RenderData, MaterialAssetsParseAndReportTheirFaults) {
  Material m;
  // Properties appear as a bare number, a bare list for a colour, and objects that name their type
  // as int, floats or vectors. The error text may be null when only the result matters.
  ASSERT_TRUE(Material::Parse(R"({"queue": 3000,
      "passes": [{"shader": "Unlit", "blend": "alpha", "zwrite": false}, {"shader": "Blit", "cull": "off"}],
      "properties": {"_Color": [1, 0.5, 0, 1], "_Power": 2.5, "blurAmount": {"int": 4},
                     "weight": {"floats": [0.5, 0.25]}, "offset": {"vectors": [[1, 2, 3, 4]]}}})",
                              m, nullptr));
  EXPECT_TRUE(m.IsTransparent());
  ASSERT_EQ(m.PassCount(), 2);
  EXPECT_EQ(m.Pass(0).state.blend, BlendMode::Alpha);
  EXPECT_FALSE(m.Pass(0).state.zWrite);
  EXPECT_EQ(m.Pass(1).state.cull, CullMode::Off);
  EXPECT_EQ(m.GetColor("_Color").g, 0.5f);
  EXPECT_EQ(m.GetFloat("_Power"), 2.5f);
  EXPECT_EQ(m.GetInt("blurAmount"), 4);
  EXPECT_EQ(m.GetFloatArray("weight"), (std::vector<float>{0.5f, 0.25f}));
  EXPECT_EQ(m.GetVectorArray("offset").at(0).w, 4.0f);

  struct Broken {
    const char* text;
    const char* mentions;
  };
  // The message has to point at the culprit, with nested ones given as a path such as n.int.
  // 3000000000 is past the int limit of 2147483647, 1e39 is past the largest float of about
  // 3.4e38, and 4294967296 is 2 to the power 32, which would turn into 0 if cut to 32 bits.
  for (const Broken b : {Broken{R"({"passes": []})", "passes"}, Broken{R"({"shader": "Lit", "colour": 1})", "colour"},
                         Broken{R"({"passes": [{"shader": "Lit", "blend": "glow"}]})", "blend"},
                         Broken{R"({"shader": "Lit", "properties": {"_C": [1]}})", "_C"},
                         Broken{R"({"shader": "Lit", "properties": {"w": {"floats": ["a"]}}})", "floats"},
                         Broken{R"({"queue": "late", "shader": "Lit"})", "queue"},
                         // Numbers past what the shader's types hold, and lists past the limit.
                         Broken{R"({"queue": 4294967296, "shader": "Lit"})", "queue: expected a whole number from 0 to"},
                         Broken{R"({"queue": -1, "shader": "Lit"})", "queue: expected a whole number from 0 to"},
                         Broken{R"({"shader": "Lit", "properties": {"_Power": 1e39}})", "_Power: expected a number within the float range"},
                         Broken{R"({"shader": "Lit", "properties": {"_Color": [1, 1e39, 0]}})", "_Color"},
                         Broken{R"({"shader": "Lit", "properties": {"n": {"int": 3000000000}}})", "n.int"},
                         Broken{R"({"shader": "Lit", "properties": {"w": {"floats": [1e39]}}})", "w.floats"},
                         Broken{R"({"shader": "Lit", "properties": {"v": {"vectors": [[1, 2, 1e39, 4]]}}})", "v.vectors"},
                         Broken{R"({"shader": "Lit", "passes": [{"shader": "Lit", "offset": [1e39, 0]}]})", "passes"}}) {
    Material x;
    std::string why;
    EXPECT_FALSE(Material::Parse(b.text, x, &why)) << b.text;
    EXPECT_NE(why.find(b.mentions), std::string::npos) << why;
  }
  std::string longList = R"({"shader": "Lit", "properties": {"w": {"floats": [0)";
  // The text already holds one 0, so the loop brings the list to 65 numbers, one past the limit.
  for (std::size_t i = 0; i < Material::kMaxArrayLength; ++i) longList += ",0";
  std::string why;
  EXPECT_FALSE(Material::Parse(longList + "]}}}", m, &why));
  EXPECT_NE(why.find("w.floats: expected a list of at most 64 numbers"), std::string::npos) << why;
}

TEST(RenderData, RenderersGetTheirOwnMaterialCopies) {
  Engine engine;
  Object* o = engine.CreateObject("Thing");
  auto* a = o->AddComponent<MeshRenderer>();
  auto* b = engine.CreateObject("Other")->AddComponent<MeshRenderer>();
  a->materials = {"#336699"};
  b->materials = {"#336699"};
  EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial()) << "one asset, shared";
  // Setting a colour through a renderer changes a copy that belongs to it and leaves the shared
  // asset alone.
  a->SetColor(Rgba{1, 0, 0, 0.5f});
  EXPECT_NE(a->material(), b->sharedMaterial());
  EXPECT_EQ(a->GetColor(), (Rgba{1, 0, 0, 0.5f}));
  // Hex 99 is 153, and 153 / 255 = 0.6.
  EXPECT_NEAR(b->GetColor().b, 0.6f, 0.01f) << "the other renderer keeps the asset's colour";
  // The same setter reached through the ColorTarget interface has to change the renderer's own
  // copy too.
  ColorTarget* target = a;
  target->SetColor(Rgba{0, 1, 0, 1});
  EXPECT_EQ(a->material()->GetColor("_Color"), (Rgba{0, 1, 0, 1}));
  a->SetSharedMaterial(Material::Load("Unlit"));
  EXPECT_EQ(a->DrawnMaterial(0), Material::Load("Unlit")) << "a new shared material drops the copy";
}

TEST(RenderData, MeshDataIsCheckedAndMadeFlat) {
  MeshData d;
  meshgen::AddBox(d, Vec3(0.0f), Vec3(2.0f), Rgba{});
  std::string why;
  ASSERT_TRUE(d.Validate(&why)) << why;
  // Six faces of two triangles with three indices each.
  EXPECT_EQ(d.indices.size(), 36u);
  for (std::size_t t = 0; t < d.indices.size(); t += 3) {
    // Every face's normal points away from the box's centre.
    const Vec3 c = (d.positions[d.indices[t]] + d.positions[d.indices[t + 1]] + d.positions[d.indices[t + 2]]) / 3.0f;
    // The box is centred on the origin, so a triangle's midpoint is itself a vector pointing
    // outwards, and a positive dot product means the normal agrees with it.
    EXPECT_GT(glm::dot(d.normals[d.indices[t]], c), 0.0f);
  }
  const Bounds bounds = d.ComputeBounds();
  // Extents are half sizes, so a side of 2 gives 1.
  EXPECT_EQ(bounds.extents, Vec3(1.0f));

  MeshData welded;
  welded.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}};
  welded.indices = {0, 1, 3, 0, 3, 2};
  meshgen::MakeFlat(welded);
  // The two triangles share corners 0 and 3. Made flat, each triangle gets three vertices of its
  // own, so four become six.
  EXPECT_EQ(welded.positions.size(), 6u);
  EXPECT_NEAR(welded.normals[0].y, 1.0f, 1e-5f) << "clockwise from above faces up";

  MeshData bad = welded;
  // Three indices are added so that the count stays a multiple of three and only the range is at
  // fault: with six positions, the last valid index is 5.
  bad.indices.push_back(99);
  bad.indices.push_back(0);
  bad.indices.push_back(1);
  EXPECT_FALSE(bad.Validate(&why));
  EXPECT_NE(why.find("99"), std::string::npos);
}

}  // namespace
}  // namespace pasture
