// The player's persistent data folder (settings and progress).
#pragma once

#include <string>

namespace pasture::storage {

/// The per-user data folder of the game, without a trailing slash. Created on
/// first use. A folder set by SetPersistentDataPath wins.
std::string PersistentDataPath();
/// Points the game at another data folder (pasture-lab --data-dir, tests).
void SetPersistentDataPath(std::string path);

}  // namespace pasture::storage
