// JSON for scenes, prefabs, settings and records, with keys kept in the order
// they were written. The one header through which the game reaches the JSON
// library. Its value type is part of the engine's interface: the game builds
// and reads records and run summaries as `Json`, so the build links the
// library to platform PUBLIC and every layer above may use this header.
#pragma once

#include "platform/files/Limits.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace pasture {

using Json = nlohmann::ordered_json;

/// Parses `text`; on failure returns false and puts the reason in `error`:
/// the line and column of a syntax error, or the limit passed (the text's
/// size, limits::kMaxJsonDepth, kMaxJsonElements, kMaxJsonMembers or
/// kMaxJsonStringBytes) and the path of the value past it
/// ("at objects[3].components[0].heights").
/// Never throws.
bool ParseJson(std::string_view text, Json& out, std::string* error);

/// The value as text (`indent` < 0: compact, as a record is stored). Never
/// throws: a string that is not UTF-8 (a raw byte quoted in a message about
/// a damaged file, say) is written with U+FFFD in place of each bad byte.
std::string DumpJson(const Json& value, int indent = -1);

/// A short description of a value's kind for messages ("a number", "a string").
const char* JsonKind(const Json& value);

}  // namespace pasture
