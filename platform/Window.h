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

  /// The user asked to close the window (or RequestClose was called).
  bool CloseRequested() const;
  void RequestClose();

  struct Impl;

 private:
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace pasture
