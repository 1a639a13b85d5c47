// A real window on a virtual X server: the ES 3.0 context, the drawable size,
// buffer swaps, the event pump, desktop fullscreen and close requests. Run by
// run_under_xvfb.sh, not with the unit tests: it needs a display.
#include "platform/window/Input.h"
#include "platform/window/Screen.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <string>

namespace pasture {
namespace {

TEST(WindowSmoke, OpensAnEs3ContextAndRunsFrames) {
  std::string error;
  std::unique_ptr<Window> window = Window::Open(WindowDesc{.title = "Pasture smoke", .width = 640, .height = 360},
                                                &error);
  ASSERT_NE(window, nullptr) << error;
  EXPECT_EQ(Window::Current(), window.get());
  EXPECT_EQ(Window::Open(WindowDesc{}), nullptr) << "one window at a time";

  const std::string version = window->GlVersion();
  EXPECT_EQ(version.rfind("OpenGL ES 3", 0), 0u) << version;
  EXPECT_EQ(window->DrawableSize(), Vec2i(640, 360));
  EXPECT_EQ(screen::Size(), Vec2i(640, 360)) << "the window's size wins over the default";

  for (int frame = 0; frame < 3; ++frame) {
    window->PumpEvents();
    window->SwapBuffers();
  }
  EXPECT_EQ(input::TouchCount(), 0) << "nobody touched the virtual screen";
  EXPECT_FALSE(window->CloseRequested());

  window->SetFullscreen(true);
  for (int frame = 0; frame < 3; ++frame) window->PumpEvents();
  EXPECT_TRUE(window->IsFullscreen());
  EXPECT_EQ(window->DrawableSize(), Vec2i(1280, 800)) << "the virtual screen's size";
  window->ToggleFullscreen();
  for (int frame = 0; frame < 3; ++frame) window->PumpEvents();
  EXPECT_FALSE(window->IsFullscreen());

  window->RequestClose();
  EXPECT_TRUE(window->CloseRequested());
  window.reset();
  EXPECT_EQ(Window::Current(), nullptr);
  EXPECT_EQ(screen::Size(), screen::kDefaultSize);
}

}  // namespace
}  // namespace pasture
