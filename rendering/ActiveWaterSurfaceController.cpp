/*
 * Runs a water surface whose ripples are simulated on the GPU. Actors report themselves through
 * PutinWater; Update turns the reports into quads, which a private orthographic camera draws into
 * an input texture. A simulation pass combines that texture with the previous wave state and
 * writes the next one, the two state textures trading roles at each step. The surface material
 * then reads both states to shape and light a flat grid. Start has to build the textures, camera,
 * grid and materials first, and Update does nothing unless all three materials were found.
 */
#include "rendering/ActiveWaterSurfaceController.h"

#include "core/SystemManager.h"
#include "platform/files/Limits.h"
#include "platform/files/Log.h"
#include "platform/render/Render.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "rendering/WaterLevel.h"
#include "rendering/WaterPropertyIds.h"
#include "rendering/WaterSurfaceManager.h"
#include "rendering/WaterSurfaceParams.h"

#include <algorithm>
#include <glm/glm.hpp>

namespace pasture {

PASTURE_REGISTER_COMPONENT(ActiveWaterSurfaceController);

namespace {
// Never culled: the quads are placed in the input camera's own little world.
constexpr float kInputBoundsSide = 100000000.0f;
}  // namespace

// Only the upper limit is a fault; a negative capacity passes here and becomes 0 in OnLoaded.
void ActiveWaterSurfaceController::CheckFields(std::vector<std::string>& _faults) const {
  if (inputCapacity > limits::kMaxWaveInputs) {
    _faults.push_back("field \"inputCapacity\": at most " + std::to_string(limits::kMaxWaveInputs) +
                      " actors a frame, got " + std::to_string(inputCapacity));
  }
}

// The material entries carry names, not materials: Start loads each name whose material is not
// already set.
void ActiveWaterSurfaceController::Fields(FieldVisitor& v) {
  v("mat_GenerateWave", generateWaveName);
  v("inputCapacity", inputCapacity);
  v("meshResolution", meshResolution);
  v("mat_WaveSimulation", waveSimulationName);
  v("mat_WaterSurface", waterSurfaceName);
  v("hightDisplacement", hightDisplacement);
  v("normalDisplacement", normalDisplacement);
  v("surfaceScrollVector", surfaceScrollVector);
  v("metalic", metalic);
  v("roughness", roughness);
  v("fresnelReflectionRate", fresnelReflectionRate);
  v("normalMargeRate", normalMargeRate);
  v("transparentLength", transparentLength);
  v("reflectionBlendRate", reflectionBlendRate);
  v("deepWaterColor", deepWaterColor);
  v("shallowWaterColor", shallowWaterColor);
  v("modelForBake", modelForBake);
  v("frontIndex", frontIndex);
  v("currentRTIndex", currentRTIndex);
  v("prevRTIndex", prevRTIndex);
}

void ActiveWaterSurfaceController::OnLoaded() {
  // Actors may wade in before the first frame; the lists never grow later.
  inputCapacity = std::max(0, inputCapacity);
  // Start calls this method again, which is harmless: reserving what is already reserved does
  // nothing.
  list_InputInfo.reserve(static_cast<std::size_t>(inputCapacity));
  for (int k = 0; k < 2; ++k) {
    // One input makes a quad of four vertices and six indices, so a capacity of 10 reserves 40 and
    // 60.
    vertice[static_cast<std::size_t>(k)].reserve(static_cast<std::size_t>(inputCapacity) * 4);
    indice[static_cast<std::size_t>(k)].reserve(static_cast<std::size_t>(inputCapacity) * 6);
  }
}

// A flat square from -1 to 1 in x and z, which the object's scale stretches to size. At least two
// vertices a side are kept, so the division by n - 1 is never by zero. A resolution of 3 gives 9
// vertices at -1, 0 and 1 and 24 indices.
MeshData ActiveWaterSurfaceController::BuildSurfaceGrid(int _resolution) {
  const int n = std::max(2, _resolution);
  const float last = static_cast<float>(n - 1);
  MeshData d;
  const auto count = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
  d.positions.reserve(count);
  d.normals.reserve(count);
  d.uvs.reserve(count);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const float u = static_cast<float>(j) / last;
      const float w = static_cast<float>(i) / last;
      d.positions.emplace_back(2.0f * u - 1.0f, 0.0f, 2.0f * w - 1.0f);
      d.uvs.emplace_back(u, w);
      d.normals.emplace_back(0.0f, 1.0f, 0.0f);
    }
  }
  d.indices.reserve(static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(n - 1) * 6);
  const auto at = [n](int row, int column) { return static_cast<std::uint32_t>(row * n + column); };
  for (int k = 0; k < n - 1; ++k) {
    for (int m = 0; m < n - 1; ++m) {
      const std::uint32_t a = at(k, m);
      const std::uint32_t b = at(k, m + 1);
      const std::uint32_t c = at(k + 1, m);
      const std::uint32_t e = at(k + 1, m + 1);
      // Both triangles wind so that their normals point up, along +y. For n = 3 the first cell has
      // corners 0, 1, 3 and 4 and gives 0, 3, 1 and 3, 4, 1.
      d.indices.insert(d.indices.end(), {a, c, b, c, e, b});
    }
  }
  return d;
}

