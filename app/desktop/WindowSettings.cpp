/*
 * Keeps the window's size, place and fullscreen state in a JSON file between runs. Reading checks
 * the file's size, parses it and checks each number, and hands over either all the settings or the
 * defaults. Writing leaves the place out when there is none, and reading takes the missing keys to
 * mean just that.
 */
#include "app/desktop/WindowSettings.h"

#include "platform/files/Files.h"
#include "platform/files/Json.h"
#include "platform/files/Limits.h"

#include <sys/stat.h>

namespace pasture::desktop {
namespace {

// A missing key and a wrong type give the same message; `out` changes only on success.
bool ReadInt(const Json& j, const char* key, int min, int max, int& out, std::string& why) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) {
    why = std::string("\"") + key + "\" is not a whole number";
    return false;
  }
  // Read as 64 bits, so that a number too large for an int is refused by the range and not cut
  // down into it.
  const auto v = it->get<std::int64_t>();
  if (v < min || v > max) {
    why = std::string("\"") + key + "\" is " + std::to_string(v) + ", outside " + std::to_string(min) + ".." +
          std::to_string(max);
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

// Fills `s` field by field, so a failure can leave it half set.
bool Parse(const std::vector<std::uint8_t>& bytes, WindowSettings& s, std::string& why) {
  Json j;
  if (!ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), j, &why)) return false;
  if (!j.is_object()) {
    why = "not a JSON object";
    return false;
  }
  const int far = limits::kMaxScreenPixels;
  if (!ReadInt(j, "width", kMinWindowSide, far, s.width, why) ||
      !ReadInt(j, "height", kMinWindowSide, far, s.height, why)) {
    return false;
  }
  const auto full = j.find("fullscreen");
  if (full == j.end() || !full->is_boolean()) {
    why = "\"fullscreen\" is not true or false";
    return false;
  }
  s.fullscreen = full->get<bool>();
  // The place is optional: a window never moved has none.
  if (j.contains("x") || j.contains("y")) {
    // Either key asks for both: a file with "x" alone is refused.
    if (!ReadInt(j, "x", -far, far, s.x, why) || !ReadInt(j, "y", -far, far, s.y, why)) return false;
    s.placed = true;
  }
  return true;
}

}  // namespace

std::string WindowSettingsFile(const std::string& folder) { return folder + "/window.json"; }

bool ReadWindowSettings(const std::string& path, WindowSettings& out, std::string& warning) {
  out = WindowSettings{};
  if (!files::Exists(path)) return true;
  const std::string where = "window settings " + path + ": ";
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > limits::kMaxSettingsBytes) {
    warning = where + "larger than " + std::to_string(limits::kMaxSettingsBytes) + " bytes; using the defaults";
    return false;
  }
  std::vector<std::uint8_t> bytes;
  std::string why;
  // Parse works on this copy, so a file that fails halfway leaves `out` at its defaults.
  WindowSettings read;
  const bool readable = files::ReadBytes(path, bytes, &why);
  if (readable && bytes.size() > static_cast<std::size_t>(limits::kMaxSettingsBytes)) {
    why = "larger than " + std::to_string(limits::kMaxSettingsBytes) + " bytes";  // grew since the check
  } else if (readable && Parse(bytes, read, why)) {
    out = read;
    return true;
  }
  // Also reached by a file that has grown past the limit; the fallback text covers a read that
  // fails without a reason.
  warning = where + (why.empty() ? std::string("cannot be read") : why) + "; using the defaults";
  return false;
}

bool WriteWindowSettings(const std::string& path, const WindowSettings& s, std::string& error) {
  Json j = Json::object();
  j["width"] = s.width;
  j["height"] = s.height;
  // Writing 0, 0 for a window without a place would make the next read set `placed`.
  if (s.placed) {
    j["x"] = s.x;
    j["y"] = s.y;
  }
  j["fullscreen"] = s.fullscreen;
  const std::string text = DumpJson(j, 2) + "\n";
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  std::string why;
  if (!files::WriteReplacing(path, std::span<const std::uint8_t>(data, text.size()), &why)) {
    error = "window settings " + path + ": " + why;
    return false;
  }
  return true;
}

}  // namespace pasture::desktop
