/*
 * Keeps one table of the debug views and derives the rest from it: the parsing of --debug-views,
 * the list of names and the help line. A ViewSet holds one bit for each view. A view added to the
 * table thus shows up in all three.
 */
#include "app/dev/DebugViews.h"

namespace pasture::dev {

const std::array<ViewInfo, kViewCount>& Views() {
  static const std::array<ViewInfo, kViewCount> views{{
      {DebugView::Navmesh, "navmesh", "navmesh", input::Key::F3, "F3"},
      {DebugView::Paths, "paths", "paths", input::Key::F4, "F4"},
      {DebugView::Chains, "chains", "flock chains", input::Key::F5, "F5"},
      {DebugView::Triggers, "triggers", "trigger volumes", input::Key::F6, "F6"},
      {DebugView::Enemies, "enemies", "enemy states", input::Key::F7, "F7"},
      {DebugView::Profile, "profile", "frame profile", input::Key::F8, "F8"},
  }};
  return views;
}

// Indexes by the enum's value, so the table has to keep the enum's order.
const ViewInfo& Info(DebugView view) { return Views()[static_cast<std::size_t>(view)]; }

void ViewSet::Set(DebugView v, bool on) {
  // A view of value 2 has the bit 1 << 2 = 4; the others stay as they are.
  const std::uint32_t bit = 1u << static_cast<int>(v);
  bits_ = on ? bits_ | bit : bits_ & ~bit;
}

// On failure `out` keeps the views named before the unknown one.
bool ParseViews(std::string_view text, ViewSet& out, std::string& error) {
  out = ViewSet{};
  if (text == "all") {
    out.SetAll(true);
    return true;
  }
  if (text == "none") return true;
  if (text.empty()) {
    error = "--debug-views takes all, none or names joined by commas";
    return false;
  }
  std::size_t start = 0;
  // <= lets a comma at the end yield one more, empty name: "paths," is refused, not taken as
  // "paths".
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::string_view name = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    bool known = false;
    for (const ViewInfo& v : Views()) {
      if (name == v.name) {
        out.Set(v.view, true);
        known = true;
      }
    }
    if (!known) {
      std::string names;
      for (const ViewInfo& v : Views()) names += std::string(names.empty() ? "" : ", ") + v.name;
      error = "--debug-views: no view named '" + std::string(name) + "' (all, none, " + names + ")";
      return false;
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return true;
}

// Joined as ParseViews reads them, in table order; an empty set gives an empty text, which
// ParseViews refuses.
std::string ViewNames(ViewSet views) {
  std::string names;
  for (const ViewInfo& v : Views()) {
    if (views.On(v.view)) names += std::string(names.empty() ? "" : ",") + v.name;
  }
  return names;
}

std::string HelpLine() {
  std::string line = "F1 inspect (right drag orbit, middle drag pan, wheel zoom)  F2 reset";
  for (const ViewInfo& v : Views()) line += std::string("  ") + v.keyName + " " + v.label;
  // F1, F2, F9 and F12 are not in the table, so their texts are kept by hand.
  line += "  F9 all  F12 help";
  return line;
}

}  // namespace pasture::dev
