// Scene files (assets/scenes/): reading, flattening with prefabs, every
// component's fields, and the first frames of what loaded.
#include "SceneHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pasture::fuzz::RunScene(pasture::fuzz::Text(data, size));
  return 0;
}
