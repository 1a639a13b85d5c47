// Sound in a running stage: a frame in which gameplay asks for a handful of
// cues and a sheep cry, the frame's starts go out, and the mixer renders one
// 60-fps frame of output, on a loopback output with every cue channel of the
// SoundManager prefab's size. Counts heap allocations per frame after warm-up.
#include "AllocationCounter.h"

#include "core/SoundManager.h"
#include "platform/audio/Audio.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/scene/Object.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace pasture {
namespace {

constexpr int kRate = 44100;
constexpr int kFrameSamples = kRate / 60;

void BM_SoundFrameWithCues(benchmark::State& state) {
  Engine engine;
  AddStandardSystems(engine);
  AudioSystem* audio = engine.GetSystem<AudioSystem>();
  audio->SetOutput(AudioOutput::Loopback, kRate, 2);
  SoundManager* manager = nullptr;
  engine.CreateTree("SoundManager", [&](Object& root) {
    manager = root.AddComponent<SoundManager>();
    manager->sourceSE.resize(24);
    const char* clips[] = {"Cancel", "Catch", "Count", "Dead", "Decide", "DogBark", "DogCalled", "Dogcry",
                           "DogStep", "DogStep_Water", "Eat", "EnemyStep", "Explosion", "MoveGimmick", "SetPath",
                           "Swipe", "TrollAlert", "GoodResult", "Window", "Clear", "Sheep", "Sheep2", "Sheep3",
                           "Sheep4"};
    for (int i = 0; i < 24; ++i) {
      auto* s = engine.CreateObject(clips[i], nullptr, &root)->AddComponent<AudioSource>();
      s->SetClip(clips[i]);
      manager->sourceSE[static_cast<std::size_t>(i)] = s;
    }
    auto* bgm = engine.CreateObject("BGM", nullptr, &root)->AddComponent<AudioSource>();
    bgm->SetClip("StageLoop");
    bgm->SetLoop(true);
    manager->sourceBGM = bgm;
  });

  std::vector<float> out(static_cast<std::size_t>(kFrameSamples) * 2);
  const SEName cues[] = {SEName::DogStep, SEName::DogStep_Water, SEName::EnemyStep, SEName::SetPath};
  auto frame = [&](int n) {
    manager->PlaySE(cues[n % 4], 0.9f, 1.1f);
    manager->PlaySE(SEName::DogBark);
    if (n % 10 == 0) manager->PlaySERandomSheep();
    engine.Step(1.0f / 60.0f);
    audio->RenderLoopback(out.data(), kFrameSamples);
  };
  for (int i = 0; i < 120; ++i) frame(i);  // warm-up: the music is running
  const auto before = bench::AllocationCount();
  int n = 0;
  for (auto _ : state) {
    frame(n++);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["allocs"] = static_cast<double>(bench::AllocationCount() - before) /
                             static_cast<double>(state.iterations());
}
BENCHMARK(BM_SoundFrameWithCues)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pasture
