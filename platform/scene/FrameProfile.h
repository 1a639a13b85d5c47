// The frame profile: how the frame's time splits between the engine's
// systems. The engine knows no system by name: a system or a family of
// components asks once for a slot by its name (FrameProfile::Register) and
// says which slot its work goes to (EngineSystem::ProfileFamily,
// Component::ProfileFamily, or a ProfileScope around work it does for
// others, such as a path query). The engine charges each call it makes to the
// callee's slot; time is charged to one slot at a time, so the slots add up to
// the frame and nested work is not counted twice.
//
// Reading the clock costs about as much as a short function call, so the
// profile is off until asked for (SetEnabled); while off nothing is timed. It
// never allocates once slots are registered: names and figures live in fixed
// arrays.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>

namespace pasture {

/// A place in the frame profile; the default one is the engine's own work
/// (scene loads, starts, destruction) and components of no family.
struct ProfileSlot {
  std::uint8_t index = 0;
  friend bool operator==(ProfileSlot, ProfileSlot) = default;
};

class FrameProfile {
 public:
  /// Slots the program can register, the engine's own included.
  static constexpr int kMaxSlots = 24;
  /// Names longer than this are cut.
  static constexpr std::size_t kMaxNameLength = 31;

  /// The slot named `name`, made on the first call; the same name always
  /// gives the same slot, in every engine. Past kMaxSlots names the engine's
  /// own slot is given (and an error logged once).
  static ProfileSlot Register(std::string_view name);
  /// Slots registered so far (at least 1: the engine's own and components of
  /// no family, "other").
  static int SlotCount();
  static std::string_view Name(ProfileSlot slot);
  /// The family of components with no frame work of their own (colliders,
  /// renderers, lights): the engine does not switch for them, so that they
  /// cost no clock reading, and what little their calls take stays with the
  /// slot charged before.
  static constexpr ProfileSlot Inherited() { return ProfileSlot{kInherit}; }

  /// Cost of one slot over the frames measured, in milliseconds.
  struct Figures {
    double meanMs = 0;  ///< per frame, frames where the slot did nothing included
    double maxMs = 0;   ///< the largest cost in one frame
    double lastMs = 0;  ///< the last frame measured
  };

  void SetEnabled(bool on);
  bool Enabled() const { return enabled_; }
  /// Forgets the frames measured (not the slots).
  void Reset();

  /// Charges the time from now on to `slot` and returns the slot that was
  /// charged until now, to go back to. Outside a frame (work done between
  /// two engine steps, a drawing asked for by hand) the time is charged from
  /// the switch on and counts with the next frame.
  ProfileSlot Switch(ProfileSlot slot) {
    if (!enabled_ || slot.index == current_ || slot.index == kInherit) return ProfileSlot{current_};
    return SwitchSlow(slot);
  }
  /// The engine's frame: starts charging its own slot, and at the end
  /// closes the frame's figures.
  void BeginFrame();
  void EndFrame();

  // --- reading (a summary, a benchmark, the development overlay) ------------
  std::uint64_t Frames() const { return frames_; }
  Figures Of(ProfileSlot slot) const;
  /// The whole frame, every slot together.
  Figures Frame() const;
  /// Switches between slots per frame, on average: each took one clock
  /// reading, the profile's own cost.
  double SwitchesPerFrame() const;

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::uint8_t kIdle = 0xff;
  static constexpr std::uint8_t kInherit = 0xfe;
  ProfileSlot SwitchSlow(ProfileSlot slot);
  static Figures FiguresOf(std::int64_t sum, std::int64_t max, std::int64_t last, std::uint64_t frames);

  bool enabled_ = false;
  std::uint8_t current_ = kIdle;
  Clock::time_point mark_{};
  std::uint64_t frames_ = 0;
  std::uint64_t switches_ = 0;  // in the frames measured and the one running
  std::array<std::int64_t, kMaxSlots> thisFrame_{};  // nanoseconds
  std::array<std::int64_t, kMaxSlots> sum_{};
  std::array<std::int64_t, kMaxSlots> max_{};
  std::array<std::int64_t, kMaxSlots> last_{};
  std::int64_t frameSum_ = 0;
  std::int64_t frameMax_ = 0;
  std::int64_t frameLast_ = 0;
};

/// Charges the work of a block to `slot`, then goes back to the slot charged
/// before; does nothing without a live engine or while its profile is off.
/// The frame's thread only, as the profile is not shared with workers.
class ProfileScope {
 public:
  explicit ProfileScope(ProfileSlot slot);
  ~ProfileScope();
  ProfileScope(const ProfileScope&) = delete;
  ProfileScope& operator=(const ProfileScope&) = delete;

 private:
  FrameProfile* profile_;
  ProfileSlot previous_;
};

}  // namespace pasture

/// Inside a class: charges its frame calls to the slot named NAME (a
/// Component or EngineSystem override, registered on the first call).
#define PASTURE_PROFILE_FAMILY(NAME)                                                   \
  ::pasture::ProfileSlot ProfileFamily() const override {                              \
    static const ::pasture::ProfileSlot slot = ::pasture::FrameProfile::Register(NAME); \
    return slot;                                                                      \
  }

/// Inside a component class with no frame work of its own (its Update and
/// LateUpdate are the base's): see FrameProfile::Inherited.
#define PASTURE_PROFILE_NO_FRAME_WORK \
  ::pasture::ProfileSlot ProfileFamily() const override { return ::pasture::FrameProfile::Inherited(); }
