/*
 * Shows the engine's frame costs from a copy, so that a full window of figures stays readable
 * while the next one fills. SetShown settles whether the panel owns the profile, Update copies the
 * figures and restarts the window, and Draw reads nothing but the copy.
 */
#include "app/dev/ProfilePanel.h"

#include "platform/devui/DevUi.h"
#include "platform/scene/Engine.h"

namespace pasture::dev {

namespace {
constexpr Rgba kTitle{1.0f, 0.9f, 0.4f, 1.0f};
constexpr Rgba kText{0.92f, 0.92f, 0.92f, 1.0f};
constexpr Rgba kDim{0.6f, 0.6f, 0.6f, 1.0f};
}  // namespace

void ProfilePanel::SetShown(Engine& engine, bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  FrameProfile& profile = engine.Profile();
  if (shown) {
    // The panel owns the profile only if it was off before. Only an owned profile is reset, and
    // switched off again on hiding.
    ownsProfile_ = !profile.Enabled();
    if (ownsProfile_) {
      profile.SetEnabled(true);
      profile.Reset();
    }
    rowCount_ = 0;
    frames_ = 0;
    windowClosed_ = false;
  } else if (ownsProfile_) {
    profile.SetEnabled(false);
    ownsProfile_ = false;
  }
}

void ProfilePanel::Snapshot(const FrameProfile& profile) {
  frames_ = profile.Frames();
  frame_ = profile.Frame();
  rowCount_ = 0;
  for (int i = 0; i < FrameProfile::SlotCount() && i < FrameProfile::kMaxSlots; ++i) {
    const ProfileSlot slot{static_cast<std::uint8_t>(i)};
    Row row{slot, profile.Of(slot)};
    // Dearest first: insertion into the few rows there are.
    int at = rowCount_++;
    // The strict comparison leaves equal means in slot order; means of 1, 3 and 2 ms end up as 3,
    // 2, 1.
    while (at > 0 && rows_[static_cast<std::size_t>(at - 1)].figures.meanMs < row.figures.meanMs) {
      rows_[static_cast<std::size_t>(at)] = rows_[static_cast<std::size_t>(at - 1)];
      --at;
    }
    rows_[static_cast<std::size_t>(at)] = row;
  }
}

void ProfilePanel::Update(Engine& engine) {
  if (!shown_) return;
  FrameProfile& profile = engine.Profile();
  // Until the first window is full its figures show as they grow; then the
  // last full window stays up while the next one fills.
  if (!ownsProfile_ || !windowClosed_ || profile.Frames() >= kWindowFrames) Snapshot(profile);
  // Must follow the snapshot: at 60 frames the full window is copied first, then emptied.
  if (ownsProfile_ && profile.Frames() >= kWindowFrames) {
    profile.Reset();
    windowClosed_ = true;
  }
}

void ProfilePanel::Draw() const {
  // The middle of the right side keeps the pause button in the corner free.
  devui::BeginPanel("profile", devui::Corner::Right);
  devui::Textf(kTitle, "Frame profile  (%llu frames)", static_cast<unsigned long long>(frames_));
  devui::Textf(kText, "frame  mean %.2f ms  max %.2f ms", frame_.meanMs, frame_.maxMs);
  static const char* const kHeaders[] = {"system", "mean ms", "max ms", "last ms"};
  if (devui::BeginTable("systems", 4, kHeaders)) {
    for (int i = 0; i < rowCount_; ++i) {
      const Row& r = rows_[static_cast<std::size_t>(i)];
      const std::string_view name = FrameProfile::Name(r.slot);
      // Systems that cost nothing in the window are dimmed rather than dropped.
      const Rgba color = r.figures.maxMs > 0.0 ? kText : kDim;
      devui::TableRow();
      // A string_view need not end in a null, so its length is passed along.
      devui::TableCell(color, "%.*s", static_cast<int>(name.size()), name.data());
      devui::TableCell(color, "%.3f", r.figures.meanMs);
      devui::TableCell(color, "%.3f", r.figures.maxMs);
      devui::TableCell(color, "%.3f", r.figures.lastMs);
    }
    devui::EndTable();
  }
  devui::EndPanel();
}

}  // namespace pasture::dev