// Square, one texel per grid vertex, so meshResolution must be final before the call. The clear
// matters because the first step reads a state that no pass has written yet.
RenderTexturePtr ActiveWaterSurfaceController::CreateStateTarget(RenderTextureFormat _format,
                                                                 const std::string& _name) const {
  RenderTextureDesc desc;
  desc.width = meshResolution;
  desc.height = meshResolution;
  desc.depthBits = 0;
  desc.format = _format;
  desc.filter = FilterMode::Bilinear;
  desc.wrap = WrapMode::Repeat;
  desc.autoGenerateMips = false;
  RenderTexturePtr target = RenderTexture::Create(desc, _name);
  render::ClearRenderTarget(target, true, false, Rgba{0, 0, 0, 0});
  return target;
}

// The order matters: the resolution is settled first, because the textures, the grid and the
// stride are all sized by it.
void ActiveWaterSurfaceController::Start() {
  Object& self = GetObject();
  if (!mat_WaterSurface && !waterSurfaceName.empty()) {
    // Our own shared instance: the level's settings below must not reach
    // another scene's water through the loaded asset.
    if (MaterialPtr asset = Material::Load(waterSurfaceName)) mat_WaterSurface = asset->Clone();
  }
  if (!mat_GenerateWave && !generateWaveName.empty()) mat_GenerateWave = Material::Load(generateWaveName);
  if (!mat_WaveSimulation && !waveSimulationName.empty()) mat_WaveSimulation = Material::Load(waveSimulationName);

  // 1. The cheaper levels run a coarser simulation, which damps and spreads
  //    its waves differently per step.
  meshResolution = std::clamp(meshResolution, 2, 4096);
  const bool reduced = water_level::Reduced();
  if (reduced) {
    // Halving rounds down, so 255 becomes 127; the lower bound keeps a grid of 2 from shrinking to
    // 1.
    meshResolution = std::max(2, meshResolution / 2);
    if (mat_WaterSurface) {
      mat_WaterSurface->SetFloat(water_ids::Attenuation(), 0.995f);
      mat_WaterSurface->SetFloat(water_ids::SpreadSpeedLogic(), 0.002f);
    }
  }
  // 2.
  if (Object* bake = modelForBake.Get()) bake->SetActive(false);
  // 3. and 4.
  OnLoaded();
  meshInput = std::make_shared<Mesh>("Input");
  meshInput->dynamic = true;
  meshInput->SetBounds({Vec3(0.0f), Vec3(kInputBoundsSide * 0.5f)});
  // 5.
  RT_GenerateWave = CreateStateTarget(RenderTextureFormat::RHalf, "WaterInput");
  // 6. The input camera sees +-x scale by +-z scale world units about the
  //    world origin, where the quads are drawn in the surface's own frame.
  const Vec3 scale = self.LocalScale();
  // A mirrored surface has a negative scale, hence the absolute value, and the floor keeps the
  // aspect division from zero. A scale of 8 in x and 4 in z gives a half height of 4 and an aspect
  // of 2, so the view spans +-8 by +-4.
  const float halfZ = std::max(std::fabs(scale.z), 1e-4f);
  const float halfX = std::max(std::fabs(scale.x), 1e-4f);
  Object* cameraObject = Engine::Current().CreateObject("WaterInputCamera", self.GetScene(), &self);
  cameraObject->SetPosition(Vec3(0.0f));
  cameraObject->SetRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
  Camera* camera = cameraObject->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = halfZ;
  camera->SetAspect(halfX / halfZ);
  // The quads carry their velocity as z, and renderUpdate clamps it to -1..1, so this depth range
  // holds them all. Widening the clamp means widening this too.
  camera->nearClip = -1.0f;
  camera->farClip = 1.0f;
  camera->cullingMask = 1u << kInputLayer;
  camera->clearFlags = CameraClear::SolidColor;
  // Zero means no push, so texels outside the quads leave the waves alone.
  camera->backgroundColor = Rgba{0, 0, 0, 0};
  camera->depth = -5.0f;
  camera->renderShadows = false;
  // The wave state lives across frames, so its input is drawn on every frame.
  camera->drawOnCulledFrames = true;
  camera->SetTargetTexture(RT_GenerateWave);
  cameraForDrawInput = camera;
  // 7.
  RT_WaveSimulation[0] = CreateStateTarget(RenderTextureFormat::RGHalf, "WaterSimlation0");
  // Two states, because a pass cannot read the texture it is writing; Update alternates between
  // them.
  RT_WaveSimulation[1] = CreateStateTarget(RenderTextureFormat::RGHalf, "WaterSimlation1");
  // 8.
  auto grid = std::make_shared<Mesh>("WaterSurface", BuildSurfaceGrid(meshResolution));
  MeshRenderer* renderer = self.GetComponent<MeshRenderer>();
  if (renderer == nullptr) renderer = self.AddComponent<MeshRenderer>();
  renderer->SetMesh(grid);
  if (mat_WaterSurface) renderer->SetSharedMaterial(mat_WaterSurface);
  renderer->castShadows = false;
  renderer->receiveShadows = false;
  // 9.
  if (mat_WaveSimulation) {
    // Cloned before the first write, so that this surface's textures and stride do not reach
    // others using the same loaded material.
    mat_WaveSimulation = mat_WaveSimulation->Clone();
    // The width of one texel in texture coordinates: 1/256 for a resolution of 256.
    const float stride = 1.0f / static_cast<float>(meshResolution);
    mat_WaveSimulation->SetVector(water_ids::Stride(), Vec4(stride, stride, 0.0f, 0.0f));
    mat_WaveSimulation->SetTexture(water_ids::InputTexture(), RT_GenerateWave);
    // The surface shader does not step the waves; the level's damping and
    // spread belong to the pass that does.
    if (reduced) {
      mat_WaveSimulation->SetFloat(water_ids::Attenuation(), 0.995f);
      mat_WaveSimulation->SetFloat(water_ids::SpreadSpeedLogic(), 0.002f);
    }
  }
  ready = mat_WaterSurface && mat_GenerateWave && mat_WaveSimulation;
  if (!ready) log::Error("ActiveWaterSurfaceController on " + self.Name() + ": a water material is missing");
}

