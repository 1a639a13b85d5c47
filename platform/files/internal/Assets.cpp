#include "platform/files/Assets.h"

#include "platform/files/Files.h"
#include "platform/files/Limits.h"

#include <filesystem>
#include <mutex>

namespace pasture::assets {
namespace {

std::mutex g_mutex;  // the scene loader reads on a worker thread

// A folder of the program's own data, found from where the program is:
// beside it (a build folder, an unpacked archive), or in
// PREFIX/share/pasture/ for PREFIX/bin/pasture (an installed game, which
// must not depend on the tree it was built from). `probe` is what the
// folder must hold to count.
std::string FromProgram(const char* name, const char* probe, const char* builtIn) {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const auto dir = exe.parent_path();
    for (const auto& candidate : {dir / name, dir.parent_path() / "share" / "pasture" / name}) {
      if (std::filesystem::is_directory(candidate / probe, ec)) return candidate.string();
    }
  }
  return std::string(builtIn);
}

std::string& RootStorage() {
  static std::string root = FromProgram("assets", "scenes", PASTURE_ASSET_DIR);
  return root;
}

std::string& GeneratedStorage() {
  static std::string root = FromProgram("generated", ".", PASTURE_GENERATED_DIR);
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
