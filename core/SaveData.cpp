/*
 * Writes the save record as JSON and reads it back tolerantly. Reading starts from a copy of a
 * base record, and small helpers overwrite a field only when its stored value has the right kind,
 * so one bad entry does not spoil the others. The key strings must match between ToJson and
 * FromJson: a key spelt differently in one of them would silently come back as the base value.
 */
#include "core/SaveData.h"

#include <algorithm>
#include <cmath>

namespace pasture {
namespace {

const Json* Member(const Json& o, const char* key) {
  const auto it = o.find(key);
  return it == o.end() ? nullptr : &*it;
}

void ReadInt(const Json& o, const char* key, int low, int high, int& value) {
  const Json* v = Member(o, key);
  if (v == nullptr || !v->is_number()) return;
  const double d = v->get<double>();
  if (!std::isfinite(d)) return;
  // Clamped while still a double, because casting a value beyond the int range is undefined. With
  // bounds 0 to 10, 12.4 rounds to 12 and becomes 10, and -3 becomes 0.
  value = static_cast<int>(std::clamp(std::round(d), static_cast<double>(low), static_cast<double>(high)));
}

void ReadBool(const Json& o, const char* key, bool& value) {
  const Json* v = Member(o, key);
  if (v != nullptr && v->is_boolean()) value = v->get<bool>();
}

template <class T, std::size_t N, class Read>
void ReadArray(const Json& o, const char* key, std::array<T, N>& values, Read read) {
  const Json* v = Member(o, key);
  if (v == nullptr || !v->is_array()) return;
  // Three stored entries set slots 0 to 2 and leave the rest at the base; of 15 entries for 12
  // slots the last three are ignored.
  const std::size_t n = std::min(v->size(), N);
  for (std::size_t i = 0; i < n; ++i) read((*v)[i], values[i]);
}

}  // namespace

void SaveData::Clear() {
  playStage.fill(false);
  clearStage.fill(false);
  highScoreStage.fill(0);
}

Json SaveData::ToJson() const {
  Json j = Json::object();
  j["graphicLevel"] = graphicLevel;
  j["languageIndex"] = languageIndex;
  j["volumeSE"] = volumeSE;
  j["volumeBGM"] = volumeBGM;
  j["measuredLevel"] = measuredLevel;
  j["completeTutorial"] = completeTutorial;
  j["playStage"] = playStage;
  j["clearStage"] = clearStage;
  j["highScoreStage"] = highScoreStage;
  return j;
}

SaveData SaveData::FromJson(const Json& _stored, const SaveData& _base) {
  SaveData r = _base;
  if (!_stored.is_object()) return r;
  ReadInt(_stored, "graphicLevel", 0, kGraphicLevelMax, r.graphicLevel);
  ReadInt(_stored, "languageIndex", 0, kLanguageCount - 1, r.languageIndex);
  ReadInt(_stored, "volumeSE", 0, kVolumeMax, r.volumeSE);
  ReadInt(_stored, "volumeBGM", 0, kVolumeMax, r.volumeBGM);
  ReadBool(_stored, "measuredLevel", r.measuredLevel);
  ReadBool(_stored, "completeTutorial", r.completeTutorial);
  auto flag = [](const Json& e, bool& b) {
    if (e.is_boolean()) b = e.get<bool>();
  };
  ReadArray(_stored, "playStage", r.playStage, flag);
  ReadArray(_stored, "clearStage", r.clearStage, flag);
  ReadArray(_stored, "highScoreStage", r.highScoreStage, [](const Json& e, int& score) {
    if (!e.is_number()) return;
    const double d = e.get<double>();
    if (std::isfinite(d)) score = static_cast<int>(std::clamp(std::round(d), 0.0, static_cast<double>(kHighScoreMax)));
  });
  return r;
}

}  // namespace pasture