// Inputs beyond the capacity are dropped without notice. The list empties when renderUpdate runs,
// so the capacity counts per unpaused frame.
void ActiveWaterSurfaceController::PutinWater(Vec3 _position, float _velocity, float _size) {
  if (static_cast<int>(list_InputInfo.size()) >= inputCapacity) return;
  const Object& self = GetObject();
  // The surface's own axes, in world units (not divided by its scale).
  const Vec3 offset = _position - self.Position();
  const Quat rotation = self.Rotation();
  InputInfo info;
  // The dot products undo the surface's rotation, and info.y holds the distance along its z axis.
  // An unrotated surface at (10, 0, 5) turns the position (12, 1, 4) into x = 2, y = -1; the
  // height is ignored.
  info.x = glm::dot(offset, quat::Rotate(rotation, Vec3(1.0f, 0.0f, 0.0f)));
  info.y = glm::dot(offset, quat::Rotate(rotation, Vec3(0.0f, 0.0f, 1.0f)));
  info.velocity = _velocity;
  info.size = _size;
  list_InputInfo.push_back(info);
}

// Appends one square per input, with the size as half its side: centre (2, -1) and size 0.5 cover
// 1.5 to 2.5 by -1.5 to -0.5.
void ActiveWaterSurfaceController::renderUpdate(int _front) {
  auto& verts = vertice[static_cast<std::size_t>(_front & 1)];
  auto& tris = indice[static_cast<std::size_t>(_front & 1)];
  for (const InputInfo& p : list_InputInfo) {
    const float v = std::clamp(p.velocity, -1.0f, 1.0f);
    const float s = p.size;
    verts.emplace_back(p.x - s, p.y - s, v);
    verts.emplace_back(p.x + s, p.y - s, v);
    verts.emplace_back(p.x - s, p.y + s, v);
    verts.emplace_back(p.x + s, p.y + s, v);
    const auto n = static_cast<std::uint32_t>(verts.size());
    // Counted back from the end, since the four corners were just added: the first quad gives 0,
    // 1, 2 and 2, 1, 3.
    tris.insert(tris.end(), {n - 4, n - 3, n - 2, n - 2, n - 3, n - 1});
  }
  list_InputInfo.clear();
}

