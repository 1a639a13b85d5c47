// Where scene code reads the scene's graphics level (0 richest to 4
// cheapest). The frame clock, SystemManager, holds the level and is its
// source; a scene without a clock has none, and readers then use level 0.
#pragma once

namespace pasture {

class GraphicLevelSource {
 public:
  virtual ~GraphicLevelSource() = default;
  virtual int GraphicLevel() const = 0;

  /// The scene's clock; null without one.
  static inline const GraphicLevelSource* Instance = nullptr;

  /// The live source's level, or 0 without one.
  static int Current() { return Instance != nullptr ? Instance->GraphicLevel() : 0; }
};

}  // namespace pasture
