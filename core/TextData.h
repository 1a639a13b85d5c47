// One localised text with the font and size to draw it with, and the reading
// of a text resource: one entry per line, "font index<TAB>font size<TAB>text".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pasture {

struct TextData {
  /// Index into the text manager's font table.
  int fontIndex = 0;
  /// Points.
  int fontSize = 32;
  /// UTF-8, as the resource gives it.
  std::string text;

  template <class V>
  void Fields(V& v) {
    v("fontIndex", fontIndex);
    v("fontSize", fontSize);
    v("text", text);
  }
};

/// Splits `_text` at every line feed into entries (entry number = line
/// number from 0; a leading UTF-8 byte-order mark is dropped). Fields after
/// the third are ignored; the text is taken unchanged, a carriage return
/// included. A line that is not a full entry (fewer than three fields, a font
/// index or size that is not a whole number, text that is not UTF-8; also the
/// empty line after a final line feed) becomes an empty new entry and adds
/// one message naming `_resourceName` and the line to `_errors`.
std::vector<TextData> ParseTextResource(std::string_view _text, std::string_view _resourceName,
                                        std::vector<std::string>& _errors);

}  // namespace pasture
