// The game's command line: `pasture [SCENE] [--record FILE]`, `--help` and
// `--version`.
#pragma once

#include <string>
#include <vector>

namespace pasture::desktop {

struct GameOptions {
  /// The scene the game starts at; the boot scene, as a player starts it.
  std::string scene = "Boot";
  /// Writes the session's input here when the game ends ("": no).
  std::string record;
  bool help = false;
  bool version = false;
};

/// False with a one-line reason for arguments it does not take.
bool ParseGameArguments(const std::vector<std::string>& args, GameOptions& out, std::string& error);

/// What `pasture --help` prints.
std::string GameUsage();
/// What `pasture --version` prints: the version, and where the game found
/// its assets.
std::string VersionText();

}  // namespace pasture::desktop
