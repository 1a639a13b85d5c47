#include "platform/files/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace pasture::files {
namespace {

std::function<bool()> g_beforeRename;

// WriteReplacing's temporary files: the file's own name, this, and six
// characters that mkstemp picks from letters and digits.
constexpr const char* kTemporaryInfix = ".tmp-";
constexpr std::size_t kTemporaryTail = 6;

bool IsTemporaryOf(const std::string& name, const std::string& file) {
  const std::string stem = file + kTemporaryInfix;
  if (name.size() != stem.size() + kTemporaryTail || name.compare(0, stem.size(), stem) != 0) return false;
  for (std::size_t i = stem.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

bool Fail(std::string* error, const std::string& what, int err) {
  if (error != nullptr) *error = what + ": " + std::strerror(err);
  return false;
}

// Writes every byte, through short writes and interruptions; 0, or the
// error that stopped it.
int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The rename is only on disk once the folder's entry is; without this a power
// cut right after a save could bring back the old file.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool CreateFolders(const std::string& path, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) {
    if (error != nullptr) *error = "cannot create folder " + path + ": " + ec.message();
    return false;
  }
  if (!std::filesystem::is_directory(path, ec)) {
    if (error != nullptr) *error = path + " is not a folder";
    return false;
  }
  return true;
}

bool ReadBytes(const std::string& path, std::vector<std::uint8_t>& out, std::string* error, std::size_t maxBytes,
               bool* tooLarge) {
  if (tooLarge != nullptr) *tooLarge = false;
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Fail(error, "cannot open " + path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return Fail(error, "cannot read " + path, err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (error != nullptr) *error = "cannot read " + path + ": not a regular file";
    return false;
  }
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    ::close(fd);
    if (tooLarge != nullptr) *tooLarge = true;
    if (error != nullptr) {
      *error = path + " is " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) +
               " it may hold";
    }
    return false;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : EIO;
      ::close(fd);
      return Fail(error, "cannot read " + path, err);
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  out = std::move(bytes);
  return true;
}

bool WriteReplacing(const std::string& requested, std::span<const std::uint8_t> bytes, std::string* error) {
  // A symbolic link is followed, as the reader follows it: its target is
  // what gets replaced. Anything but a regular file (a device, a FIFO, a
  // folder) is left alone: renaming over it would destroy it.
  std::string path = requested;
  struct stat st {};
  if (::lstat(requested.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      std::error_code ec;
      const std::filesystem::path target = std::filesystem::canonical(requested, ec);
      if (ec) {
        if (error != nullptr) *error = requested + " is a link to nothing that exists; left as it is";
        return false;
      }
      path = target.string();
      if (::stat(path.c_str(), &st) != 0) return Fail(error, "cannot look at " + path, errno);
    }
    if (!S_ISREG(st.st_mode)) {
      if (error != nullptr) *error = path + " is not a regular file; left as it is";
      return false;
    }
  }
  std::string temp = path + kTemporaryInfix + std::string(kTemporaryTail, 'X');
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return Fail(error, "cannot create a temporary file beside " + path, errno);
  auto abandon = [&](const std::string& what, int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    return Fail(error, what, err);
  };
  if (const int err = WriteAll(fd, bytes); err != 0) return abandon("cannot write " + temp, err);
  if (::fsync(fd) != 0) return abandon("cannot flush " + temp, errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return Fail(error, "cannot close " + temp, err);
  }
  if (g_beforeRename && !g_beforeRename()) {
    ::unlink(temp.c_str());
    if (error != nullptr) *error = "interrupted before " + temp + " replaced " + path;
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return Fail(error, "cannot rename " + temp + " to " + path, err);
  }
  SyncFolder(FolderOf(path));
  return true;
}

int RemoveReplacingLeftovers(const std::string& requested, std::string* error) {
  // Where WriteReplacing puts them: beside a link's target, else beside the
  // path itself (also when nothing is there yet: a first save was killed).
  std::string path = requested;
  struct stat st {};
  if (::lstat(requested.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::canonical(requested, ec);
    if (!ec) path = target.string();
  }
  const std::string folder = FolderOf(path);
  const std::string file = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) {
    // No folder, no leftovers.
    if (ec != std::errc::no_such_file_or_directory && error != nullptr) {
      *error = "cannot look into " + folder + ": " + ec.message();
    }
    return 0;
  }
  int removed = 0;
  bool failed = false;
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsTemporaryOf(name, file)) continue;
    const std::string leftover = folder + "/" + name;
    // mkstemp makes regular files only: a link or a folder of that name is
    // somebody else's.
    if (::lstat(leftover.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(leftover.c_str()) == 0) {
      ++removed;
    } else if (!failed) {
      failed = true;
      Fail(error, "cannot remove " + leftover, errno);
    }
  }
  return removed;
}

bool WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(error, "cannot open " + path, errno);
  if (const int err = WriteAll(fd, bytes); err != 0) {
    ::close(fd);
    return Fail(error, "cannot write " + path, err);
  }
  if (::close(fd) != 0) return Fail(error, "cannot close " + path, errno);
  return true;
}

bool MoveAside(const std::string& path, const std::string& suffix, std::string& newPath, std::string* error) {
  for (int n = 1; n < 1000; ++n) {
    std::string candidate = path + suffix + "-" + std::to_string(n);
    if (Exists(candidate)) continue;
    // link() fails instead of replacing when the name was taken meanwhile;
    // file systems without hard links get a plain rename.
    if (::link(path.c_str(), candidate.c_str()) != 0) {
      if (errno == EEXIST) continue;
      if (::rename(path.c_str(), candidate.c_str()) != 0) return Fail(error, "cannot set " + path + " aside", errno);
    } else if (::unlink(path.c_str()) != 0) {
      const int err = errno;
      ::unlink(candidate.c_str());
      return Fail(error, "cannot set " + path + " aside", err);
    }
    newPath = std::move(candidate);
    return true;
  }
  if (error != nullptr) *error = "no free name to set " + path + " aside";
  return false;
}

void SetBeforeRenameFault(std::function<bool()> fault) { g_beforeRename = std::move(fault); }

}  // namespace pasture::files
