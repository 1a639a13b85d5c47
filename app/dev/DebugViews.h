// The development views that can be switched on over a running scene, each
// on its own function key, and the help line that lists them. The game never
// reads any of this: the views only look.
#pragma once

#include "platform/window/Input.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pasture::dev {

enum class DebugView : std::int32_t {
  Navmesh = 0,   ///< the navigation mesh's polygons and the obstacles cutting it
  Paths = 1,     ///< each actor's queued points and navigation corners
  Chains = 2,    ///< the flock's parent links, coloured by the slot they hold
  Triggers = 3,  ///< trigger volumes, coloured and named by kind
  Enemies = 4,   ///< each enemy's state and the sheep it is after
  Profile = 5,   ///< the frame's cost per system
  Count
};
inline constexpr int kViewCount = static_cast<int>(DebugView::Count);

struct ViewInfo {
  DebugView view;
  const char* name;   ///< for --debug-views
  const char* label;  ///< in the help line
  input::Key key;
  const char* keyName;
};

/// Every view with its key (F3 to F8), in help-line order.
const std::array<ViewInfo, kViewCount>& Views();
const ViewInfo& Info(DebugView view);

/// Keys of the inspection camera and of the overlay itself; the game uses
/// none of the function keys but F11 (fullscreen).
inline constexpr input::Key kInspectKey = input::Key::F1;
inline constexpr input::Key kResetKey = input::Key::F2;
inline constexpr input::Key kAllViewsKey = input::Key::F9;
inline constexpr input::Key kHelpKey = input::Key::F12;

/// Which views are on.
class ViewSet {
 public:
  bool On(DebugView v) const { return (bits_ >> static_cast<int>(v) & 1u) != 0; }
  void Set(DebugView v, bool on);
  void Toggle(DebugView v) { Set(v, !On(v)); }
  bool Any() const { return bits_ != 0; }
  bool All() const { return bits_ == (1u << kViewCount) - 1u; }
  void SetAll(bool on) { bits_ = on ? (1u << kViewCount) - 1u : 0u; }
  friend bool operator==(ViewSet, ViewSet) = default;

 private:
  std::uint32_t bits_ = 0;
};

/// Reads "all", "none" or names joined by commas ("navmesh,chains"). False
/// with the reason in `error` for an empty list or an unknown name.
bool ParseViews(std::string_view text, ViewSet& out, std::string& error);
/// The names of the views that are on, joined by commas ("" for none).
std::string ViewNames(ViewSet views);

/// The help line: the inspection camera's keys and mouse, then every view's
/// key and label, in this order.
std::string HelpLine();

}  // namespace pasture::dev
