// Materials (assets/materials/): passes, render state and shader properties.
#include "FuzzInput.h"
#include "platform/render/Material.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pasture::Material material;
  std::string error;
  (void)pasture::Material::Parse(pasture::fuzz::Text(data, size), material, &error);
  return 0;
}
