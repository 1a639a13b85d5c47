// Where the game's data lives, and reading it.
#pragma once

#include <string>
#include <string_view>

namespace pasture::assets {

/// The assets folder: the one beside the executable when there is one, else
/// the source tree's (development builds).
const std::string& Root();
/// Points the game at another assets folder (tests with fixtures).
void SetRoot(std::string root);

/// `Root()/relative`.
std::string Path(std::string_view relative);

/// What the build makes from recipes (synthesised sounds, cut fonts): the
/// "generated" folder beside the executable when there is one, else the
/// build tree's.
const std::string& GeneratedRoot();
void SetGeneratedRoot(std::string root);
/// `GeneratedRoot()/relative`.
std::string GeneratedPath(std::string_view relative);

/// Reads a whole data file; on failure returns false with the reason in
/// `error`. A file of more than limits::kMaxDataFileBytes, or anything but a
/// regular file, is refused before any of it is read.
bool ReadFile(const std::string& path, std::string& out, std::string* error);

}  // namespace pasture::assets
