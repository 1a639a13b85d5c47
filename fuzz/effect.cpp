// Effect definitions (assets/effects/): parsing, and the curves and gradients
// of a definition that parsed, sampled over a particle's life.
#include "FuzzInput.h"
#include "platform/particles/ParticleSystem.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pasture::particles;
  Effect effect;
  std::string error;
  if (!ParseEffect(pasture::fuzz::Text(data, size), effect, &error)) return 0;
  for (const Emitter& e : effect.emitters) {
    for (float t = 0.0f; t <= 1.0f; t += 0.125f) {
      (void)e.sizeOverLifetime.Evaluate(t);
      (void)e.colorOverLifetime.Evaluate(t);
    }
  }
  (void)effect.TotalParticles();
  return 0;
}
