/*
 * Splits the time of each frame among named slots. One slot is current at a time: a switch charges
 * the time since the last mark to the slot being left, and EndFrame folds the frame's times into
 * sums, maxima and last values. ProfileScope switches on construction and back on destruction, so
 * a nested scope's time is not counted in the outer one. The name table is shared by the whole
 * process, while the times belong to one profile.
 */
#include "platform/scene/FrameProfile.h"

#include "platform/files/Log.h"
#include "platform/scene/Engine.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace pasture {
namespace {

// The names outlive every engine: slots are registered by families of
// components from static initialisers and first calls, in any order.
struct SlotNames {
  std::array<std::array<char, FrameProfile::kMaxNameLength + 1>, FrameProfile::kMaxSlots> names{};
  int count = 0;
  bool warned = false;
};

SlotNames& Names() {
  // Built on the first call, so a static initialiser in another source file can register before
  // this file's own statics would have been set up.
  static SlotNames names = [] {
    SlotNames n;
    std::memcpy(n.names[0].data(), "other", 6);
    n.count = 1;
    return n;
  }();
  return names;
}

std::string_view NameAt(const SlotNames& n, int i) { return std::string_view(n.names[static_cast<std::size_t>(i)].data()); }

constexpr double kNsPerMs = 1e6;

}  // namespace

ProfileSlot FrameProfile::Register(std::string_view name) {
  SlotNames& n = Names();
  // Cut before the search, so a long name finds its own slot again; two names that agree in their
  // first kMaxNameLength characters share one.
  name = name.substr(0, kMaxNameLength);
  for (int i = 0; i < n.count; ++i) {
    if (NameAt(n, i) == name) return ProfileSlot{static_cast<std::uint8_t>(i)};
  }
  if (n.count >= kMaxSlots) {
    if (!n.warned) log::Error("frame profile: no slot left for " + std::string(name) + "; it counts as the engine's");
    n.warned = true;
    return ProfileSlot{};
  }
  auto& dest = n.names[static_cast<std::size_t>(n.count)];
  std::copy(name.begin(), name.end(), dest.begin());
  dest[name.size()] = '\0';
  return ProfileSlot{static_cast<std::uint8_t>(n.count++)};
}

int FrameProfile::SlotCount() { return Names().count; }

std::string_view FrameProfile::Name(ProfileSlot slot) {
  const SlotNames& n = Names();
  return slot.index < n.count ? NameAt(n, slot.index) : std::string_view();
}

// A change drops the unfinished frame and goes idle, so the next switch only sets the mark. The
// sums of finished frames stay until Reset.
void FrameProfile::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  current_ = kIdle;
  thisFrame_.fill(0);
}

void FrameProfile::Reset() {
  frames_ = 0;
  switches_ = 0;
  thisFrame_.fill(0);
  sum_.fill(0);
  max_.fill(0);
  last_.fill(0);
  frameSum_ = frameMax_ = frameLast_ = 0;
  // A slot still running is timed from now, or the first frame after the reset would include time
  // from before it.
  if (current_ != kIdle) mark_ = Clock::now();
}

ProfileSlot FrameProfile::SwitchSlow(ProfileSlot slot) {
  const Clock::time_point now = Clock::now();
  const std::uint8_t previous = current_;
  if (previous != kIdle) thisFrame_[previous] += std::chrono::duration_cast<std::chrono::nanoseconds>(now - mark_).count();
  mark_ = now;
  ++switches_;
  // current_ later indexes thisFrame_, so an index out of range falls back to slot 0; kIdle passes
  // through because it means nothing is being charged.
  current_ = slot.index == kIdle || slot.index < kMaxSlots ? slot.index : std::uint8_t{0};
  return ProfileSlot{previous};
}

void FrameProfile::BeginFrame() { Switch(ProfileSlot{}); }

void FrameProfile::EndFrame() {
  if (!enabled_) return;
  // Charges the running slot up to now before the times are added up. The time until the next
  // BeginFrame then belongs to no slot.
  SwitchSlow(ProfileSlot{kIdle});
  std::int64_t total = 0;
  for (int i = 0; i < kMaxSlots; ++i) {
    const std::int64_t t = thisFrame_[static_cast<std::size_t>(i)];
    sum_[static_cast<std::size_t>(i)] += t;
    max_[static_cast<std::size_t>(i)] = std::max(max_[static_cast<std::size_t>(i)], t);
    last_[static_cast<std::size_t>(i)] = t;
    total += t;
  }
  thisFrame_.fill(0);
  frameSum_ += total;
  frameMax_ = std::max(frameMax_, total);
  frameLast_ = total;
  ++frames_;
}

FrameProfile::Figures FrameProfile::FiguresOf(std::int64_t sum, std::int64_t max, std::int64_t last,
                                              std::uint64_t frames) {
  Figures f;
  if (frames == 0) return f;
  // For example, 30,000,000 ns over 10 frames is a mean of 3 ms.
  f.meanMs = static_cast<double>(sum) / static_cast<double>(frames) / kNsPerMs;
  f.maxMs = static_cast<double>(max) / kNsPerMs;
  f.lastMs = static_cast<double>(last) / kNsPerMs;
  return f;
}

FrameProfile::Figures FrameProfile::Of(ProfileSlot slot) const {
  if (slot.index >= kMaxSlots) return {};
  const auto i = static_cast<std::size_t>(slot.index);
  return FiguresOf(sum_[i], max_[i], last_[i], frames_);
}

double FrameProfile::SwitchesPerFrame() const {
  return frames_ == 0 ? 0.0 : static_cast<double>(switches_) / static_cast<double>(frames_);
}

FrameProfile::Figures FrameProfile::Frame() const { return FiguresOf(frameSum_, frameMax_, frameLast_, frames_); }

ProfileScope::ProfileScope(ProfileSlot slot) {
  Engine* engine = Engine::CurrentOrNull();
  // Decided once: a scope opened while profiling is off stays inert to its end, even if profiling
  // is switched on meanwhile.
  profile_ = engine != nullptr && engine->Profile().Enabled() ? &engine->Profile() : nullptr;
  previous_ = profile_ != nullptr ? profile_->Switch(slot) : ProfileSlot{};
}

ProfileScope::~ProfileScope() {
  if (profile_ != nullptr) profile_->Switch(previous_);
}

}  // namespace pasture
