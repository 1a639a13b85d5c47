// The window on SDL2: an OpenGL ES 3.0 context, and SDL's events turned into
// platform/Input's feed calls in the game's screen-pixel convention.
#include "platform/window/Window.h"

#include "platform/window/Input.h"
#include "platform/files/Log.h"
#include "platform/window/internal/ScreenCoords.h"

#include <SDL.h>

#include <optional>

namespace pasture {
namespace {

// The one open window, held without owning it. Open sets it last and the destructor clears it, so
// it is null whenever no finished window exists.
Window* g_current = nullptr;

// Works on key codes, which follow the keyboard layout, not on physical positions. Both Enter keys
// give the same Key. An empty result makes PumpEvents drop the event.
std::optional<input::Key> KeyFrom(SDL_Keycode code) {
  using input::Key;
  switch (code) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_SPACE: return Key::Space;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_F1: return Key::F1;
    case SDLK_F2: return Key::F2;
    case SDLK_F3: return Key::F3;
    case SDLK_F4: return Key::F4;
    case SDLK_F5: return Key::F5;
    case SDLK_F6: return Key::F6;
    case SDLK_F7: return Key::F7;
    case SDLK_F8: return Key::F8;
    case SDLK_F9: return Key::F9;
    case SDLK_F10: return Key::F10;
    case SDLK_F11: return Key::F11;
    case SDLK_F12: return Key::F12;
    case SDLK_p: return Key::P;
    case SDLK_r: return Key::R;
    default: return std::nullopt;
  }
}

// Buttons beyond these three, such as the side buttons of a mouse, give an empty result and are
// never fed.
std::optional<input::MouseButton> ButtonFrom(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return input::MouseButton::Left;
    case SDL_BUTTON_RIGHT: return input::MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return input::MouseButton::Middle;
    default: return std::nullopt;
  }
}

// SDL names pad buttons by position in its own common layout, so one table serves the different
// makes of pad. Unlisted buttons are dropped by PumpEvents.
std::optional<input::PadButton> PadButtonFrom(Uint8 button) {
  using input::PadButton;
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return std::nullopt;
  }
}

// One key per finger of every touch device.
std::int64_t FingerKey(SDL_TouchID device, SDL_FingerID finger) {
  // Finger ids may repeat between devices, so the device id is mixed in; for device 0 the key is
  // simply the finger id. The product is taken unsigned because it may wrap, which would be
  // undefined for signed integers. Down, move and up must build the key alike, or a touch would
  // lose its track.
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(finger) ^
                                   (static_cast<std::uint64_t>(device) * 0x9E3779B97F4A7C15ull));
}

// Call it straight after the SDL call that failed: SDL_GetError holds only the latest message, and
// clean-up calls may replace it.
bool Fail(const char* what, std::string* error) {
  std::string reason = std::string("window: ") + what + ": " + SDL_GetError();
  // Logged before the move below, which leaves the string without a dependable value.
  log::Error(reason);
  if (error != nullptr) *error = std::move(reason);
  return false;
}

}  // namespace

// SDL's handles and the state that outlives one pump. It has no destructor of its own: the failure
// paths of Open and the destructor of Window release the handles.
struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool closeRequested = false;
  // The last size with both sides above zero, which DrawableSize falls back on. It is mutable
  // because that method is const.
  mutable Vec2i lastDrawable{0, 0};
  /// The pad that drives the game (the first one plugged in), and its stick.
  SDL_GameController* pad = nullptr;
  // SDL reports one axis at a time, so the other one is remembered here and both are fed together.
  Vec2 stick{0.0f, 0.0f};
  // Whether the gamepad subsystem started, so that the destructor stops only what was started.
  bool padSystem = false;

  // Takes a device index, as SDL's "added" event gives it. While a pad is held, further ones are
  // ignored.
  void OpenPad(int deviceIndex) {
    if (pad != nullptr || !SDL_IsGameController(deviceIndex)) return;
    pad = SDL_GameControllerOpen(deviceIndex);
    if (pad != nullptr) log::Infof("window: gamepad %s", SDL_GameControllerName(pad));
  }
  // Takes an instance id, unlike OpenPad. The removal of a pad that is not the held one changes
  // nothing. The stick is zeroed so that the next pad does not inherit a tilt.
  void ClosePad(SDL_JoystickID which) {
    if (pad == nullptr || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != which) return;
    SDL_GameControllerClose(pad);
    pad = nullptr;
    stick = {0.0f, 0.0f};
    input::FeedPadRemoved();
  }
  bool IsPad(SDL_JoystickID which) const {
    return pad != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == which;
  }
  // Position and size in window units, as they were when the window was last in its plain state.
  Window::Placement windowed;

  // Called on moves and resizes: the windowed placement is kept only while
  // the window is neither fullscreen nor maximised nor minimised.
  void NoteWindowed() {
    const Uint32 flags = SDL_GetWindowFlags(window);
    // SDL's desktop fullscreen flag contains the SDL_WINDOW_FULLSCREEN bit, so this mask catches
    // both kinds of fullscreen.
    if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0) return;
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window, &windowed.width, &windowed.height);
  }

  // In window units, the same units in which SDL gives mouse positions; DrawableSize is in pixels.
  Vec2i WindowSize() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {w, h};
  }

  // With a 1280x720 window and 2560x1440 pixels, the mouse at (0, 0) becomes (1, 1439): the centre
  // of the 2x2 pixel block in the top-left corner, with y counted from the bottom.
  Vec2 MousePixel(int x, int y, Vec2i drawable) const {
    return window_detail::PixelFromWindowPoint(x, y, WindowSize(), drawable);
  }
};

