// Text resources: the tab-separated line format of each language's texts.
#include "FuzzInput.h"
#include "core/TextData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> errors;
  const std::vector<pasture::TextData> entries =
      pasture::ParseTextResource(pasture::fuzz::Text(data, size), "fuzz.txt", errors);
  // Every entry the parser kept is one the labels may draw.
  for (const pasture::TextData& e : entries) {
    if (e.fontSize < 0 || e.fontIndex < 0) __builtin_trap();
  }
  return 0;
}