void ActiveWaterSurfaceController::render(int _front) {
  auto& verts = vertice[static_cast<std::size_t>(_front & 1)];
  auto& tris = indice[static_cast<std::size_t>(_front & 1)];
  if (verts.empty()) return;
  if (meshInput && mat_GenerateWave) {
    MeshData& d = meshInput->Edit();
    d.positions.assign(verts.begin(), verts.end());
    d.indices.assign(tris.begin(), tris.end());
    // Only positions and indices carry data here, so the other arrays are emptied rather than left
    // at a length that does not match.
    d.normals.clear();
    d.colors.clear();
    d.uvs.clear();
    d.subMeshes.clear();
    meshInput->Touch();
    // The identity matrix, because the quads are already in the frame the input camera looks at.
    render::DrawMesh(meshInput, Mat4(1.0f), mat_GenerateWave, kInputLayer, cameraForDrawInput.Get());
  }
  // Emptied even when nothing could be drawn, so quads never pile up; clearing keeps the reserved
  // memory.
  verts.clear();
  tris.clear();
}

// Feeds the inputs, flips the indices, steps the simulation, and only then hands the new state to
// the surface material.
void ActiveWaterSurfaceController::Update() {
  if (!ready) return;
  Renderer* renderer = GetObject().GetComponent<Renderer>();
  if (renderer == nullptr) return;
  const MaterialPtr own = renderer->material();
  Material& m = *own;
  // 1.
  if (SystemManager::Instance != nullptr && SystemManager::Instance->pauseIngame) {
    // A pause takes no step: the indices and both wave states stay as they are, and inputs already
    // listed wait for the next unpaused frame.
    Still(m);
    return;
  }
  // 2. to 4.
  renderUpdate(frontIndex);
  render(frontIndex);
  // The newest state becomes the source and the other one the target. With currentRTIndex 0, this
  // step reads texture 0 and writes 1; the next reads 1 and writes 0.
  const int r = currentRTIndex;
  frontIndex = 1 - frontIndex;
  currentRTIndex = 1 - r;
  prevRTIndex = r;
  // 5.
  mat_WaveSimulation->SetTexture(water_ids::PrevTexture(), RT_WaveSimulation[static_cast<std::size_t>(r)]);
  render::Blit(RT_GenerateWave, RT_WaveSimulation[static_cast<std::size_t>(currentRTIndex)],
               mat_WaveSimulation.get(), 0);
  // 6.
  const float stride = 1.0f / static_cast<float>(meshResolution);
  ApplyLook(m);
  m.SetFloat(water_ids::NormalMargeRate(), normalMargeRate);
  // The surface gets the state before this step here and the one just written as DispTexture
  // below; both rely on the indices flipped above.
  m.SetTexture(water_ids::PrevTexture(), RT_WaveSimulation[static_cast<std::size_t>(prevRTIndex)]);
  m.SetVector(water_ids::Stride(), Vec4(stride, stride, 0.0f, 0.0f));
  m.SetTexture(water_ids::DispTexture(), RT_WaveSimulation[static_cast<std::size_t>(currentRTIndex)]);
}

}  // namespace pasture
