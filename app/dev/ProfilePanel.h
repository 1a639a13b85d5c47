// The frame-profile view: the engine's per-system cost per frame (mean and
// largest over the last second of frames, and the last frame), from the
// engine's FrameProfile, in a panel at the screen's top right.
#pragma once

#include "platform/scene/FrameProfile.h"

#include <array>
#include <cstdint>

namespace pasture {
class Engine;
}

namespace pasture::dev {

class ProfilePanel {
 public:
  /// Frames in one window of figures.
  static constexpr std::uint64_t kWindowFrames = 60;

  /// The view went on or off: the profile is switched on while the panel
  /// shows it, unless someone else (pasture-lab run --profile) had it on, whose
  /// figures are then shown as they run and never reset.
  void SetShown(Engine& engine, bool shown);
  /// Once per drawn frame while shown: closes a window when it is full.
  void Update(Engine& engine);
  /// The panel (inside a devui frame).
  void Draw() const;

 private:
  struct Row {
    ProfileSlot slot;
    FrameProfile::Figures figures;
  };
  void Snapshot(const FrameProfile& profile);

  bool shown_ = false;
  bool ownsProfile_ = false;
  bool windowClosed_ = false;
  std::array<Row, FrameProfile::kMaxSlots> rows_{};
  int rowCount_ = 0;
  FrameProfile::Figures frame_{};
  std::uint64_t frames_ = 0;
};

}  // namespace pasture::dev
