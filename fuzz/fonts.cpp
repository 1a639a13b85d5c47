// The font table (assets/fonts/Fonts.json): the fonts, their sources and the
// languages each serves.
#include "FuzzInput.h"
#include "platform/text/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pasture::text::FontTable table;
  std::string error;
  (void)pasture::text::FontTable::Parse(pasture::fuzz::Text(data, size), table, &error);
  return 0;
}
