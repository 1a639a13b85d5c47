// The save record: every setting and all progress of the game, in the order
// of the keys of the save file.
#pragma once

#include "platform/files/Json.h"

#include <array>

namespace pasture {

struct SaveData {
  static constexpr int kStageCount = 12;
  /// Graphics levels 0 (richest) .. kGraphicLevelMax (plainest).
  static constexpr int kGraphicLevelMax = 4;
  /// Languages the game has texts for; languageIndex is below this.
  static constexpr int kLanguageCount = 5;
  /// Volumes are tenths: 0 .. kVolumeMax, sounding at value x 0.1.
  static constexpr int kVolumeMax = 10;
  /// The most sheep a stage counts (three digits on every screen).
  static constexpr int kHighScoreMax = 999;

  int graphicLevel = 1;
  int languageIndex = 0;
  int volumeSE = 7;
  int volumeBGM = 7;
  /// The title has measured the frame rate once and set graphicLevel.
  bool measuredLevel = false;
  bool completeTutorial = false;
  /// Per stage index (stage number - 1): entered at least once.
  std::array<bool, kStageCount> playStage{};
  std::array<bool, kStageCount> clearStage{};
  /// Per stage index: the best count of sheep in any run that reached the goal.
  std::array<int, kStageCount> highScoreStage{};

  /// Resets the progress of every stage; settings and the two flags stay.
  void Clear();

  /// The record with every key, in the file's order.
  Json ToJson() const;
  /// The record as the save file holds it: compact JSON, keys in order.
  std::string ToCompactJson() const { return DumpJson(ToJson()); }
  /// A stored record read over `_base`: keys in any order; a key that is
  /// missing or of the wrong kind keeps the base's value, arrays of another
  /// length are cut or filled from the base to 12, numbers are clamped to the
  /// ranges above. Keys the record does not know are ignored.
  static SaveData FromJson(const Json& _stored, const SaveData& _base);

  bool operator==(const SaveData&) const = default;

  template <class V>
  void Fields(V& v) {
    v("graphicLevel", graphicLevel);
    v("languageIndex", languageIndex);
    v("volumeSE", volumeSE);
    v("volumeBGM", volumeBGM);
    v("measuredLevel", measuredLevel);
    v("completeTutorial", completeTutorial);
    v("playStage", playStage);
    v("clearStage", clearStage);
    v("highScoreStage", highScoreStage);
  }
};

}  // namespace pasture