// Starts video, then the window, then the context, and on failure undoes the steps already taken
// in reverse order. A null result comes with the reason in the log and, if given, in error.
std::unique_ptr<Window> Window::Open(const WindowDesc& desc, std::string* error) {
  if (g_current != nullptr) {
    if (error != nullptr) *error = "window: a window is already open";
    log::Error("window: a window is already open");
    return nullptr;
  }
  // Fingers are followed as touches and drive the primary pointer
  // themselves; SDL's imitation of the mouse by a finger (and of fingers by
  // the mouse) would count each press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Fail("cannot start the video system", error);
    return nullptr;
  }

  // SDL chooses the pixel format while it creates the window, so the attributes have to be set
  // before that call. The reset drops values left by earlier GL set-up.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  // With high DPI allowed, the drawable can have more pixels than the window has units, which is
  // why mouse positions are scaled.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  auto impl = std::make_unique<Impl>();
  const int width = desc.width > 0 ? desc.width : 1280;
  const int height = desc.height > 0 ? desc.height : 720;
  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  if (desc.placed) {
    // Only where a display shows the window's middle: a stored place on a
    // screen that has since gone would open it out of sight.
    const SDL_Point middle{desc.x + width / 2, desc.y + height / 2};
    // For example, x = 1900 with width 1280 has its middle at 2540. A lone display spanning 0 to
    // 1919 does not hold it, so the window stays centred.
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
      SDL_Rect bounds;
      if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_PointInRect(&middle, &bounds)) {
        x = desc.x;
        y = desc.y;
        break;
      }
    }
  }
  impl->window = SDL_CreateWindow(desc.title.c_str(), x, y, width, height, flags);
  if (impl->window == nullptr) {
    Fail("cannot open the window", error);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  impl->context = SDL_GL_CreateContext(impl->window);
  if (impl->context == nullptr) {
    Fail("cannot make an OpenGL ES 3.0 context", error);
    SDL_DestroyWindow(impl->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  // The swap interval applies to the current context, so this has to come first. An adaptive
  // interval the driver refuses falls back to 0, as does any other setting.
  SDL_GL_MakeCurrent(impl->window, impl->context);
  // The frame limiter holds the rate; waiting for the display on top of it
  // could halve the rate whenever a frame ends just after a refresh.
  if (desc.swapInterval != SwapInterval::Adaptive || SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(0);

  // SDL_WINDOWPOS_CENTERED is a marker and no coordinate, so 0 stands in for it. NoteWindowed then
  // reads the real place, except when the window opens fullscreen and these values remain.
  impl->windowed = {x == SDL_WINDOWPOS_CENTERED ? 0 : x, y == SDL_WINDOWPOS_CENTERED ? 0 : y, width, height};
  impl->NoteWindowed();
  // Gamepads are a help, not a need: without the subsystem the window works.
  impl->padSystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!impl->padSystem) log::Warningf("window: no gamepads: %s", SDL_GetError());
  std::unique_ptr<Window> window(new Window(std::move(impl)));
  // Set only once window and context both exist, so Current never hands out a half-built window.
  g_current = window.get();
  const Vec2i size = window->DrawableSize();
  log::Infof("window: %dx%d pixels, %s", size.x, size.y, window->GlVersion().c_str());
  return window;
}

Window* Window::Current() { return g_current; }

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Releases in reverse order of creation: the pad before its subsystem, the context before its
// window, and the window before the video system.
Window::~Window() {
  if (g_current == this) g_current = nullptr;
  if (impl_->pad != nullptr) SDL_GameControllerClose(impl_->pad);
  if (impl_->padSystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_GL_DeleteContext(impl_->context);
  SDL_DestroyWindow(impl_->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Drains SDL's queue in order of arrival. NewFrame comes first, so that everything fed below
// belongs to the frame now starting.
void Window::PumpEvents() {
  input::NewFrame();
  // Read once and reused for each position in this pump; a size change below refreshes it.
  Vec2i drawable = DrawableSize();
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_QUIT:
        // Only a note for whoever polls CloseRequested; the window stays open until its owner
        // destroys it.
        impl_->closeRequested = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) impl_->closeRequested = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input::FeedFocusLost();
        // Later events of this pump are already in the new size's pixels.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) drawable = DrawableSize();
        if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          impl_->NoteWindowed();
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool pressed = e.type == SDL_KEYDOWN;
        // A held key sends further key-down events marked as repeats. Dropping them feeds one
        // press per hold and keeps a held F11 from flipping fullscreen back and forth.
        if (e.key.repeat != 0) break;
        if (const auto key = KeyFrom(e.key.keysym.sym)) {
          input::FeedKey(*key, pressed);
          if (pressed && *key == input::Key::F11) ToggleFullscreen();
        }
        break;
      }
      case SDL_MOUSEMOTION:
        // The mark of mouse events that SDL makes from touches, tested here as well in case the
        // hint set in Open has no effect.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        input::FeedMouseMove(impl_->MousePixel(e.motion.x, e.motion.y, drawable));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        if (const auto button = ButtonFrom(e.button.button)) {
          input::FeedMouseButton(*button, e.type == SDL_MOUSEBUTTONDOWN,
                                 impl_->MousePixel(e.button.x, e.button.y, drawable));
        }
        break;
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        const float notches = e.wheel.preciseY;
        // On systems with reversed scrolling SDL marks the event as flipped; negating it gives the
        // same sign for the same turn of the wheel.
        input::FeedWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // For this event the field is a device index, while for the removal below it is an
        // instance id; the two are not interchangeable.
        impl_->OpenPad(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        impl_->ClosePad(e.cdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (!impl_->IsPad(e.cbutton.which)) break;
        if (const auto button = PadButtonFrom(e.cbutton.button)) {
          input::FeedPadButton(*button, e.type == SDL_CONTROLLERBUTTONDOWN);
        }
        break;
      case SDL_CONTROLLERAXISMOTION: {
        if (!impl_->IsPad(e.caxis.which)) break;
        // Axis values run from -32768 to 32767, so full right gives exactly 1 and full left lands
        // a hair past -1.
        const float v = static_cast<float>(e.caxis.value) / 32767.0f;
        // The pad's y axis points down; the game's screen y points up.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) impl_->stick.x = v;
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) impl_->stick.y = -v;
        else break;
        // Reached only for the left stick; the other axes have already left the switch.
        input::FeedPadStick(impl_->stick);
        break;
      }
      // Finger positions are fractions of the window, so no window size is needed: (0.25, 0.25) on
      // 1920x1080 pixels becomes (480, 810).
      case SDL_FINGERDOWN:
        input::FeedTouchDown(FingerKey(e.tfinger.touchId, e.tfinger.fingerId),
                             window_detail::PixelFromNormalized(e.tfinger.x, e.tfinger.y, drawable));
        break;
      case SDL_FINGERMOTION:
        input::FeedTouchMove(FingerKey(e.tfinger.touchId, e.tfinger.fingerId),
                             window_detail::PixelFromNormalized(e.tfinger.x, e.tfinger.y, drawable));
        break;
      case SDL_FINGERUP:
        input::FeedTouchUp(FingerKey(e.tfinger.touchId, e.tfinger.fingerId),
                           window_detail::PixelFromNormalized(e.tfinger.x, e.tfinger.y, drawable));
        break;
      default:
        break;
    }
  }
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(impl_->window); }

// Keeps the last usable size when SDL reports a zero side. Before any usable size it gives {0, 0},
// which screen::Size passes over for the next source.
Vec2i Window::DrawableSize() const {
  int w = 0;
  int h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  if (w > 0 && h > 0) impl_->lastDrawable = {w, h};
  return impl_->lastDrawable;
}

// Looks the function up at run time, so no GL library is linked for it. It needs a current
// context, and gives an empty string when the lookup or the query fails.
std::string Window::GlVersion() const {
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlVersion = 0x1F02;
  auto* getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* text = getString != nullptr ? getString(kGlVersion) : nullptr;
  return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// Failure is only logged; IsFullscreen asks SDL afresh and so keeps telling the real state.
void Window::SetFullscreen(bool fullscreen) {
  if (fullscreen == IsFullscreen()) return;
  if (SDL_SetWindowFullscreen(impl_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::Warningf("window: cannot switch fullscreen %s: %s", fullscreen ? "on" : "off", SDL_GetError());
  }
}

// The desktop flag is two bits, one of them shared with exclusive fullscreen. Comparing with the
// whole mask keeps the two kinds apart.
bool Window::IsFullscreen() const {
  return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// Refreshes first, so a plain window gives its present place, while a fullscreen, maximised or
// minimised one gives the place it had before.
Window::Placement Window::WindowedPlacement() const {
  impl_->NoteWindowed();
  return impl_->windowed;
}

bool Window::CloseRequested() const { return impl_->closeRequested; }

void Window::RequestClose() { impl_->closeRequested = true; }

}  // namespace pasture
