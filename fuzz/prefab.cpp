// Prefab files (assets/prefabs/): the input is the prefab "Fuzz" beside the
// real ones, instanced twice by a scene (the second one placed, and with an
// instance of it as an extra child), so that its parts, its nested prefabs
// and its ids in several scopes all get read.
#include "SceneHarness.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string file = (pasture::fuzz::ScratchAssets() / "prefabs" / "Fuzz.json").string();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  pasture::fuzz::RunScene(R"({"objects": [
    {"prefab": "Fuzz", "id": "a"},
    {"prefab": "Fuzz", "id": "b", "position": [3, 0, 3], "children": [{"prefab": "Fuzz", "id": "c"}]}
  ]})");
  return 0;
}
