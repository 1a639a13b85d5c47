// The game's desktop window: an OpenGL ES 3.0 context, buffer swaps, the
// drawable size, fullscreen and close requests, and the event pump that feeds
// platform/Input once per frame. The window library stays behind this header.
//
// One window at a time. Without one (headless runs, tests) nothing feeds the
// input state and screen::Size() falls back to the offscreen or default size.
#pragma once

#include "common/Vec.h"

#include <memory>
#include <string>

namespace pasture {

enum class SwapInterval {
  Off,       ///< never wait for the display; the frame limiter holds the rate
  Adaptive,  ///< wait for the display unless the frame is late (Off where unsupported)
};

struct WindowDesc {
  std::string title = "Pasture";
  /// Size of the window in the desktop's units (pixels on most screens).
  int width = 1280;
  int height = 720;
  /// Where the window's top-left corner goes, desktop units; centred when
  /// unset, or when no display shows the window's middle there (a screen
  /// that is gone).
  bool placed = false;
  int x = 0;
  int y = 0;
  bool fullscreen = false;
  SwapInterval swapInterval = SwapInterval::Off;
};

class Window {
 public:
  /// Opens the window with its context current. Null when the window or the
  /// context cannot be made (no display, no ES 3.0 driver); `error`, when
  /// given, then says why, and the reason is logged too.
  [[nodiscard]] static std::unique_ptr<Window> Open(const WindowDesc& desc, std::string* error = nullptr);
  /// The open window, or null.
  static Window* Current();

  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Once per frame before the game's update: starts the input frame and
  /// hands every waiting event to platform/Input. Also handles F11
  /// (fullscreen), close requests and the loss of the input focus.
  void PumpEvents();
  /// Shows the frame drawn into the default framebuffer.
  void SwapBuffers();

  /// The drawable area in pixels (larger than the window's size on screens
  /// that scale). While the window is minimised, the last size it had.
  Vec2i DrawableSize() const;
  /// The GL_VERSION string of the context, e.g. "OpenGL ES 3.2 Mesa ...".
  std::string GlVersion() const;

  /// Desktop fullscreen: the window covers the screen at the desktop's mode.
  void SetFullscreen(bool fullscreen);
  bool IsFullscreen() const;
  void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }

  /// The window as it stands when not fullscreen: its top-left corner and
  /// size in desktop units (while fullscreen, as it was before), to open it
  /// there again next time.
  struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
  };
  Placement WindowedPlacement() const;

  /// The user asked to close the window (or RequestClose was called).
  bool CloseRequested() const;
  void RequestClose();

  struct Impl;

 private:
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// --- web pages ------------------------------------------------------------------

/// A local file as a file:// address (an absolute path, its bytes outside
/// the unreserved set percent-encoded).
std::string FileUrl(const std::string& absolutePath);

/// Whether OpenUrl takes `address`: an https:// address with a host, or a
/// file:// address of an existing file inside the assets folder. Anything
/// else (other schemes, paths that leave the assets folder, control
/// characters, spaces) is refused, with the reason in `why` when given.
bool IsOpenableUrl(const std::string& address, std::string* why = nullptr);

/// Opens `address` in the system's browser through the window library, never
/// through a shell. Refused addresses log a warning and return false. With
/// no window open (headless runs, tests) nothing is launched: the address is
/// only recorded, and true is returned.
bool OpenUrl(const std::string& address);

/// The last address OpenUrl accepted, "" before any (tests, headless checks).
const std::string& LastOpenedUrl();
/// Forgets it (tests).
void ClearLastOpenedUrl();

}  // namespace pasture
