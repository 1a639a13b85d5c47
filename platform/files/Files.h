// Files of the player's data: whole-file reads, writes that never leave a
// half-written file behind, and setting a file aside under a free name.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace pasture::files {

/// True when something (a file or a folder) has this name.
bool Exists(const std::string& path);

/// Creates the folder and any missing parents; true when it exists afterwards.
[[nodiscard]] bool CreateFolders(const std::string& path, std::string* error);

/// Reads the whole file, exactly its length in bytes. Anything but a regular
/// file (a FIFO, a device, a folder) is refused at once, never waited on; so
/// is a file of more than `maxBytes`, before any of it is read (`tooLarge`,
/// when given, then says so).
[[nodiscard]] bool ReadBytes(const std::string& path, std::vector<std::uint8_t>& out, std::string* error,
                             std::size_t maxBytes = SIZE_MAX, bool* tooLarge = nullptr);

/// Replaces `path` with `bytes`: they go to a temporary file in the same
/// folder, which is flushed to disk and then renamed over `path`. A failure
/// at any point (a full disk, a crash) leaves the old file as it was and
/// removes the temporary file. The folder must exist. A symbolic link is
/// followed (its target is replaced, as reading follows it); a path that
/// holds anything but a regular file (a device, a FIFO, a folder) or a link
/// to nothing is refused and left as it is.
[[nodiscard]] bool WriteReplacing(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error);

/// Removes what killed replacements of `path` left behind: WriteReplacing's
/// temporary files, beside the file it would replace (a link's target, as it
/// follows the link). Only regular files with exactly its temporary names
/// (the file's name, ".tmp-" and six letters or digits) go; nothing else in
/// the folder is touched. Returns how many went; `error` receives the first
/// failure, and the rest are still tried.
int RemoveReplacingLeftovers(const std::string& path, std::string* error);

/// Writes `bytes` to `path` in place (creating or truncating it), for output
/// the user names, such as a picture: every failure, a full device included,
/// is reported rather than leaving a short file behind as if written.
[[nodiscard]] bool WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error);

/// Renames `path` to `path` + `suffix` + "-N" with the smallest N from 1 that
/// names nothing yet, so that nothing set aside earlier is overwritten.
/// `newPath` receives the name it now has.
[[nodiscard]] bool MoveAside(const std::string& path, const std::string& suffix, std::string& newPath,
                             std::string* error);

/// Tests only: called in WriteReplacing after the temporary file is written
/// and flushed and before the rename; returning false makes the write fail
/// there, as a crash or a full disk would. An empty function removes it.
void SetBeforeRenameFault(std::function<bool()> fault);

}  // namespace pasture::files
