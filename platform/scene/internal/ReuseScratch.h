// Scratch of the engine's reusable copies: a template's declared field values
// in visiting order, and the pairs of template objects and their copies, kept
// with their room so that handing out a kept copy allocates nothing.
#pragma once

#include "platform/scene/Fields.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace pasture {

class Object;

/// One declared field as read from the template.
struct RecordedField {
  enum class Kind { Plain, String, Object, Component, Array };
  Kind kind = Kind::Plain;
  alignas(16) unsigned char bytes[32] = {};  // Plain values, handles
  const std::string* text = nullptr;         // String: the template's own member
  std::size_t size = 0;                      // Array length
};

struct ReuseScratch {
  std::vector<RecordedField> fields;
  std::vector<std::pair<const Object*, Object*>> map;  // template object -> copy
};

}  // namespace pasture
