/*
 * Writes the ground, obstacles, shepherd, dogs and flock as scene text, loads it into an engine
 * and keeps the shepherd supplied with points to walk to. Object heights and loop points both come
 * from the one ground LoopGround holds, so what the text places stands on the surface it
 * describes. LoopStageText comes first, its result goes to the LoopStage constructor, and Frame
 * then drives the engine a step at a time.
 */
#include "LoopStage.h"

#include "BenchStage.h"

#include "herding/PathManager.h"
#include "herding/ShephardController.h"
#include "platform/files/Log.h"
#include "platform/scene/EngineSystems.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"

#include <cmath>
#include <memory>

namespace pasture::bench {

// Built on the first call and kept until the program ends, so the reference stays good.
const Geometry& LoopGround() {
  static const std::unique_ptr<Geometry> g = StageGround(kLoopHalfStage, 1.2f, 5);
  return *g;
}

Vec3 OnLoopGround(float x, float z) { return {x, LoopGround().HeightAt(x, z), z}; }

// The remainder lets a counter keep growing: 0 and 12 both give angle 0, at x = 55, z = 0.
Vec3 LoopPoint(int i) {
  const float a = 6.2831853f * static_cast<float>(i % kLoopPoints) / kLoopPoints;
  return OnLoopGround(kLoopRadius * std::cos(a), kLoopRadius * std::sin(a));
}

std::string LoopStageText(int _sheep, std::string_view _extraObjects) {
  const Geometry& g = LoopGround();
  std::string text = "{\"objects\": [\n";
  text += GroundObject(g);
  // Fences and rocks inside and outside the loop, away from its line.
  text += Box("FenceN", OnLoopGround(0, 20), {40.0f, 3.0f, 1.0f}, 0.0f);
  text += Box("FenceS", OnLoopGround(0, -20), {40.0f, 3.0f, 1.0f}, 0.0f);
  text += Box("WallOut", OnLoopGround(-85, 0), {1.0f, 3.0f, 60.0f}, 10.0f);
  for (int i = 0; i < 16; ++i) {
    // The half step puts the first rock at 11.25 degrees; radii 35 and 80 keep rock centres 20 and
    // 25 units off the loop's line.
    const float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / 16.0f;
    const float r = i % 2 == 0 ? 35.0f : 80.0f;
    text += Box("Rock" + std::to_string(i), OnLoopGround(r * std::cos(a), r * std::sin(a)), {2.5f, 3.0f, 2.0f},
                37.0f * static_cast<float>(i));
  }
  const Vec3 start = LoopPoint(0);
  text += R"(
    {"id": "folder", "name": "Folder"},
    {"name": "Clock", "components": [{"type": "SystemManager", "pathFolder": "folder"}]},
    {"name": "Flock", "components": [{"type": "SheepManager", "activeTimeLength": {"min": 0.5, "max": 2},
      "waitTimeLength": {"min": 0.5, "max": 1.5}, "followingDist": {"min": 1.8, "max": 10},
      "offsetFromParent": {"min": 1.1, "max": 1.6}}]},
    {"name": "Shephard", "layer": 11, "position": )";
  text.append(At(start)).append(R"(, "rotation": [0, 0, 0], "components": [
      {"type": "NavMeshAgent", "updatePosition": false}, {"type": "ShephardController", "pathTempleteCount": 40}]},
    {"id": "d0", "name": "Dog0", "layer": 9, "position": )");
  text.append(At(start + Vec3{3, 0, -2})).append(R"(, "components": [
      {"type": "NavMeshAgent", "updatePosition": false}, {"type": "DogController"}]},
    {"id": "d1", "name": "Dog1", "layer": 9, "position": )");
  text.append(At(start + Vec3{-3, 0, -2})).append(R"(, "components": [
      {"type": "NavMeshAgent", "updatePosition": false}, {"type": "DogController"}]},
    {"name": "Dogs", "components": [{"type": "DogManager", "dogList": ["d0", "d1"],
      "activeTimeLength": {"min": 1, "max": 2}, "waitTimeLength": {"min": 1, "max": 3},
      "followingDist": {"min": 2, "max": 8}, "timeToBarking": {"min": 0.2, "max": 1}}]})");
  // Rounding the root up fits any count: ten sheep give side 4 and rows of 4, 4 and 2, with sheep
  // 5 at x = 51, z = -1. With no sheep the side is 0, but the loop dividing by it never runs.
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(_sheep))));
  for (int i = 0; i < _sheep; ++i) {
    const float x = start.x - 3.0f - static_cast<float>(i / side);
    const float z = start.z + static_cast<float>(i % side) - 0.5f * static_cast<float>(side);
    // The comma leads each sheep, so the list stays well formed with none.
    text.append(R"(,
    {"name": "Sheep", "layer": 12, "position": )");
    text.append(At(OnLoopGround(x, z))).append(R"(, "components": [
      {"type": "NavMeshAgent", "updatePosition": false}, {"type": "SheepController"}]})");
  }
  text += _extraObjects;
  text += "\n  ]}";
  return text;
}

LoopStage::LoopStage(const std::string& _name, const std::string& _text, int _warmUpFrames) {
  log::SetEchoLevel(log::Level::Error);
  AddStandardSystems(engine);
  // Frame dereferences shephard, so callers must check it for null after a failed load.
  if (engine.Scenes().LoadFromText(_name, _text) == nullptr) return;
  engine.Step(kLoopFrame);
  shephard = engine.FindObject("Shephard")->GetComponent<ShephardController>();
  for (int i = 0; i < _warmUpFrames; ++i) Frame();
}

void LoopStage::Frame() {
  // Queuing only when empty starts each stretch where the shepherd stands; next begins at 1
  // because he is placed on point 0.
  if (shephard->pathManager->pathes.empty()) {
    shephard->pathManager->AddPath(shephard->Position(), LoopPoint(next++), 0.5f, 0.0f, PathPriority::Ordered, false,
                                   true, false);
  }
  engine.Step(kLoopFrame);
}

}  // namespace pasture::bench
