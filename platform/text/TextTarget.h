// What a text label offers to the code that fills it with localised text.
// The user-interface label implements it; the game finds it on the label's
// object and never needs the label's own header.
#pragma once

#include <string>

namespace pasture {

class TextTarget {
 public:
  virtual ~TextTarget() = default;

  /// Shows `utf8` as given (no markup, no escapes) at `fontSize` points in
  /// the font asset `font` (a path under the generated or assets folder as
  /// the text table names it; empty: keep the label's current font).
  /// `fontIndex` is the entry's index into that table, for labels that pick
  /// a face by number.
  virtual void SetText(const std::string& utf8, int fontIndex, int fontSize, const std::string& font) = 0;
};

}  // namespace pasture
