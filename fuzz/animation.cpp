// Animation controllers and their keyframe clips (assets/animation/): parsing,
// and every curve of a controller that parsed, sampled across its clip.
#include "FuzzInput.h"
#include "platform/animation/Animation.h"
#include "platform/animation/internal/ControllerAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pasture;
  log::SetEchoEnabled(false);
  std::string error;
  const auto controller = ParseAnimatorController("Fuzz", fuzz::Text(data, size), &error);
  if (!controller) return 0;
  for (const animation_detail::LayerDef& layer : controller->layers) {
    for (const animation_detail::StateDef& state : layer.states) {
      if (!state.keyframes) continue;
      for (const animation_detail::Curve& curve : state.keyframes->curves) {
        for (int k = 0; k <= 8; ++k) (void)animation_detail::SampleCurve(curve, state.keyframes->length * k / 8.0f);
      }
    }
  }
  return 0;
}
