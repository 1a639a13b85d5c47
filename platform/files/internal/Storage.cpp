/*
 * Works out the data folder anew on each call, from the override or else the environment, then
 * creates it and returns its path. A failure to create it is only logged, so callers get the path
 * regardless.
 */
#include "platform/files/Storage.h"

#include "platform/files/Log.h"

#include <cstdlib>
#include <filesystem>

namespace pasture::storage {
namespace {
std::string g_override;

std::string DefaultPath() {
  // The XDG data home, as desktop programs keep their users' data.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    return std::string(xdg) + "/pasture";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::string(home) + "/.local/share/pasture";
  }
  // Relative, so it depends on the working directory.
  return ".pasture";
}
}  // namespace

std::string PersistentDataPath() {
  // Setting an empty override brings the default back.
  std::string path = g_override.empty() ? DefaultPath() : g_override;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) log::Errorf("data folder %s: %s", path.c_str(), ec.message().c_str());
  return path;
}

void SetPersistentDataPath(std::string path) { g_override = std::move(path); }

}  // namespace pasture::storage
