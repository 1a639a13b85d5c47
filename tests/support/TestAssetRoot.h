// Points the asset root at the tests' own small assets (tests/data/assets)
// for as long as it lives, and back at the game's afterwards. Declared before
// an engine in a fixture, it is in place before anything loads.
#pragma once

#include "platform/files/Assets.h"

#include <string>

namespace pasture::testsupport {

class TestAssetRoot {
 public:
  TestAssetRoot() : game_(assets::Root()) { assets::SetRoot(std::string(PASTURE_TEST_DATA_DIR) + "/assets"); }
  ~TestAssetRoot() { assets::SetRoot(game_); }
  TestAssetRoot(const TestAssetRoot&) = delete;
  TestAssetRoot& operator=(const TestAssetRoot&) = delete;

  /// The root it replaced: the game's own assets.
  const std::string& Game() const { return game_; }

 private:
  std::string game_;
};

}  // namespace pasture::testsupport
