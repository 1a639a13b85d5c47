#include "platform/files/Json.h"

#include <vector>

namespace pasture {

namespace {

// Thrown from the parser's call-back to stop a value past a limit before any
// more of it is kept.
struct PastLimit {
  std::string what;
};

// Where the parser is, kept by the call-back so that a value past a limit
// can be named by its path ("objects[3].components[0].heights").
class LimitWatch {
 public:
  bool Event(int depth, Json::parse_event_t event, const Json& parsed) {
    using E = Json::parse_event_t;
    switch (event) {
      case E::object_start:
      case E::array_start:
        if (depth >= limits::kMaxJsonDepth) {
          Stop("arrays and objects nest deeper than " + std::to_string(limits::kMaxJsonDepth) + " levels");
        }
        Element();
        frames_.push_back({event == E::array_start, 0, {}});
        break;
      case E::object_end:
      case E::array_end:
        if (!frames_.empty()) frames_.pop_back();
        break;
      case E::key: {
        const std::string& key = parsed.get_ref<const std::string&>();
        if (key.size() > limits::kMaxJsonStringBytes) Stop(Here() + ": a key of more than " + Bytes());
        if (!frames_.empty()) frames_.back().key = key;
        Element();
        break;
      }
      case E::value:
        // A member's value was counted with its key.
        if (!frames_.empty() && frames_.back().array) Element();
        if (parsed.is_string() && parsed.get_ref<const std::string&>().size() > limits::kMaxJsonStringBytes) {
          Stop(Inside() + ": a string of more than " + Bytes());
        }
        break;
    }
    return true;
  }

 private:
  struct Frame {
    bool array;
    std::size_t count;
    std::string key;  // objects: the member being read
  };

  static std::string Bytes() { return std::to_string(limits::kMaxJsonStringBytes) + " bytes"; }

  [[noreturn]] static void Stop(std::string what) { throw PastLimit{std::move(what)}; }

  // One more element of the innermost array or member of the innermost object.
  void Element() {
    if (frames_.empty()) return;
    Frame& f = frames_.back();
    const std::size_t most = f.array ? limits::kMaxJsonElements : limits::kMaxJsonMembers;
    if (++f.count > most) {
      Stop(Here() + (f.array ? ": an array of more than " : ": an object of more than ") + std::to_string(most) +
           (f.array ? " elements" : " members"));
    }
  }

  // The path of the innermost array or object.
  std::string Here() const { return Path(frames_.size()); }
  // The path of the element being read inside it.
  std::string Inside() const { return Path(frames_.size() + 1); }

  std::string Path(std::size_t levels) const {
    std::string path;
    for (std::size_t i = 1; i < levels && i <= frames_.size(); ++i) {
      const Frame& parent = frames_[i - 1];
      if (parent.array) {
        path += '[';
        path += std::to_string(parent.count == 0 ? 0 : parent.count - 1);
        path += ']';
      } else {
        if (!path.empty()) path += '.';
        path += parent.key;
      }
    }
    if (path.empty()) return "at the top level";
    path.insert(0, "at ");
    return path;
  }

  std::vector<Frame> frames_;
};

}  // namespace

bool ParseJson(std::string_view text, Json& out, std::string* error) {
  auto fail = [&](std::string why) {
    if (error != nullptr) *error = std::move(why);
    out = Json();
    return false;
  };
  if (text.size() > limits::kMaxDataFileBytes) {
    return fail("the text is " + std::to_string(text.size()) + " bytes, more than the " +
                std::to_string(limits::kMaxDataFileBytes) + " a data file may hold");
  }
  // No JSON text holds a raw NUL; the parser would take one as the end of
  // the input and pass over whatever follows it.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    return fail("a NUL byte at offset " + std::to_string(nul));
  }
  try {
    LimitWatch watch;
    const Json::parser_callback_t limit = [&watch](int depth, Json::parse_event_t event, Json& parsed) {
      return watch.Event(depth, event, parsed);
    };
    out = Json::parse(text.begin(), text.end(), limit);
    return true;
  } catch (const PastLimit& past) {
    return fail(past.what);
  } catch (const nlohmann::json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
    const std::string what = e.what();
    const auto pos = what.find("] ");
    return fail(pos != std::string::npos ? what.substr(pos + 2) : what);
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
