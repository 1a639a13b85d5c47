// Where the game's window was and how large, and whether it was fullscreen,
// kept between runs in a small file of its own in the player's data folder,
// beside the save folder (the save record's format is fixed and has no room
// for it). A missing file gives the defaults quietly; a damaged one, or one
// with numbers out of range, gives one warning and the defaults.
#pragma once

#include <string>

namespace pasture::desktop {

struct WindowSettings {
  /// Size in desktop units. [Limits: kMinWindowSide..limits::kMaxScreenPixels]
  int width = 1280;
  int height = 720;
  /// Top-left corner in desktop units; none until the window was placed.
  /// [Limits: +-limits::kMaxScreenPixels]
  bool placed = false;
  int x = 0;
  int y = 0;
  bool fullscreen = false;

  friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

/// A window smaller than this is no use to play in. [Units: desktop units]
inline constexpr int kMinWindowSide = 320;

/// `folder`/window.json.
std::string WindowSettingsFile(const std::string& folder);

/// Reads the settings; false (with the reason in `warning`) when the file
/// exists but is damaged, and then `out` holds the defaults. A missing file
/// is no fault: true with the defaults.
bool ReadWindowSettings(const std::string& path, WindowSettings& out, std::string& warning);
/// Writes them in place of the file (never half written).
[[nodiscard]] bool WriteWindowSettings(const std::string& path, const WindowSettings& settings, std::string& error);

}  // namespace pasture::desktop
