#include "platform/files/Assets.h"

#include "platform/files/Files.h"
#include "platform/files/Limits.h"

#include <filesystem>
#include <mutex>

namespace pasture::assets {
namespace {

std::mutex g_mutex;  // the scene loader reads on a worker thread

std::string& RootStorage() {
  static std::string root = [] {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
      const auto beside = exe.parent_path() / "assets";
      if (std::filesystem::is_directory(beside / "scenes", ec)) return beside.string();
    }
    return std::string(PASTURE_ASSET_DIR);
  }();
  return root;
}

std::string& GeneratedStorage() {
  static std::string root = [] {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
      const auto beside = exe.parent_path() / "generated";
      if (std::filesystem::is_directory(beside, ec)) return beside.string();
    }
    return std::string(PASTURE_GENERATED_DIR);
  }();
  return root;
}

}  // namespace

const std::string& GeneratedRoot() {
  std::lock_guard lock(g_mutex);
  return GeneratedStorage();
}

void SetGeneratedRoot(std::string root) {
  std::lock_guard lock(g_mutex);
  GeneratedStorage() = std::move(root);
}

std::string GeneratedPath(std::string_view relative) {
  std::lock_guard lock(g_mutex);
  std::string p = GeneratedStorage();
  p += '/';
  p += relative;
  return p;
}

const std::string& Root() {
  std::lock_guard lock(g_mutex);
  return RootStorage();
}

void SetRoot(std::string root) {
  std::lock_guard lock(g_mutex);
  RootStorage() = std::move(root);
}

std::string Path(std::string_view relative) {
  std::lock_guard lock(g_mutex);
  std::string p = RootStorage();
  p += '/';
  p += relative;
  return p;
}

bool ReadFile(const std::string& path, std::string& out, std::string* error) {
  std::vector<std::uint8_t> bytes;
  if (!files::ReadBytes(path, bytes, error, limits::kMaxDataFileBytes)) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace pasture::assets
