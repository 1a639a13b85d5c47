// The debug views' names, keys and help line.
#include "app/dev/DebugViews.h"

#include <gtest/gtest.h>

#include <set>

namespace pasture::dev {
namespace {

TEST(DebugViews, ListsParseByNameAllOrNoneAndRefuseTheRest) {
  struct Case {
    const char* text;
    bool ok;
    const char* names;  // ViewNames of the result when ok; a word of the error otherwise
  };
  // Accepted names come back in the order of the first row, not as typed: "profile,navmesh" prints
  // as "navmesh,profile", and a repeated name counts once. A refusal quotes the offending item, so
  // the empty item in "navmesh,,paths" appears as two quotes with nothing between. Wholly empty
  // text is refused as well, with a message that offers all and none.
  const Case cases[] = {
      {"all", true, "navmesh,paths,chains,triggers,enemies,profile"},
      {"none", true, ""},
      {"chains", true, "chains"},
      {"profile,navmesh", true, "navmesh,profile"},
      {"navmesh,navmesh", true, "navmesh"},
      {"", false, "all, none"},
      {"flock", false, "'flock'"},
      {"navmesh,,paths", false, "''"},
      {"navmesh,", false, "''"},
      {"All", false, "'All'"},
  };
  for (const Case& c : cases) {
    ViewSet views;
    std::string error;
    EXPECT_EQ(ParseViews(c.text, views, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(ViewNames(views), c.names) << c.text;
      ViewSet again;
      // An empty set prints as empty text, which the parser refuses, so the word none stands in
      // for it here.
      EXPECT_TRUE(ParseViews(ViewNames(views).empty() ? "none" : ViewNames(views), again, error));
      EXPECT_EQ(again, views) << "names read back: " << c.text;
    } else {
      EXPECT_NE(error.find(c.names), std::string::npos) << c.text << ": " << error;
    }
  }
}

TEST(DebugViews, HelpLineListsEveryViewOnItsOwnKey) {
  const std::string help = HelpLine();
  // Seeded with the four keys that belong to no view, so the insert below fails for a view that
  // takes one of these as well as for two views on one key.
  std::set<int> keys{static_cast<int>(kInspectKey), static_cast<int>(kResetKey), static_cast<int>(kAllViewsKey),
                     static_cast<int>(kHelpKey)};
  EXPECT_EQ(keys.size(), 4u);
  for (const ViewInfo& v : Views()) {
    EXPECT_NE(help.find(std::string(v.keyName) + " " + v.label), std::string::npos) << v.name << " in: " << help;
    EXPECT_TRUE(keys.insert(static_cast<int>(v.key)).second) << v.name << " shares its key";
    // The game's own keys stay the game's.
    EXPECT_NE(v.key, input::Key::F11) << v.name;
    EXPECT_NE(v.key, input::Key::Escape) << v.name;
  }
  EXPECT_EQ(Views().size(), static_cast<std::size_t>(kViewCount));
  for (const char* part : {"F1 inspect", "orbit", "pan", "zoom", "F2 reset", "F9 all", "F12 help"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace pasture::dev
