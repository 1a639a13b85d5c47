#include "platform/files/Json.h"

namespace pasture {

namespace {

// Thrown from the parser's call-back to stop a value that nests too deep
// before any of it is kept.
struct TooDeep {};

}  // namespace

bool ParseJson(std::string_view text, Json& out, std::string* error) {
  try {
    const Json::parser_callback_t limit = [](int depth, Json::parse_event_t event, Json&) {
      if (depth >= limits::kMaxJsonDepth &&
          (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start)) {
        throw TooDeep{};
      }
      return true;
    };
    out = Json::parse(text.begin(), text.end(), limit);
    return true;
  } catch (const TooDeep&) {
    if (error != nullptr) *error = "arrays and objects nest deeper than " + std::to_string(limits::kMaxJsonDepth) + " levels";
    out = Json();
    return false;
  } catch (const nlohmann::json::exception& e) {
    if (error != nullptr) {
      // "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
      const std::string what = e.what();
      const auto pos = what.find("] ");
      *error = pos != std::string::npos ? what.substr(pos + 2) : what;
    }
    out = Json();
    return false;
  }
}

std::string DumpJson(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

const char* JsonKind(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "an unknown value";
  }
}

}  // namespace pasture
