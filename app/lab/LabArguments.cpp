/*
 * Turns command-line text into checked values and a bad argument into a one-line reason. Next and
 * Value move the same index, so a value once taken is not met again as an option.
 */
#include "app/lab/LabArguments.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace pasture::lab {

bool ParseNumber(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // An empty string leaves end at the start, "5s" leaves it on the s, and "inf" parses but is not
  // finite.
  return end != s.c_str() && *end == '\0' && std::isfinite(out);
}

bool ParseWhole(const std::string& s, std::uint64_t& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ArgumentReader::Value(std::string& out) {
  if (at_ + 1 >= args_.size()) return Refuse(Current() + " needs a value");
  out = args_[++at_];
  return true;
}

bool ArgumentReader::Seed(std::uint64_t& out) {
  std::string v;
  if (!Value(v)) return false;
  // Value has moved on to the number, so Current() no longer names the option.
  if (!ParseWhole(v, out)) return Refuse("--seed takes a whole number of 0 or more");
  return true;
}

bool ArgumentReader::SceneOrRefuse(std::string& scene) {
  const std::string& a = Current();
  if (!a.empty() && a[0] == '-') return Refuse("unknown option " + a);
  if (!scene.empty()) return Refuse("one scene only (got " + scene + " and " + a + ")");
  scene = a;
  return true;
}

bool ArgumentReader::Refuse(std::string why) {
  error_ = std::move(why);
  return false;
}

void UseHeadlessDrivers() {
  // The 1 replaces a setting already in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("ALSOFT_DRIVERS", "null", 1);
}

}  // namespace pasture::lab
